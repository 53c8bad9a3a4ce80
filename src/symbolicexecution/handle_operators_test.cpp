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
    PathItemRef current = std::make_shared<PathItem>(node, top);
    for (int steps = 0; steps < 100; ++steps) {
      HandlerResult r = dispatchNode(e, *path, current);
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
      {"unary operator", ast::MakeNode<ast::ExpressionUnary>("sqrt", Int("1")), ErrUnknownOperator},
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

}  // namespace
}  // namespace kelvatrix::symbolicexecution
