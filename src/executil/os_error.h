#pragma once
// Errors of failed system calls, in the texts Go's os package gives them
// ("open /x: no such file or directory").

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::executil {

/// The reason for `errnum` as Go words it (strerror, first letter in lower case).
std::string ErrnoText(int errnum);

/// "<op> <path>: <reason>", or "<op>: <reason>" without a path.
Error NewOsError(std::string_view op, std::string_view path, int errnum);

}  // namespace kelvatrix::executil
