/*
 * Writes log text to a file descriptor, looping until the kernel has taken every byte, and shares
 * one standard error writer.
 */
#include "log/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvatrix::log {

::kelvatrix::Error FileDescriptorWriter::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so the same text is retried.
      if (errno == EINTR) continue;
      std::string reason = std::strerror(errno);
      if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
      return NewError("write " + name_ + ": " + reason);
    }
    // write may accept only part of the text.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return nullptr;
}

std::shared_ptr<Writer> Stderr() {
  static const auto w = std::make_shared<FileDescriptorWriter>(STDERR_FILENO, "/dev/stderr");
  return w;
}

}  // namespace kelvatrix::log
