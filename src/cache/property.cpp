#include "cache/property.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cache/cache_path.h"
#include "cache/directories.h"
#include "executil/os_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cache {

Error StorePropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id,
                           const std::string& bytes) {
  return WriteCacheFile(cacheDir, PropertyFilePath(cacheDir, path, id), bytes);
}

PropertyResult PropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id) {
  const std::string file = PropertyFilePath(cacheDir, path, id);
  auto fail = [&](const char* op, int e) {
    return PropertyResult{std::nullopt, NewInternalError(executil::NewOsError(op, file, e), file)};
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {std::nullopt, nullptr};
    return fail("open", errno);
  }
  std::string bytes;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return fail("read", e);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {std::move(bytes), nullptr};
}

}  // namespace kelvatrix::cache
