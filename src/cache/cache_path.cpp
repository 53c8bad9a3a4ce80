/*
 * Builds the cache's file paths by text alone, without touching the file system. The path and the
 * file name are joined below a "/" and cleaned there, and only then put behind the cleaned base
 * directory. This order is what keeps ".." from climbing into the base.
 */
#include "cache/cache_path.h"

#include <vector>

namespace kelvatrix::cache {

std::string CleanPath(std::string_view p) {
  if (p.empty()) return ".";
  const bool rooted = p.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view seg = p.substr(i, j - i);
    if (seg.empty() || seg == ".") {
      // nothing
    } else if (seg == "..") {
      // A ".." removes the segment before it unless that is itself a kept "..": "a/../b" gives
      // "b", while "../.." stays.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(seg);
      }
    } else {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

namespace {

std::string BelowFiles(std::string_view cacheDir, std::string_view path, std::string_view leaf) {
  std::string rooted = "/";
  rooted += path;
  rooted += '/';
  rooted += leaf;
  std::string below = CleanPath(rooted);  // starts with "/", holds no ".."
  std::string base = CleanPath(std::string(cacheDir) + "/files");
  // If the segments cancel out, the base stands alone, without a trailing slash.
  return below == "/" ? base : base + below;
}

}  // namespace

std::string ChecksumFilePath(std::string_view cacheDir, std::string_view id, std::string_view path) {
  return BelowFiles(cacheDir, path, std::string(id) + ".md5");
}

std::string PropertyFilePath(std::string_view cacheDir, std::string_view path, std::string_view id) {
  return BelowFiles(cacheDir, path, id);
}

}  // namespace kelvatrix::cache
