// libFuzzer entry over the path glob matcher: the input is a pattern, a NUL byte
// and a path.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/path_glob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto nul = in.find('\0');
  std::string_view pattern = in.substr(0, nul);
  std::string_view path = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
  (void)kelvatrix::model::GlobMatch(pattern, path);
  (void)kelvatrix::model::CleanSlashPath(path);
  return 0;
}
