#pragma once
// Named errors of the task trees drawn from a Go execution trace.

#include "model/errors/error.h"

namespace kelvatrix::trace {

extern const Error ErrReadTraceFile;
extern const Error ErrTaskEndWithoutStart;
extern const Error ErrLogWithoutTask;
extern const Error ErrParentTaskDoesNotExist;
extern const Error ErrCreateOutputFile;
extern const Error ErrCreateTaskVisualization;

}  // namespace kelvatrix::trace
