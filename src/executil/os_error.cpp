/*
 * Builds error texts by joining the operation, an optional path and the lower-cased strerror
 * reason, so "open", "/x" and ENOENT give "open /x: no such file or directory".
 */
#include "executil/os_error.h"

#include <cctype>
#include <cstring>

namespace kelvatrix::executil {

std::string ErrnoText(int errnum) {
  std::string s = std::strerror(errnum);
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

Error NewOsError(std::string_view op, std::string_view path, int errnum) {
  std::string text(op);
  if (!path.empty()) {
    text += ' ';
    text += path;
  }
  return NewError(text + ": " + ErrnoText(errnum));
}

}  // namespace kelvatrix::executil
