#pragma once
// What the task trees need of the reader of traces written by Go 1.5 to 1.21: the
// header's version, which also chooses the format, and the task events.

#include <istream>

#include "model/errors/error.h"
#include "trace/task_collector.h"

namespace kelvatrix::trace {

/// A header's version, major × 1000 + minor (1021 for "go 1.21 trace").
struct HeaderVersion {
  int Version = 0;
  Error Err;
};

/// Reads the 16 header bytes of `in` and decodes the version.
HeaderVersion ReadHeaderVersion(std::istream& in);

/// Parses the whole trace in `in` (from its start) and collects its user tasks and
/// logs; a parse error comes back as `ErrReadTraceFile` around it.
Error CollectOldFormatTasks(std::istream& in, TaskCollector& tasks);

}  // namespace kelvatrix::trace
