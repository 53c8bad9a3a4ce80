/*
 * Reads in chunks of up to 64 KiB through one stack buffer that the next read overwrites, so a
 * sink must copy what it keeps.
 */
#include "executil/read_to_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kelvatrix::executil {

int ReadToEnd(int fd, const std::function<void(std::string_view)>& sink) {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    sink(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

}  // namespace kelvatrix::executil
