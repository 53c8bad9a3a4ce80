#pragma once
// Writing the frame's own texts (help, version, feedback) to standard output.

#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::cmd {

/// Writes the whole text to file descriptor 1; the error names the failed write.
Error WriteStandardOutput(std::string_view text);
/// Writes the whole text to file descriptor 2.
Error WriteStandardError(std::string_view text);

}  // namespace kelvatrix::cmd
