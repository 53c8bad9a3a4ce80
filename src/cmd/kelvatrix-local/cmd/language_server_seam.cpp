/*
 * Provides the byte streams the language server talks over and forwards its creation to the
 * server's own package. Both stream factories build the same descriptor-based class and differ in
 * ownership: standard input and output are left open, while descriptors passed in are closed with
 * the stream. A read waits for input and for the end of the context together.
 */
#include "cmd/kelvatrix-local/cmd/language_server_seam.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cmd/kelvatrix-local/language-server/server.h"
#include "executil/os_error.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

class DescriptorStream final : public ServerStream {
 public:
  DescriptorStream(int readFd, int writeFd, bool owned, std::string readName, std::string writeName)
      : readFd_(readFd), writeFd_(writeFd), owned_(owned), readName_(std::move(readName)),
        writeName_(std::move(writeName)) {}
  // Releases owned descriptors when nobody called Close; after an explicit Close this does
  // nothing.
  ~DescriptorStream() override { (void)Close(); }

  StreamReadResult Read(const task::Context& ctx, char* buf, std::size_t n) override {
    for (;;) {
      if (ctx && ctx.IsDone()) return {0, false, ctx.Err()};
      // Wait for input or the end of the context, so that a cancelled server does not
      // sit in a read that only the client could end.
      pollfd fds[2] = {{readFd_, POLLIN, 0}, {ctx ? ctx.Fd() : -1, POLLIN, 0}};
      // Without a context only the first element is polled. The -1 means no timeout.
      int ready = ::poll(fds, ctx ? 2 : 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return {0, false, executil::NewOsError("poll", readName_, errno)};
      // Tested before reading, so when both are ready the ended context wins and the input stays
      // unread.
      if (ctx && (fds[1].revents & POLLIN) != 0) return {0, false, ctx.Err()};
      // Also reached when poll reports a hang-up instead of input; the read then returns the
      // remaining bytes or 0, which means the end. `n` must not be 0, or the result would look
      // like the end too.
      ssize_t got = ::read(readFd_, buf, n);
      // On EAGAIN a non-blocking descriptor had nothing to give after all, so the wait starts
      // again.
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got < 0) return {0, false, executil::NewOsError("read", readName_, errno)};
      return {std::size_t(got), got == 0, nullptr};
    }
  }
  Error Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(writeFd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return executil::NewOsError("write", writeName_, errno);
      bytes.remove_prefix(std::size_t(n));
    }
    return nullptr;
  }
  Error Close() override {
    if (!owned_ || closed_) return nullptr;
    // Set before closing, so a failed close is not repeated on a number that may by then belong to
    // another file.
    closed_ = true;
    Error err;
    if (::close(readFd_) != 0) err = executil::NewOsError("close", readName_, errno);
    // One socket used both ways is closed once. The first error is the one returned.
    if (writeFd_ != readFd_ && ::close(writeFd_) != 0 && !err) err = executil::NewOsError("close", writeName_, errno);
    return err;
  }

 private:
  int readFd_;
  int writeFd_;
  // The program's own streams stay open for its last lines.
  bool owned_;
  bool closed_ = false;
  std::string readName_;
  std::string writeName_;
};

}  // namespace

std::shared_ptr<ServerStream> NewStandardStream() {
  return std::make_shared<DescriptorStream>(0, 1, false, "/dev/stdin", "/dev/stdout");
}

std::shared_ptr<ServerStream> NewDescriptorStream(int readFd, int writeFd) {
  return std::make_shared<DescriptorStream>(readFd, writeFd, true, "fd " + std::to_string(readFd),
                                            "fd " + std::to_string(writeFd));
}

NewServerResult NewServer(const LanguageServerOptions& options) { return language_server::NewServer(options); }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
