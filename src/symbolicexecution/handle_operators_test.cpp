// Operator handlers driven item by item on a path with a scripted solver: bad input
// gives internal errors, and the cases decided without the solver split nothing.

#include "symbolicexecution/handle_operators.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

class OperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAssignmentToVariable();
    ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
  }
  // Runs the node until it hands control back to `top` or ends.
  HandlerResult Run(const ast::Ref<ast::Node>& node) {
    EXPECT_FALSE(coverage::initNodeCoverages(e.State, e.coverageSeeding, path->scope, node, true));
    return Drive(node, *path);
  }
  // Runs the node on `on` with the goals as they stand.
  HandlerResult Drive(const ast::Ref<ast::Node>& node, Path& on) { return Drive(node, on, e); }
  HandlerResult Drive(const ast::Ref<ast::Node>& node, Path& on, kelvatrixExecution& x) {
    PathItemRef current = std::make_shared<PathItem>(node, top);
    for (int steps = 0; steps < 100; ++steps) {
      HandlerResult r = dispatchNode(x, on, current);
      if (r.err || r.flow != flowKindNext || r.next == top || !r.next) return r;
      current = r.next;
    }
    ADD_FAILURE() << "no end";
    return {};
  }
  ast::Ref<ast::Expression> Declared(const std::string& name, const ast::Ref<ast::Type>& type) {
    auto v = path->AddVariable(name, type);
    EXPECT_FALSE(addAssignmentToVariable(*path, v, nullptr));
    return Id(name);
  }

  std::shared_ptr<ScriptedSolver> solver =
      std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()});
  kelvatrixExecution e{task::Background(), model::Workspace{}, solver};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  PathItemRef top = std::make_shared<PathItem>(ast::MakeNode<ast::StatementBlock>(), nullptr);
};

ast::Ref<ast::Expression> Int(const std::string& v) { return ast::MakeNode<ast::Literal>(ast::TypeInteger64, v); }

TEST_F(OperatorsTest, BadInputGivesInternalErrors) {
  auto pointer = ast::MakeNode<ast::TypePointer>(ast::TypeInteger64);
  auto x = Declared("x", ast::TypeInteger64);
  auto p = Declared("p", pointer);
  auto wrongPhase = std::make_shared<PathItem>(ast::MakeNode<ast::ExpressionBinary>("+", Int("1"), Int("2")), top);
  wrongPhase->Phase = 7;
  struct Case {
    const char* name;
    ast::Ref<ast::Node> node;
    Error error;
  } cases[] = {
      {"binary operator", ast::MakeNode<ast::ExpressionBinary>("**", Int("1"), Int("2")), ErrUnknownOperator},
      {"unary operator", ast::MakeNode<ast::ExpressionUnary>("cbrt", Int("1")), ErrUnknownOperator},
      {"ensure_not_nil of an int", ast::MakeNode<ast::ExpressionUnary>("ensure_not_nil", x), ErrUnsupportedType},
      {"* of an int", ast::MakeNode<ast::ExpressionUnary>("*", x), ErrUnknownTypeKind},
      {"& of a pointer", ast::MakeNode<ast::ExpressionUnary>("&", p), ErrUnsupportedType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerResult r = Run(c.node);
    EXPECT_EQ(r.flow, flowKindExit);
    EXPECT_TRUE(ContainsError(r.err, c.error)) << (r.err ? r.err->Text() : "no error");
  }
  HandlerResult r = dispatchNode(e, *path, wrongPhase);
  EXPECT_TRUE(ContainsError(r.err, ErrUnknownPhase));
}

TEST_F(OperatorsTest, DecidedCasesSplitNothing) {
  // nil == nil is true without the solver and covers both sides.
  HandlerResult r = Run(ast::MakeNode<ast::ExpressionBinary>("==", ast::DefaultNil(), ast::DefaultNil()));
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.next, top);
  EXPECT_EQ(path->assumption, PathAssumptionTrue);
  ASSERT_TRUE(top->Results && top->Results->size() == 1);
  EXPECT_EQ(ValueText(top->Results->back()), "true");

  // A literal divisor other than 0 needs no check: no constraint, no solver call.
  auto x = Declared("y", ast::TypeInteger64);
  std::size_t before = path->ConstraintCount();
  r = Run(ast::MakeNode<ast::ExpressionBinary>("rem", x, Int("3")));
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(path->ConstraintCount(), before);
  EXPECT_EQ(solver->Calls(), 0);
}

TEST_F(OperatorsTest, IncrementHandsUpTheOldValueAndPreIncrementTheNewOne) {
  auto x = Declared("x", ast::TypeFloat64);  // no overflow goal for floats
  HandlerResult r = Run(ast::MakeNode<ast::ExpressionUnary>("x++", x));
  ASSERT_FALSE(r.err) << r.err->Text();
  r = Run(ast::MakeNode<ast::ExpressionUnary>("++x", x));
  ASSERT_FALSE(r.err) << r.err->Text();
  ASSERT_TRUE(top->Results && top->Results->size() == 2);
  EXPECT_NE(ValueText((*top->Results)[0]).find("x_0"), std::string::npos);
  EXPECT_EQ(ValueText((*top->Results)[1]).find("x_"), std::string::npos);  // a temporary holding x_1 + 1
  EXPECT_EQ(path->SSACount("x"), 3u);
}

// The square root of Math.sqrt's native body is a value operator as the negation is.
TEST_F(OperatorsTest, SquareRootOfAFloatHandsUpItsValue) {
  auto x = Declared("r", ast::TypeFloat64);
  HandlerResult r = Run(ast::MakeNode<ast::ExpressionUnary>("sqrt", x));
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.next, top);
  ASSERT_TRUE(top->Results && top->Results->size() == 1);
  EXPECT_NE(ValueText(top->Results->back()).find("sqrt"), std::string::npos) << ValueText(top->Results->back());
}

TEST_F(OperatorsTest, DivisorIsConstrainedNotZeroAlsoOnceItsGoalIsCovered) {
  struct Case {
    const char* name;
    bool goalCovered;
  } cases[] = {{"goal open", false}, {"goal covered", true}};
  // The zero divisor is the only question here; answered unsatisfiable, no test is sent.
  auto unsat = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context&, const std::string&) { return solver::ParsedSolveResult{}; }});
  kelvatrixExecution run{task::Background(), model::Workspace{}, unsat};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = unsat->Calls();
    auto y = Declared(std::string("y") + (c.goalCovered ? "1" : "0"), ast::TypeIntegerUnsigned32);
    auto node = ast::MakeNode<ast::ExpressionBinary>("/", ast::MakeNode<ast::Literal>(ast::TypeIntegerUnsigned32, "7"), y);
    ASSERT_FALSE(coverage::initNodeCoverages(run.State, run.coverageSeeding, path->scope, node, true));
    if (c.goalCovered) run.State.RemoveRemainingCoverageForNode(node, coverage::NodeCoverageErrorDivisionByZero);
    std::size_t before = path->ConstraintCount();
    HandlerResult r = Drive(node, *path, run);
    ASSERT_FALSE(r.err) << r.err->Text();
    EXPECT_EQ(path->ConstraintCount(), before + 2);  // the divisor's temporary, and that it is not zero
    EXPECT_EQ(unsat->Calls() - calls, c.goalCovered ? 0 : 1) << "the zero divisor is solved only while its goal is open";
  }
}

// The analysed function stands at depth 3: its assumption only checks the other side
// for coverage, whatever the goals. Deeper, the violation is split off as a test only
// while its goal is open; here it is covered, so only the path's own check remains.
TEST_F(OperatorsTest, AssumptionsBelowTheAnalysedFunctionAreMalformedAndDeeperOnesFollowTheirGoal) {
  struct Case {
    std::size_t depth;
    bool malformed;
    int solverCalls;
  } cases[] = {{2, true, 0}, {3, false, 2}, {4, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    PathRef on = Path::NewPath(ast::Scope::NewScope());
    for (std::size_t i = 0; i < c.depth; ++i) {
      ASSERT_FALSE(on->Call(Function("p/f" + std::to_string(i), {}, {}, {}), ast::location::NoFileRange));
    }
    ASSERT_EQ(on->scope.StackTrace(nullptr).size(), c.depth);
    // A plain variable as the condition: a comparison would split the path first.
    auto b = on->AddVariable("b", ast::TypeBoolean);
    ASSERT_FALSE(addAssignmentToVariable(*on, b, nullptr));
    auto assume = ast::MakeNode<ast::StatementAssume>();
    assume->Condition = Id("b");
    ASSERT_FALSE(coverage::initNodeCoverages(e.State, e.coverageSeeding, on->scope, assume, true));
    e.State.RemoveRemainingCoverageForNode(assume, coverage::NodeCoverageErrorAssumeViolation);
    int calls = solver->Calls();
    HandlerResult r = Drive(assume, *on);
    EXPECT_EQ(solver->Calls() - calls, c.solverCalls);
    if (c.malformed) {
      EXPECT_TRUE(ContainsError(r.err, ErrMalformedData)) << (r.err ? r.err->Text() : "no error");
      continue;
    }
    ASSERT_FALSE(r.err) << r.err->Text();
    EXPECT_EQ(r.next, top);  // the path goes on under the assumption
  }
}

TEST_F(OperatorsTest, UnsupportedCodeClosesItsPathUnsupportedOnlyWithNewCoverage) {
  auto node = ast::MakeNode<ast::Unsupported>();
  ASSERT_FALSE(coverage::initNodeCoverages(e.State, e.coverageSeeding, path->scope, node, true));
  PathRef later = e.clonePath(*path);
  HandlerResult r = Drive(node, *path);
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.flow, flowKindExit);
  EXPECT_EQ(e.metrics->Path.Closed.Unsupported, 1);
  EXPECT_EQ(e.metrics->Path.Closed.Test.AlreadyCovered, 0);
  r = Drive(node, *later);  // the same node again: nothing new
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.flow, flowKindExit);
  EXPECT_EQ(e.metrics->Path.Closed.Unsupported, 1);
  EXPECT_EQ(e.metrics->Path.Closed.Test.AlreadyCovered, 1);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
