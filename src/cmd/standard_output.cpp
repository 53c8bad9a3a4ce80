/*
 * Loops over write until the text is used up, since a single call may take only part of it, and
 * turns a failed call into an error.
 */
#include "cmd/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kelvatrix::cmd {

namespace {

Error WriteAll(int fd, std::string_view name, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    // Interrupted by a signal before any byte went out, so the same remainder is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return NewError("write " + std::string(name) + ": " + std::strerror(errno));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return nullptr;
}

}  // namespace

Error WriteStandardOutput(std::string_view text) { return WriteAll(1, "/dev/stdout", text); }
Error WriteStandardError(std::string_view text) { return WriteAll(2, "/dev/stderr", text); }

}  // namespace kelvatrix::cmd
