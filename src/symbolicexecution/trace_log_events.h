#pragma once
// The events in the life of a path: each counts in the analysed symbol's metrics and
// writes its trace record, so the two never disagree.

#include <chrono>

#include "executil/execution_result.h"
#include "model/metrics/metrics.h"
#include "symbolicexecution/trace_log.h"

namespace kelvatrix::symbolicexecution {

/// The trace and the metrics of one analysis; the analysis state owns both.
class TraceEvents {
 public:
  TraceEvents(TraceLog& trace, model::metrics::Symbol& metrics) : trace(trace), metrics(metrics) {}

  void LogPathOpened(const Path& path, const Path* parent);
  void LogPathScheduled(const Path& path);
  void LogPathObtained(const Path& path, std::chrono::nanoseconds timeInScheduler);
  void LogPathAdvanced(const Path& path, const model::ast::Node& node);
  void LogPathConstrained(const Path& path, const model::ast::Node& condition);
  /// `usage` is none when the run reported no resource usage.
  void LogSolverCall(const Path& path, const executil::ResourceUsage* usage);
  /// Stops the path's handling time and adds it to the symbol's.
  void LogPathClosed(Path& path, const metrics::PathClosedReason& reason);
  void LogPathClosedTest(Path& path, const model::ProjectTest& test, bool partial);
  /// The CPU time (user and system) of every solver process so far.
  std::chrono::nanoseconds SolverCPUTime() const { return solverCPUTime; }

 private:
  void close(Path& path, const metrics::PathClosedReason& reason);

  TraceLog& trace;
  model::metrics::Symbol& metrics;
  std::chrono::nanoseconds solverCPUTime{0};
};

}  // namespace kelvatrix::symbolicexecution
