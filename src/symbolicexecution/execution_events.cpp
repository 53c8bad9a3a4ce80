// Path events of the analysis state: counted in the symbol metrics and written to the
// trace log.

#include "log/log.h"
#include "symbolicexecution/execution.h"

namespace kelvatrix::symbolicexecution {

void kelvatrixExecution::closePath(Path& path, const metrics::PathClosedReason& reason) {
  events->LogPathClosed(path, reason);
}

void kelvatrixExecution::logPathOpened(Path& clone, const Path& origin) { events->LogPathOpened(clone, &origin); }

void kelvatrixExecution::logPathScheduled(Path& path) { events->LogPathScheduled(path); }

void kelvatrixExecution::logPathConstrained(Path& path, const ast::Ref<ast::Node>& constraint) {
  // The event takes the node by reference, so a null constraint is skipped and leaves no event.
  // logPathAdvanced treats a null node the same way.
  if (constraint) events->LogPathConstrained(path, *constraint);
}

void kelvatrixExecution::logPathAdvanced(Path& path, const ast::Ref<ast::Node>& node) {
  if (node) events->LogPathAdvanced(path, *node);
}

void kelvatrixExecution::logPathClosedTest(Path& path, const std::shared_ptr<model::ProjectTest>& test,
                                           bool partial) {
  // The test is dereferenced without a check, so callers must pass one that is not null.
  events->LogPathClosedTest(path, *test, partial);
}

void kelvatrixExecution::logSolverCall(Path& path, const std::optional<executil::ResourceUsage>& usage) {
  // An empty usage becomes a null pointer. Otherwise the pointer refers to the caller's own
  // object, which is certain to live only for this call.
  events->LogSolverCall(path, usage ? &*usage : nullptr);
}

Error kelvatrixExecution::closeTraceLog() { return traceLog.Close(); }

}  // namespace kelvatrix::symbolicexecution
