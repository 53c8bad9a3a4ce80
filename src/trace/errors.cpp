/*
 * Defines each named error once as a shared constant, so that callers and tests can recognise a
 * failure by the constant instead of by its message text.
 */
#include "trace/errors.h"

namespace kelvatrix::trace {

const Error ErrReadTraceFile = NewError("trace file could not be read");
const Error ErrTaskEndWithoutStart = NewError("task end without task start");
const Error ErrLogWithoutTask = NewError("log without a task");
const Error ErrParentTaskDoesNotExist = NewError("parent task does not exist");
const Error ErrCreateOutputFile = NewError("output file could not be created");
const Error ErrCreateTaskVisualization = NewError("task visualization could not be created");

}  // namespace kelvatrix::trace
