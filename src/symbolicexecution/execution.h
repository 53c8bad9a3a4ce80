#pragma once
// `kelvatrixExecution`: the state of the analysis of one function. Set up on the
// caller's task, then used only by the exploration task, which sends what it finds
// through one rendezvous channel that the caller drains.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "language/adapter.h"
#include "model/analysis.h"
#include "model/ast/flow/control_flow_graph.h"
#include "model/errors/problem.h"
#include "model/metrics/metrics.h"
#include "model/symbol.h"
#include "model/test_record.h"
#include "model/workspace.h"
#include "parser/smtlibv2/item.h"
#include "solver/solver.h"
#include "symbolicexecution/coverage/state.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/execution_path_result.h"
#include "symbolicexecution/metrics/path_closed_reason.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/scheduler.h"
#include "symbolicexecution/trace_log.h"
#include "symbolicexecution/trace_log_events.h"
#include "task/channel.h"
#include "task/context.h"

namespace kelvatrix::symbolicexecution {

struct simpleLoop;

/// The values the exploration sends; the channel closes after the metrics.
struct TestMessage {
  std::shared_ptr<model::ProjectTest> test;
};
struct PartialTestMessage {
  std::shared_ptr<model::ProjectTest> test;
};
/// Whether the problem is the one a member of the model library gives for the paths it
/// ends for want of an exact result.
bool IsPathEndedByModel(const Problem& problem);

struct ProblemMessage {
  Error problem;
};
struct MetricsMessage {
  std::shared_ptr<model::metrics::Symbol> metrics;
  TraceLog traceLog;
  /// The path events: counted in `metrics` and written to `traceLog`.
  std::unique_ptr<TraceEvents> events;
};
using ExplorationMessage = std::variant<TestMessage, PartialTestMessage, ProblemMessage, MetricsMessage>;

/// The answer of one solver call.
struct SolveSMTLibv2Result {
  bool sat = false;
  std::map<std::string, parser::Item> values;
  std::map<std::string, parser::Item> definitions;
  Error err;
};

struct SatResult {
  bool sat = false;
  Error err;
};

struct TestResult {
  std::shared_ptr<model::ProjectTest> test;
  Error err;
};

class kelvatrixExecution {
 public:
  /// A state whose solver calls run under `ctx`, reading the configuration of
  /// `workspace`; the solver is the Z3 runner unless one is given (tests).
  kelvatrixExecution(task::Context ctx, model::Workspace workspace, std::shared_ptr<solver::Solver> solver = nullptr);
  /// The configured value of an unsigned setting, 0 when not set.
  uint64_t unsignedSetting(const std::string& key) const;
  ~kelvatrixExecution();
  kelvatrixExecution(const kelvatrixExecution&) = delete;
  kelvatrixExecution& operator=(const kelvatrixExecution&) = delete;

  // Results.

  /// Sends the metrics, closes the channel, then closes the trace log (a failure of
  /// that is logged, as nothing can be sent any more).
  void close();
  void sendProblem(const Error& problem);
  void sendMetrics();
  Error validateAndSendTest(Path& path, const std::shared_ptr<model::ProjectTest>& test, bool partial);
  Error sendTest(ast::Scope& scope, const std::shared_ptr<model::ProjectTest>& test, bool partial);
  /// Whether the test duplicates an earlier one; the error "too many results" when the
  /// earlier one has a different number of problems.
  std::pair<bool, Error> registerTest(const std::shared_ptr<model::ProjectTest>& test);

  // Paths.

  PathRef clonePath(const Path& path);
  void addPath(const PathRef& path);
  PathRef nextPath();
  void addConstraint(Path& path, const ast::Ref<ast::Node>& constraint);
  /// Closes every path left in the scheduler for `reason`; gives how many there were.
  std::size_t emptyScheduler(const metrics::PathClosedReason& reason);
  void markPathAsUnsupported(Path& path);
  /// Closes a path that reads a global whose value the translation does not know,
  /// as unsupported code closes it, and reports the global once per function.
  void markPathAsReadingUnknownGlobal(Path& path, const std::string& name);
  /// Closes a path that a member of the model library ends for want of an exact result,
  /// with a problem naming the member once.
  void markPathAsEndedByModel(Path& path, const std::string& member);
  /// Whether the path's script bounds the length of a string or slice, so that an
  /// impossible branch may be one only below the bounds.
  bool boundsSizes(Path& path);
  Error markUNSATandUpdateReachability(Path& path, const ast::Ref<ast::Node>& node, const ast::Ref<ast::Node>& parent);
  /// Closes a path for a reason (trace log and metrics).
  void closePath(Path& path, const metrics::PathClosedReason& reason);
  // Path events (trace log and metrics).

  void logPathOpened(Path& clone, const Path& origin);
  void logPathScheduled(Path& path);
  void logPathConstrained(Path& path, const ast::Ref<ast::Node>& constraint);
  void logPathClosedTest(Path& path, const std::shared_ptr<model::ProjectTest>& test, bool partial);
  /// Closes the trace log of the analysis.
  Error closeTraceLog();
  /// Reports that the evaluation of a path goes on at a node.
  void logPathAdvanced(Path& path, const ast::Ref<ast::Node>& node);
  /// Reports a solver call of the path with the resources of its last attempt.
  void logSolverCall(Path& path, const std::optional<executil::ResourceUsage>& usage);

  // The solver.

  SolveSMTLibv2Result solveSMTLibv2(Path& path, const std::string& formula);
  SatResult isPathSAT(Path* path);
  SatResult isPathSATAndRecordIntermediateProblem(Path& path, const PathResult& result, const ast::Ref<ast::Node>& node);
  SatResult solvePathAndSendTest(Path& path, const PathResult& result, bool partial);
  /// Solves the path, then once more with preferred values unless `refine` (when
  /// given) says after the first model that the test is not worth it.
  TestResult solvePath(Path& path, const PathResult& result, const std::function<bool()>& refine = nullptr);
  TestResult solvePathDirectly(Path* path, const PathResult& result);

  // Coverage state.

  /// Whether the path's trail reaches a goal still open; the goals are then cleared.
  bool updateCoverage(Path& path);
  /// Whether `updateCoverage` would say so now; nothing changes.
  bool addsCoverage(const Path& path) const;
  bool IsFullyCovered() const;

  /// Everything the exploration sends, in order; closed after the metrics.
  task::Channel<ExplorationMessage> Results;
  task::Context Context;
  std::shared_ptr<solver::Solver> Solver;
  std::unique_ptr<symbolicexecution::Scheduler> Scheduler;
  coverage::State State;
  coverage::GoalSeeding coverageSeeding;
  /// The globals of unknown value already reported for this function.
  std::set<std::string> reportedUnknownGlobals;
  /// The model library's members already reported for ending a path.
  std::set<std::string> reportedModelEnds;
  std::shared_ptr<model::Symbol> symbol;
  /// The function under analysis as the scope declares it.
  ast::Ref<ast::Function> function;
  language::AdapterRef languageAdapter;
  std::unique_ptr<ast::flow::ControlFlowGraph> controlFlowGraph;
  bool isControlFlowAnalysisSupported = false;
  /// The simple-loop recognition of each loop met, also when the loop is not simple.
  coverage::NodeIdentityMap<std::shared_ptr<const simpleLoop>> simpleLoopCache;
  /// The first test sent per checksum of its input data.
  std::map<std::string, std::shared_ptr<model::ProjectTest>> foundCases;
  model::Workspace workspace;
  std::shared_ptr<model::metrics::Symbol> metrics;
  TraceLog traceLog;
  /// The path events: counted in `metrics` and written to `traceLog`.
  std::unique_ptr<TraceEvents> events;
};

/// Fills the recorded calls of `mock` (standing for `variable`) from the model.
Error setMockValuesFromSolution(Path& path, const ast::Ref<ast::Mock>& mock, const ast::Ref<ast::Variable>& variable,
                                const SolveSMTLibv2Result& model);

}  // namespace kelvatrix::symbolicexecution
