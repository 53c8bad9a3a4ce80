/*
 * Detects change by comparing a path's fresh checksum with the text that UpdateLookupForPath
 * stored. Both functions derive the record's file from the same three arguments, so a lookup finds
 * a record only under the cache folder, id and path it was written with.
 */
#include "cache/lookup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "cache/cache_path.h"
#include "cache/checksum.h"
#include "cache/directories.h"
#include "executil/os_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cache {

ChangedResult FileContentChanged(const std::string& cacheDir, const std::string& id, const std::string& path) {
  const std::string file = ChecksumFilePath(cacheDir, id, path);
  struct stat st {};
  // A missing record counts as changed, not as an error, so a first run needs no special case.
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {true, nullptr};
  std::ifstream in(file, std::ios::binary);
  std::string recorded((std::istreambuf_iterator<char>(in)), {});
  if (in.bad() || !in.is_open()) {
    return {false, executil::NewOsError("read", file, errno)};
  }
  ChecksumResult sum = PathChecksum(path);
  if (sum.Err) return {false, sum.Err};
  // The newline must match the one UpdateLookupForPath appends, or every path would look changed.
  return {recorded != sum.Hex + "\n", nullptr};
}

Error UpdateLookupForPath(const std::string& cacheDir, const std::string& id, const std::string& path) {
  const std::string file = ChecksumFilePath(cacheDir, id, path);
  ChecksumResult sum = PathChecksum(path);
  if (sum.Err) return NewInternalError(sum.Err, file);
  return WriteCacheFile(cacheDir, file, sum.Hex + "\n");
}

}  // namespace kelvatrix::cache
