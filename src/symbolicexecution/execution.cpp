/*
 * Holds the state of one function's exploration and turns what becomes of its paths into messages
 * on the Results channel. Paths go through the scheduler, gather constraints, and are closed with
 * a reason that reaches the metrics and the trace log. A path's coverage trail tells whether its
 * end reached anything new. Found tests and reported names are remembered, so that repeats are
 * recognised. close() has to be the last call that sends, since it closes the channel.
 */
#include "symbolicexecution/execution.h"

#include <chrono>

#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "solver/z3.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Applies only to the solver the constructor makes itself; the SetTimeout call after it passes the
// configured value to a given solver as well.
constexpr unsigned kDefaultSolverTimeoutInSeconds = 240;

std::string PrintedTest(const model::ProjectTest& test) { return fmt::Sprintf("%# v", test); }

}  // namespace

// The channel has no buffer, so a send waits for a receiver and something must drain Results. The
// events object is built from the trace log and the metrics; members are initialised in the order
// the class declares them, so it must stay declared after both.
kelvatrixExecution::kelvatrixExecution(task::Context ctx, model::Workspace ws, std::shared_ptr<solver::Solver> s)
    : Results(0),
      Context(std::move(ctx)),
      Solver(std::move(s)),
      Scheduler(std::make_unique<FIFO>()),
      State(coverage::State::NewState(coverage::Data{})),
      workspace(std::move(ws)),
      metrics(std::make_shared<model::metrics::Symbol>()),
      traceLog(TraceLog::NewTraceLog()),
      events(std::make_unique<TraceEvents>(traceLog, *metrics)) {
  if (!Solver) Solver = std::make_shared<solver::Z3>(kDefaultSolverTimeoutInSeconds);
  Solver->SetTimeout(static_cast<unsigned>(unsignedSetting("TestGeneration.SolverTimeoutInSeconds")));
  coverageSeeding.loopCoverage = workspace.Project && workspace.Project->Configuration &&
                                 model::config::GetIfExists<bool>(*workspace.Project->Configuration,
                                                                  "TestGeneration.LoopCoverage")
                                     .first;
}

kelvatrixExecution::~kelvatrixExecution() = default;

uint64_t kelvatrixExecution::unsignedSetting(const std::string& key) const {
  // A workspace without a project or configuration also reads as 0, so a caller cannot tell an
  // unset value from a configured 0.
  if (!workspace.Project || !workspace.Project->Configuration) return 0;
  return model::config::GetIfExists<uint64_t>(*workspace.Project->Configuration, key).first;
}

void kelvatrixExecution::close() {
  // The metrics need the channel still open, so they go first.
  sendMetrics();
  Results.Close();
  if (Error err = closeTraceLog()) log::Errorf("cannot close the trace log: %s", err->Text());
}

void kelvatrixExecution::sendProblem(const Error& problem) {
  log::Debugf("Send problem %s", problem ? problem->Text() : std::string("<nil>"));
  Results.Send(ProblemMessage{problem});
}

void kelvatrixExecution::sendMetrics() {
  log::Debugf("Send metrics %s", metrics->String());
  // The message shares the metrics object with this state; it is not a snapshot.
  Results.Send(MetricsMessage{metrics});
}

Error kelvatrixExecution::validateAndSendTest(Path& path, const std::shared_ptr<model::ProjectTest>& test,
                                              bool partial) {
  if (log::IsLevelDebug()) log::Debugf(partial ? "Test.partial.send: %s" : "Test.send: %s", PrintedTest(*test));
  // Verification comes before registration, so a test that fails it is not entered in foundCases
  // and cannot make a later one look like a duplicate. The path is not closed here in that case.
  Error verr = partial ? test->VerifyPartial(path.scope, symbol.get()) : test->Verify(path.scope, symbol.get());
  if (verr) return verr;
  auto [duplicate, rerr] = registerTest(test);
  if (rerr) return rerr;
  // A duplicate is no failure for the caller: the path is closed, a problem is sent in place of
  // the test, and the result is null.
  if (duplicate) {
    closePath(path, metrics::PathClosedReasonTestDuplicate);
    if (log::IsLevelDebug()) log::Debugf("Test.ignore.duplicate: %s", PrintedTest(*test));
    sendProblem(NewInternalError(ErrTestGenerationInvalidTestInferredIsDuplicate, test));
    return nullptr;
  }
  // The checksum was taken before sendTest removes redundant types, so duplicates are recognised
  // by their untrimmed data.
  logPathClosedTest(path, test, partial);
  return sendTest(path.scope, test, partial);
}

Error kelvatrixExecution::sendTest(ast::Scope& scope, const std::shared_ptr<model::ProjectTest>& test, bool partial) {
  if (symbol && symbol->Function) {
    if (Error err = test->Data.RemoveRedundantTypes(scope, *symbol->Function)) return err;
    if (test->Result) {
      if (Error err = test->Result->Data.RemoveRedundantTypes(scope, *symbol->Function)) return err;
    }
  }
  if (partial) {
    Results.Send(PartialTestMessage{test});
  } else {
    Results.Send(TestMessage{test});
  }
  return nullptr;
}

// Keys each test by the checksum of its input data alone, so problems do not make a test
// different. If the first test had no problems, a second with the same data and none gives {true,
// null}, while one with a single problem compares 0 to 1 and gives ErrTooManyResults with the
// problems of both. Only the counts are compared, not the problems themselves.
std::pair<bool, Error> kelvatrixExecution::registerTest(const std::shared_ptr<model::ProjectTest>& test) {
  model::ChecksumResult sum = model::Checksum(test->Data);
  if (sum.err) return {false, NewInternalError(sum.err)};
  std::string key(sum.digest.begin(), sum.digest.end());
  auto [it, inserted] = foundCases.emplace(key, test);
  if (inserted) return {false, nullptr};
  auto problemsOf = [](const model::ProjectTest& t) {
    // A test without a result counts as one with no problems.
    return t.Result ? t.Result->Problems : std::vector<std::shared_ptr<model::AnalyzeProblem>>{};
  };
  auto earlier = problemsOf(*it->second);
  auto now = problemsOf(*test);
  if (earlier.size() == now.size()) return {true, nullptr};
  earlier.insert(earlier.end(), now.begin(), now.end());
  return {false, NewInternalError(ErrTooManyResults, earlier)};
}

PathRef kelvatrixExecution::clonePath(const Path& path) {
  // The clone is only logged as opened; it is not scheduled until it is passed to addPath.
  PathRef clone = path.Clone();
  logPathOpened(*clone, path);
  return clone;
}

void kelvatrixExecution::addPath(const PathRef& path) {
  Scheduler->AddPath(path);
  path->metrics.StopHandling();
  logPathScheduled(*path);
}

PathRef kelvatrixExecution::nextPath() {
  auto start = std::chrono::steady_clock::now();
  PathRef path = Scheduler->NextPath();
  auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  // The time taken is reported together with the path obtained. An empty scheduler gives no path
  // to report it with, so the nanoseconds are added to the metrics directly.
  if (path) {
    events->LogPathObtained(*path, took);
  } else {
    metrics->Time.Scheduler += took.count();
  }
  return path;
}

void kelvatrixExecution::addConstraint(Path& path, const ast::Ref<ast::Node>& constraint) {
  // A condition constant on the path decides the path's satisfiability without the
  // solver: false makes it impossible, true leaves it as satisfiable as it was. The
  // constraint is added all the same, so that every script stays as it was.
  std::optional<bool> constant =
      constraint && ExecutionSolverShortcuts.load() ? ConstantCondition(path, constraint) : std::nullopt;
  // An empty optional equals neither true nor false, so an undecided condition takes neither
  // shortcut here and its satisfiability stays open.
  AddConstraintKeepingAnswer(path, constraint, constant == true);
  logPathConstrained(path, constraint);
  // Marked only after the constraint was added, because the mark concerns the last one on the
  // path.
  if (constant == false) path.MarkLastConstraintFalse();
}

std::size_t kelvatrixExecution::emptyScheduler(const metrics::PathClosedReason& reason) {
  std::size_t closed = 0;
  // Takes paths straight from the scheduler and not through nextPath, so they are closed without
  // being logged as obtained.
  while (PathRef path = Scheduler->NextPath()) {
    ++closed;
    closePath(*path, reason);
  }
  if (closed == 0) log::Debugf("No paths left in the scheduler");
  return closed;
}

void kelvatrixExecution::markPathAsUnsupported(Path& path) {
  // This also clears the goals on the path's trail, although the path gives no test. The answer
  // only picks the reason for closing.
  if (updateCoverage(path)) {
    closePath(path, metrics::PathClosedReasonUnsupported);
    log::Debugf("Path.ignore.unsupported");
  } else {
    closePath(path, metrics::PathClosedReasonTestCovered);
    log::Debugf("Path.ignore.unsupported.no_new_coverage");
  }
}

void kelvatrixExecution::markPathAsReadingUnknownGlobal(Path& path, const std::string& name) {
  // insert reports true for a new name only, so later paths reading the same global are closed
  // without another problem.
  if (reportedUnknownGlobals.insert(name).second) sendProblem(NewInternalError(ErrUnknownGlobalValue, name));
  markPathAsUnsupported(path);
}

namespace {

// Shared by the code that writes the message and the code that recognises it: IsPathEndedByModel
// matches this text at the start, so a message worded separately would no longer be found.
constexpr std::string_view kModelEnd = "the model Java standard library has no exact result of ";

}  // namespace

bool IsPathEndedByModel(const Problem& problem) {
  return problem.Severity == ProblemSeverityUnsupported && problem.Message.starts_with(kModelEnd);
}

void kelvatrixExecution::markPathAsEndedByModel(Path& path, const std::string& member) {
  if (reportedModelEnds.insert(member).second) {
    auto problem = std::make_shared<Problem>();
    problem->Message = std::string(kModelEnd) + member + " on this path, which gets no test";
    problem->Severity = ProblemSeverityUnsupported;
    problem->Category = ProblemCategoryAnalysisResultDynamic;
    sendProblem(problem);
  }
  markPathAsUnsupported(path);
}

bool kelvatrixExecution::boundsSizes(Path& path) {
  SMTLibv2TextResult script = SATSMTLibv2(path);
  // Without a script the bounds are unknown. Answering true is the cautious side, as the caller
  // then declares no code unreachable.
  if (script.err) return true;
  // Searches the printed script, so one mention of a string length or array validity anywhere in
  // it is enough, even if the refused branch does not depend on it.
  return script.text.find("str.len") != std::string::npos || script.text.find("is-valid-array-") != std::string::npos;
}

Error kelvatrixExecution::markUNSATandUpdateReachability(Path& path, const ast::Ref<ast::Node>& node,
                                                         const ast::Ref<ast::Node>& parent) {
  // After a map lookup split the path, an impossible branch proves nothing.
  if (!controlFlowGraph || !isControlFlowAnalysisSupported) return nullptr;
  // Nor does one the solver refused under the bounds on string and slice lengths
  // (a comparison with a 300-byte literal): that is a limit of the analysis.
  if (boundsSizes(path)) return nullptr;
  // Nor one refused on a path with mocked arguments, which the tests never pass null.
  if (!path.parameters.MockedArguments().empty()) return nullptr;
  // The graph is changed only after the checks above, since a decrement for a branch that is
  // merely beyond the analysis would count towards calling its code unreachable.
  ast::flow::ReachabilityResult r = controlFlowGraph->DecrementReachability(node, parent);
  if (r.err) return r.err;
  if (!r.unreachable.empty()) {
    auto problem = std::make_shared<model::AnalyzeProblem>();
    problem->Message = std::string(StaticProblemUnreachableCode);
    problem->Severity = ProblemSeverityCritical;
    problem->Category = ProblemCategoryAnalysisResultStatic;
    sendProblem(problem);
    // No test can reach these nodes, so their goals are settled here; left pending, they would
    // still look like work to do.
    for (const auto& n : r.unreachable) {
      State.SetNodeCoverage(n, coverage::NodeCoverageFullyCovered);
      State.DeletePendingCoverage(n.raw());
    }
  }
  // Called for its effect on the goals of the trail; whether anything changed does not matter
  // here.
  if (r.isUnreachable) updateCoverage(path);
  return nullptr;
}

bool kelvatrixExecution::updateCoverage(Path& path) {
  bool changed = false;
  // Walks from the newest item back to the root and does not stop at the first change, because
  // each item has to be recorded. addsCoverage only asks, so it can stop early.
  for (const PathCoverageItem* item = path.CoverageTrail().get(); item != nullptr; item = item->Parent.get()) {
    if (State.CoverWithFileRange(item->Node, item->Coverage, item->FileRange)) changed = true;
  }
  return changed;
}

bool kelvatrixExecution::addsCoverage(const Path& path) const {
  // Goals only close, so a goal open now is still open when its item's turn comes,
  // unless an earlier item of the trail closes it, which counts as well.
  for (const PathCoverageItem* item = path.CoverageTrail().get(); item != nullptr; item = item->Parent.get()) {
    if (State.HasRemainingCoverageForNode(item->Node.raw(), item->Coverage)) return true;
  }
  return false;
}

bool kelvatrixExecution::IsFullyCovered() const { return State.IsFullyCovered(); }

}  // namespace kelvatrix::symbolicexecution
