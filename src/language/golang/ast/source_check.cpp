#include "language/golang/ast/source_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "language/golang/ast/errors.h"
#include "model/errors/internal_error.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::golang::ast {

namespace {

// Reads a regular file of at most the helper's default size; a FIFO, a device or a
// larger file is left alone (opened without blocking, checked on the open file).
bool readRegularFile(const std::string& path, std::string& out) {
  constexpr off_t kMaxSize = off_t{64} << 20;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSize;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    out.resize(done);
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::size_t BracketNesting(std::string_view s) {
  std::size_t depth = 0, deepest = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      i = std::min(s.find('\n', i), s.size());
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      auto end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '`') {
      auto end = s.find('`', i + 1);
      i = end == std::string_view::npos ? s.size() : end;
    } else if (c == '"' || c == '\'') {
      // Interpreted literals end at their unescaped quote or at the line's end.
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i) {
        if (s[i] == '\\') ++i;
      }
    } else if (c == '(' || c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

Error RefusedGoFile(const std::string& path) {
  if (!strconv::ValidString(path)) return NewInternalError(ErrGoFileNameNotUTF8, strconv::Quote(path));
  // Loading a source takes many times its size (a 43 MB file took the whole run to
  // the memory limit): a larger one is refused on its own and the others go on.
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                         static_cast<std::uint64_t>(st.st_size) > kMaxGoSourceFileSize) {
    return NewError("read " + path + ": the file is larger than " + std::to_string(kMaxGoSourceFileSize) + " bytes");
  }
  std::string source;
  if (!readRegularFile(path, source)) return nullptr;
  if (std::size_t nesting = BracketNesting(source); nesting > kMaxSourceBracketNesting) {
    return NewInternalError(ErrGoSourceTooDeep, std::to_string(nesting) + " nested brackets, at most " +
                                                    std::to_string(kMaxSourceBracketNesting) + " are read");
  }
  return nullptr;
}

}  // namespace kelvatrix::language::golang::ast
