#include "osutils/extract_file_extension_from_url.h"

#include "osutils/url.h"

namespace kelvatrix::osutils {

Extension ExtractFileExtensionFromURL(std::string_view url) {
  ParsedURL parsed = ParseURL(url);
  if (parsed.err) return {"", parsed.err};
  std::string_view last = parsed.path;
  // Cutting down to the last segment keeps directory dots out: "/home/u/dir.d/file" has no
  // extension.
  if (std::size_t s = last.rfind('/'); s != std::string_view::npos) last.remove_prefix(s + 1);
  std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return {"", nullptr};
  return {std::string(last.substr(dot + 1)), nullptr};
}

}  // namespace kelvatrix::osutils
