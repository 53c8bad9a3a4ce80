#pragma once
// Collecting the user tasks of a trace written by Go 1.22, through our reader of that
// format.

#include <istream>

#include "model/errors/error.h"
#include "trace/task_collector.h"

namespace kelvatrix::trace {

/// Reads the trace in `in` (from its start) to its end. A header that the reader
/// refuses comes back as `ErrReadTraceFile` around the reader's message; a failure
/// while reading events comes back as it is.
Error CollectNewFormatTasks(std::istream& in, TaskCollector& tasks);

}  // namespace kelvatrix::trace
