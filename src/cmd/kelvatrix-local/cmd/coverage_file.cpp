/*
 * Turns coverage data into JSON and pushes it through an already open descriptor, then closes that
 * descriptor without losing an earlier error.
 */
#include "cmd/kelvatrix-local/cmd/coverage_file.h"

#include <unistd.h>

#include <cerrno>

#include "executil/os_error.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error WriteCoverageJSON(int fd, const std::string& path, const symbolicexecution::coverage::Data& data) {
  std::string text = data.MarshalJSON();
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // `write` may take fewer bytes than asked: if 4 of 10 go out, `p` moves on by 4 and `left`
    // becomes 6.
    ssize_t n = ::write(fd, p, left);
    // Interrupted before a byte was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path, errno);
    p += n;
    left -= std::size_t(n);
  }
  return nullptr;
}

Error CloseCoverageFile(int fd, const std::string& path, Error err) {
  if (fd < 0) return err;
  if (::close(fd) != 0) {
    Error closeErr = executil::NewOsError("close", path, errno);
    return err ? Error(NewCompoundError(closeErr, {}, err)) : closeErr;
  }
  return err;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
