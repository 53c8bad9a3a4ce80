// Path events of the analysis state: counted in the symbol metrics and logged.

#include "log/log.h"
#include "symbolicexecution/execution.h"

namespace kelvatrix::symbolicexecution {

void kelvatrixExecution::closePath(Path& path, const metrics::PathClosedReason& reason) {
  log::Debugf("Path(%s).closed: %s", PathIdentity(&path), reason);
  metrics::UpdateSymbolMetrics(reason, *metrics);
}

void kelvatrixExecution::logPathOpened(Path& clone, const Path& origin) {}
void kelvatrixExecution::logPathScheduled(Path& path) {}
void kelvatrixExecution::logPathObtained(Path* path) {}
void kelvatrixExecution::logPathConstrained(Path& path, const ast::Ref<ast::Node>& constraint) {}
void kelvatrixExecution::logPathAdvanced(Path& path, const ast::Ref<ast::Node>& node) {}
void kelvatrixExecution::logPathClosedTest(Path& path, const std::shared_ptr<model::ProjectTest>& test,
                                           bool partial) {
  closePath(path, partial ? metrics::PathClosedReasonTestPartialCase : metrics::PathClosedReasonTestCase);
}
void kelvatrixExecution::logSolverCall(Path& path, const std::optional<executil::ResourceUsage>& usage) {
  ++metrics->Call.Solver;
}
Error kelvatrixExecution::closeTraceLog() { return nullptr; }

}  // namespace kelvatrix::symbolicexecution
