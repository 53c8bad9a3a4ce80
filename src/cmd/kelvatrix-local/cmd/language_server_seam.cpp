#include "cmd/kelvatrix-local/cmd/language_server_seam.h"

#include <unistd.h>

#include <cerrno>

#include "executil/os_error.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

class StandardStream final : public ServerStream {
 public:
  StreamReadResult Read(char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::read(0, buf, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return {0, false, executil::NewOsError("read", "/dev/stdin", errno)};
      return {std::size_t(got), got == 0, nullptr};
    }
  }
  Error Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(1, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return executil::NewOsError("write", "/dev/stdout", errno);
      bytes.remove_prefix(std::size_t(n));
    }
    return nullptr;
  }
  // The program's own streams stay open for its last lines.
  Error Close() override { return nullptr; }
};

}  // namespace

std::shared_ptr<ServerStream> NewStandardStream() { return std::make_shared<StandardStream>(); }

NewServerResult NewServer(const LanguageServerOptions&) {
  return {nullptr, NewInternalError(ErrNotImplemented, std::string("languageserver.NewServer"))};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
