#pragma once
// Drawing the user tasks of a Go execution trace as trees on one HTML page.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::trace {

/// Reads the trace at `traceFile` (Go 1.5 to 1.21 through the old-format reader, 1.22
/// through ours), arranges its tasks into trees and writes their page to `outputFile`.
/// Failures to close either file are joined after the operation's own error.
Error CreateTaskVisualization(const std::string& traceFile, const std::string& outputFile);

}  // namespace kelvatrix::trace
