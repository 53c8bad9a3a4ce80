// The handlers of blocks, jumps, returns, declarations, literals, identifiers and
// casts, driven item by item on a path.

#include "symbolicexecution/handlers.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Each test gets a fresh path already inside a function call, and drives nodes through the
// dispatcher without the engine's own path loop.
class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAssignmentToVariable();
    // The two integers are the function's results. The return handler looks up the current
    // function and counts them, so the return test depends on this call.
    fn = Function("p/f", {}, {ast::TypeInteger64, ast::TypeInteger64}, {});
    ASSERT_FALSE(path->Call(fn, ast::location::NoFileRange));
  }

  // Runs the item until it hands control to `top` (its parent) or ends with a flow.
  HandlerResult RunUntilParent(const PathItemRef& item) {
    // Follows the next item from one dispatch to the following one, so children run too. It stops
    // on an error, on a flow other than next, at `top`, or when there is no next item.
    PathItemRef current = item;
    for (int steps = 0; steps < 100; ++steps) {
      HandlerResult r = dispatchNode(e, *path, current);
      if (r.err || r.flow != flowKindNext || r.next == top || !r.next) return r;
      current = r.next;
    }
    // The step limit turns an item that keeps returning to itself into a test failure rather than
    // an endless run.
    ADD_FAILURE() << "no end";
    return {};
  }
  // Every run uses a new item under the same `top`, so the parent's results can carry over between
  // runs within one test.
  HandlerResult Run(const ast::Ref<ast::Node>& node) { return RunUntilParent(std::make_shared<PathItem>(node, top)); }

  kelvatrixExecution e{task::Background(), model::Workspace{},
                       std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  // Serves as the parent that ends a run and receives results; it is never dispatched itself.
  PathItemRef top = std::make_shared<PathItem>(ast::MakeNode<ast::StatementBlock>(), nullptr);
  ast::Ref<ast::Function> fn;
};

ast::Ref<ast::Literal> Int(const std::string& v) { return ast::MakeNode<ast::Literal>(ast::TypeInteger64, v); }

// The empty block must leave the scope level unchanged. The second block is dispatched by hand,
// without running the statements it hands out, so that each phase change can be seen.
TEST_F(HandlersTest, EmptyBlockOpensNoLevelAndLastStatementRunsInTheCompletePhase) {
  int64_t levels = path->scope.CurrentScopeLevel();
  HandlerResult r = Run(Block({}));
  EXPECT_EQ(r.next, top);
  EXPECT_EQ(path->scope.CurrentScopeLevel(), levels);

  auto item = std::make_shared<PathItem>(Block({Int("1"), Int("2")}), top);
  ASSERT_EQ(dispatchNode(e, *path, item).next, item);  // level pushed, children next
  EXPECT_EQ(path->scope.CurrentScopeLevel(), levels + 1);
  dispatchNode(e, *path, item);
  EXPECT_EQ(item->Phase, 1u);
  dispatchNode(e, *path, item);  // hands out the last statement
  // The phase has already moved on although the last statement has only been handed out; the level
  // closes in the next dispatch.
  EXPECT_EQ(item->Phase, 2u);
  EXPECT_EQ(dispatchNode(e, *path, item).next, top);
  EXPECT_EQ(path->scope.CurrentScopeLevel(), levels);
}

// The three known kinds each give their own flow, while "goto" matches none of them and ends in an
// error.
TEST_F(HandlersTest, BranchKindsBecomeFlowsAndOthersAreInternalErrors) {
  EXPECT_EQ(Run(ast::MakeNode<ast::StatementBranch>("break")).flow, flowKindBreaking);
  EXPECT_EQ(Run(ast::MakeNode<ast::StatementBranch>("continue")).flow, flowKindContinue);
  EXPECT_EQ(Run(ast::MakeNode<ast::StatementBranch>("fallthrough")).flow, flowKindFallthrough);
  EXPECT_TRUE(ContainsError(Run(ast::MakeNode<ast::StatementBranch>("goto")).err, ErrUnknownKind));
}

// Two values for the two results of the fixture's function are recorded on the path and also
// passed to the parent item.
TEST_F(HandlersTest, ReturnRecordsOneValuePerResultAndRefusesTooFew) {
  HandlerResult r = Run(Return({Int("1"), Int("2")}));
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.flow, flowKindReturning);
  ASSERT_TRUE(path->parameters.Returns);
  EXPECT_EQ(path->parameters.Returns->size(), 2u);
  ASSERT_TRUE(top->Results);
  EXPECT_EQ(top->Results->size(), 2u);

  // One value for two results fails before the parent's results or the recorded return arguments
  // are replaced.
  EXPECT_TRUE(ContainsError(Run(Return({Int("1")})).err, ErrMalformedData));
}

TEST_F(HandlersTest, DeclarationWithFewerValuesThanNamesIsMalformed) {
  auto d = Declare("x", ast::TypeInteger64, Int("1"));
  // Only the names grow to two; the type and value lists stay as Declare built them, so the second
  // name has no partner.
  d->Name = std::vector<std::string>{"x", "y"};
  EXPECT_TRUE(ContainsError(Run(d).err, ErrMalformedData));
  auto ok = Run(Declare("z", ast::TypeInteger64, Int("3")));
  ASSERT_FALSE(ok.err) << ok.err->Text();
  EXPECT_TRUE(path->Defined("z"));
}

// Each case is a literal without values, where the type alone decides between a value and an
// error. An array of size 0 is accepted, while size 3 is refused because its elements are missing.
TEST_F(HandlersTest, EmptyCompositeLiteralsByType) {
  auto iface = ast::MakeNode<ast::TypeStruct>();
  iface->Name = "p/I";
  iface->Modifier = ast::ModifierInterface;
  auto cls = ast::MakeNode<ast::TypeStruct>();
  cls->Name = "p/C";
  cls->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("p/C//n", ast::TypeInteger64)};
  struct Case {
    const char* name;
    ast::Ref<ast::Type> type;
    Error error;  // none: a value
  } cases[] = {
      {"slice", ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, ast::TypeInteger32, uint64_t{0}), nullptr},
      {"fixed array", ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, ast::TypeInteger32, uint64_t{3}), ErrUnknownNodeType},
      {"map", ast::MakeNode<ast::TypeMap>(ast::TypeInteger64, ast::TypeInteger64), nullptr},
      {"struct", cls, nullptr},
      {"interface", iface, ErrUnexpectedInterface},
      {"none", nullptr, ErrUnknownNodeType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the single result expected below can only come from this
    // literal.
    top->Results.reset();
    HandlerResult r = Run(ast::MakeNode<ast::LiteralComposite>(c.type, std::nullopt));
    if (c.error) {
      EXPECT_TRUE(ContainsError(r.err, c.error)) << (r.err ? r.err->Text() : "no error");
      continue;
    }
    ASSERT_FALSE(r.err) << r.err->Text();
    ASSERT_TRUE(top->Results && top->Results->size() == 1);
  }
}

// The default of 5 must not bind the counter, which is static but not final and is read outside an
// initializer. The final limit keeps its literal 7.
TEST_F(HandlersTest, StaticVariableFirstReadMakesAnInputAndFinalLiteralsKeepTheirValue) {
  auto counter = Var("p/counter", ast::TypeInteger64);
  counter->Modifier = ast::ModifierStatic;
  counter->DefaultValue = Int("5");
  auto constant = Var("p/limit", ast::TypeInteger64);
  constant->Modifier = ast::ModifierStatic | ast::ModifierFinal;
  constant->DefaultValue = Int("7");
  path->scope.AddGlobal("p/counter", counter);
  path->scope.AddGlobal("p/limit", constant);

  // Constraints are counted from here, so that any the path already holds do not shift the indexes
  // used below.
  std::size_t before = path->ConstraintCount();
  ASSERT_FALSE(Run(Id("p/counter")).err);
  // After the first read the name is defined on the path, so the handler returns the existing
  // version.
  ASSERT_FALSE(Run(Id("p/counter")).err);  // a second read makes no new version
  ASSERT_FALSE(Run(Id("p/limit")).err);
  EXPECT_EQ(path->parameters.Globals.size(), 2u);
  EXPECT_EQ(path->SSACount("p/counter"), 1u);
  auto constraints = path->Constraints();
  // Three reads add just two constraints, one for the first read of each variable, in the order of
  // reading.
  ASSERT_EQ(constraints.size(), before + 2);
  auto free = ast::As<ast::StatementDeclaration>(constraints[before]);
  auto fixed = ast::As<ast::StatementDeclaration>(constraints[before + 1]);
  ASSERT_TRUE(free && fixed);
  EXPECT_TRUE(!free->Value || free->Value->empty());  // not final: unconstrained
  ASSERT_TRUE(fixed->Value && fixed->Value->size() == 1);
  EXPECT_EQ(ValueText(fixed->Value->front()), "7");
}

// The cast of nil to an integer is refused while verifying it in phase 0. The phase is still 0
// afterwards, which shows that the operand was not handed out for evaluation.
TEST_F(HandlersTest, FailedCastEndsBeforeItsOperand) {
  auto cast = ast::MakeNode<ast::ExpressionCast>(ast::MakeNode<ast::Nil>(), ast::TypeInteger64);
  auto item = std::make_shared<PathItem>(cast, top);
  HandlerResult r = dispatchNode(e, *path, item);
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.flow, flowKindExit);
  EXPECT_EQ(item->Phase, 0u);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
