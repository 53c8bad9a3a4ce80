/*
 * Joins the two sinks of a path event: a call updates the symbol's counters where the event has
 * any, then passes the event to the trace. The counters change whether or not the trace is
 * enabled. Closing a path goes through one shared step that must run before the trace call,
 * because the record contains the final handling time.
 */
#include "symbolicexecution/trace_log_events.h"

#include <algorithm>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

void TraceEvents::LogPathOpened(const Path& path, const Path* parent) {
  ++metrics.Path.Generated;
  trace.PathOpened(path, parent);
}

void TraceEvents::LogPathScheduled(const Path& path) {
  ++metrics.Call.SchedulePath;
  trace.PathScheduled(path);
}

void TraceEvents::LogPathObtained(const Path& path, std::chrono::nanoseconds timeInScheduler) {
  metrics.Time.Scheduler += timeInScheduler.count();
  trace.PathObtained(path);
}

void TraceEvents::LogPathAdvanced(const Path& path, const model::ast::Node& node) { trace.PathAdvanced(path, node); }

void TraceEvents::LogPathConstrained(const Path& path, const model::ast::Node& condition) {
  trace.PathConstrained(path, condition);
}

// Without usage the call is still counted and traced, with a duration of 0, but no time or memory
// is added.
void TraceEvents::LogSolverCall(const Path& path, const executil::ResourceUsage* usage) {
  ++metrics.Call.Solver;
  std::chrono::nanoseconds wall{0};
  if (usage != nullptr) {
    wall = usage->WallTime;
    metrics.Time.Solver += wall.count();
    solverCPUTime += usage->CPUTimeUser + usage->CPUTimeSystem;
    // Memory is a peak over the solver runs, while the times are sums: runs of 30 and 42 leave 42.
    metrics.MemoryUsage.Solver = std::max(metrics.MemoryUsage.Solver, usage->MemoryUsage);
  }
  trace.SolverCall(path, wall);
}

void TraceEvents::close(Path& path, const metrics::PathClosedReason& reason) {
  metrics::UpdateSymbolMetrics(reason, metrics);
  // The timer must stop before its value is added to the symbol's total on the next line.
  path.metrics.StopHandling();
  metrics.Time.PathHandling += path.metrics.HandlingTime.count();
}

void TraceEvents::LogPathClosed(Path& path, const metrics::PathClosedReason& reason) {
  close(path, reason);
  trace.PathClosed(path, reason);
}

// `partial` only selects the reason, which decides the counter that rises and the reason in the
// record.
void TraceEvents::LogPathClosedTest(Path& path, const model::ProjectTest& test, bool partial) {
  const auto& reason = partial ? metrics::PathClosedReasonTestPartialCase : metrics::PathClosedReasonTestCase;
  close(path, reason);
  trace.PathClosedTest(path, reason, test);
}

}  // namespace kelvatrix::symbolicexecution
