/*
 * Keeps a property as the raw bytes of one file whose name comes from the cache folder, path and
 * id, written atomically and read back whole.
 */
#include "cache/property.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cache/cache_path.h"
#include "cache/directories.h"
#include "executil/os_error.h"
#include "executil/read_to_end.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cache {

Error StorePropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id,
                           const std::string& bytes) {
  return WriteCacheFile(cacheDir, PropertyFilePath(cacheDir, path, id), bytes);
}

PropertyResult PropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id) {
  const std::string file = PropertyFilePath(cacheDir, path, id);
  // Takes the error number by value, so building the error's strings cannot disturb it.
  auto fail = [&](const char* op, int e) {
    return PropertyResult{std::nullopt, NewInternalError(executil::NewOsError(op, file, e), file)};
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Never stored is a normal answer: no bytes and no error. Other open failures are reported.
    if (errno == ENOENT) return {std::nullopt, nullptr};
    return fail("open", errno);
  }
  std::string bytes;
  int e = executil::ReadToEnd(fd, [&](std::string_view chunk) { bytes.append(chunk); });
  ::close(fd);
  if (e != 0) return fail("read", e);
  // An empty file yields a present but empty string, distinct from the absent value above.
  return {std::move(bytes), nullptr};
}

}  // namespace kelvatrix::cache
