/*
 * Tests the exploration state with a scripted solver in place of a Z3 process. A send on the
 * Results channel waits for a receiver, so the tests that look at messages use DrainedState, whose
 * second thread collects them until the channel closes. The solver tests work without a receiver
 * and look at returned results, metrics and the number of solver calls instead.
 */
#include "symbolicexecution/execution.h"

#include <thread>

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"
#include "log/log.h"
#include "model/ast/resolve_test_support.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// A state whose channel a second thread drains into `received`.
struct DrainedState {
  DrainedState()
      : e(task::Background(), *TestWorkspace(),
          std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})) {
    e.symbol = SymbolOf(Function("p/f", {}, {}, {}))->Symbol;
    e.function = e.symbol->Function;
    // Started last, once the symbol and function are set. The loop ends when Receive gives
    // nothing, which happens after close().
    drainer = std::thread([this] {
      while (auto m = e.Results.Receive()) received.push_back(std::move(*m));
    });
  }
  ~DrainedState() {
    // After an explicit Finish the thread is no longer joinable, so nothing is closed twice. A
    // test that leaves early through a failed ASSERT is finished here, as destroying a joinable
    // std::thread would end the program.
    if (drainer.joinable()) Finish();
  }
  void Finish() {
    // Closing has to come before joining: the drain loop runs until the channel closes, so the
    // join would otherwise wait forever.
    e.close();
    drainer.join();
  }
  // Each call makes a new object with the same symbol and empty input data. Problems go into the
  // result, which the checksum leaves out, so Test() and Test(1) share one key in foundCases.
  std::shared_ptr<model::ProjectTest> Test(int problems = 0, bool comment = false) {
    auto t = std::make_shared<model::ProjectTest>();
    t->Symbol = e.symbol;
    t->Result = std::make_shared<model::ProjectTestResult>();
    for (int i = 0; i < problems; ++i) {
      auto p = std::make_shared<model::AnalyzeProblem>();
      p->Message = "divide by zero";
      t->Result->Problems.push_back(p);
    }
    if (comment) t->Data.Comments[e.function.raw()] = "a comment";
    return t;
  }

  kelvatrixExecution e;
  std::vector<ExplorationMessage> received;
  std::thread drainer;
};

TEST(ExecutionState, DuplicatesAreDroppedAndDifferentProblemCountsAreTooManyResults) {
  DrainedState s;
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  EXPECT_FALSE(s.e.validateAndSendTest(*path, s.Test(), false));
  // Comments do not make a test different.
  EXPECT_FALSE(s.e.validateAndSendTest(*path, s.Test(0, true), false));
  // One problem against none in the first test with the same data: the counts 1 and 0 differ,
  // which is an error and not a duplicate.
  Error tooMany = s.e.validateAndSendTest(*path, s.Test(1), false);
  // The messages are read only after this, since the join guarantees that the other thread has
  // stopped writing to the vector.
  s.Finish();

  EXPECT_TRUE(ContainsError(tooMany, ErrTooManyResults));
  // The third call returned its error to the caller and sent nothing, so it adds no message.
  ASSERT_EQ(s.received.size(), 3u);  // test, duplicate problem, metrics
  EXPECT_TRUE(std::holds_alternative<TestMessage>(s.received[0]));
  auto* duplicate = std::get_if<ProblemMessage>(&s.received[1]);
  ASSERT_TRUE(duplicate);
  EXPECT_TRUE(ContainsError(duplicate->problem, ErrTestGenerationInvalidTestInferredIsDuplicate));
  auto* metrics = std::get_if<MetricsMessage>(&s.received[2]);
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->metrics->Path.Closed.Test.Case, 1);
  EXPECT_EQ(metrics->metrics->Path.Closed.Test.Duplicate, 1);
}

TEST(ExecutionState, EmptySchedulerOnlyLogsAndUnreachableWithoutGraphChangesNothing) {
  DrainedState s;
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  s.e.emptyScheduler(metrics::PathClosedReasonLeftover);
  // This state has no control flow graph, so the call returns at its first check, before it looks
  // at the node or the null parent.
  EXPECT_FALSE(s.e.markUNSATandUpdateReachability(*path, ast::MakeNode<ast::StatementBlock>(), nullptr));
  s.e.addPath(path);
  EXPECT_EQ(s.e.emptyScheduler(metrics::PathClosedReasonLeftover), 1u);
  s.Finish();
  ASSERT_EQ(s.received.size(), 1u);
  EXPECT_EQ(std::get<MetricsMessage>(s.received[0]).metrics->Path.Closed.Leftover, 1);
}

// A member of the model library that ends a path for want of an exact result is
// named in a problem of its own, once however many paths it ends.
TEST(ExecutionState, AModelMemberThatEndsPathsIsNamedOnce) {
  DrainedState s;
  // Two separate paths with the same member: both are closed, but only the first sends a problem.
  for (int i = 0; i < 2; ++i) {
    PathRef path = Path::NewPath(ast::Scope::NewScope());
    s.e.markPathAsEndedByModel(*path, "java/lang/Math//pow");
  }
  s.Finish();
  std::vector<std::shared_ptr<const Problem>> problems;
  for (const auto& m : s.received) {
    if (auto* p = std::get_if<ProblemMessage>(&m)) problems.push_back(std::dynamic_pointer_cast<const Problem>(p->problem));
  }
  ASSERT_EQ(problems.size(), 1u);
  ASSERT_NE(problems[0], nullptr);
  EXPECT_EQ(problems[0]->Severity, ProblemSeverityUnsupported);
  EXPECT_NE(problems[0]->MessageText().find("java/lang/Math//pow"), std::string::npos) << problems[0]->MessageText();
  EXPECT_TRUE(IsPathEndedByModel(*problems[0]));
  // The severity matches and only the start of the message differs, so severity alone must not be
  // enough.
  Problem other;
  other.Severity = ProblemSeverityUnsupported;
  other.Message = "unsupported access";
  EXPECT_FALSE(IsPathEndedByModel(other));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

TEST(ExecutionSolver, FailuresCarryTheScriptUnlessHiddenAndUnsatPrunes) {
  Error boom = NewError("boom");
  // The steps answer the calls in order: two failures for the shown and the hidden script, then a
  // default result, which counts as unsatisfiable.
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      ScriptedSolver::Fail(boom), ScriptedSolver::Fail(boom),
      [](const task::Context&, const std::string&) { return solver::ParsedSolveResult{}; }});
  kelvatrixExecution e(task::Background(), model::Workspace{}, solver);
  PathRef path = Path::NewPath(model::ast::Scope::NewScope());

  auto shown = e.solveSMTLibv2(*path, "(check-sat)");
  auto* compound = dynamic_cast<const CompoundError*>(shown.err.get());
  ASSERT_TRUE(compound);
  EXPECT_EQ(compound->Current, boom);
  ASSERT_TRUE(compound->Data.As<std::string>());
  EXPECT_EQ(*compound->Data.As<std::string>(), "(check-sat)");

  log::HideSensitiveInformation = true;
  auto hidden = e.solveSMTLibv2(*path, "(check-sat)");
  // The flag is global, so it is reset before the expectations and does not leak into other tests.
  log::HideSensitiveInformation = false;
  EXPECT_EQ(hidden.err, boom);

  SatResult unsat = e.isPathSAT(path.get());
  EXPECT_FALSE(unsat.err);
  EXPECT_FALSE(unsat.sat);
  EXPECT_EQ(e.metrics->Path.Closed.Pruned.BySolver, 1);
  // Failed calls count too: two failures and one answer make three.
  EXPECT_EQ(e.metrics->Call.Solver, 3);
  EXPECT_FALSE(model::ast::testing::CrashOf([&] { e.isPathSAT(nullptr); }).empty());
}

// A finished path that covers nothing new gives no test, so it is not solved for one:
// a script found satisfiable before needs no solver process, another one only the
// check whether it can be taken.
TEST(ExecutionSolver, AFinishedPathThatCoversNothingNewGetsNoModelQuery) {
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()});
  kelvatrixExecution e(task::Background(), model::Workspace{}, solver);
  const PathResult ok{PathResultKindOK, model::ast::location::NoCompactFileRange};

  PathRef known = Path::NewPath(model::ast::Scope::NewScope());
  // Stores exactly the script the path would produce, so the check finds it already known and the
  // scripted answer stays unused for the next path.
  known->satisfiableScript = std::make_shared<const std::string>(SATSMTLibv2(*known).text);
  SatResult r = e.solvePathAndSendTest(*known, ok, false);
  EXPECT_FALSE(r.err);
  EXPECT_TRUE(r.sat);
  EXPECT_EQ(solver->Calls(), 0);

  PathRef unknown = Path::NewPath(model::ast::Scope::NewScope());
  r = e.solvePathAndSendTest(*unknown, ok, false);
  EXPECT_FALSE(r.err);
  EXPECT_TRUE(r.sat);
  ASSERT_EQ(solver->Calls(), 1);
  // Only whether the path can be taken matters here, so the script turns models off.
  EXPECT_NE(solver->Formulas()[0].find("(set-option :produce-models false)"), std::string::npos)
      << solver->Formulas()[0];
  // Neither path has anything on its coverage trail, so both are closed as already covered and no
  // test is counted.
  EXPECT_EQ(e.metrics->Path.Closed.Test.AlreadyCovered, 2);
  EXPECT_EQ(e.metrics->Path.Closed.Test.Case, 0);
}

// The condition recorded satisfiable, with only a comment after it, is known without
// writing its script; without the shortcuts the solver is asked.
TEST(ExecutionSolver, TheConditionRecordedSatisfiableNeedsNoScript) {
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()});
  kelvatrixExecution e(task::Background(), model::Workspace{}, solver);
  PathRef path = Path::NewPath(model::ast::Scope::NewScope());
  // Recorded before the comment is added, so that the comment lies behind the recorded condition.
  path->RecordSatisfiable(nullptr, 0);
  path->AddConstraint(model::ast::MakeNode<SMTComment>("note"));
  SatResult r = e.isPathSAT(path.get());
  EXPECT_FALSE(r.err);
  EXPECT_TRUE(r.sat);
  EXPECT_EQ(solver->Calls(), 0);

  // The same path is asked again with the global switch off, and now the solver is called once.
  // The switch is restored before the expectations, as other tests rely on it.
  ExecutionSolverShortcuts = false;
  r = e.isPathSAT(path.get());
  ExecutionSolverShortcuts = true;
  EXPECT_FALSE(r.err);
  EXPECT_TRUE(r.sat);
  EXPECT_EQ(solver->Calls(), 1);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
