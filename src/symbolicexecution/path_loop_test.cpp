// The flows that carry return, break, continue, fallthrough and throw up a path's
// item chain, over hand-built chains.

#include "symbolicexecution/path_loop.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Each test builds an item chain by hand, outermost item first, and passes the innermost item
// straight to one flow handler, so no node handler takes part. The expectations then look at the
// returned flow, the item to go on with, and what the handler changed on the path or the items.
class FlowTest : public ::testing::Test {
 protected:
  // Keeps the path's scope levels in step with the chain. Leaving a block pops one level, so a
  // block item made without this push would cost an outer block its level.
  PathItemRef Item(const ast::Ref<ast::Node>& node, const PathItemRef& parent) {
    if (ast::IsA<ast::StatementBlock>(*node)) path->Push();  // a running block holds a level
    return std::make_shared<PathItem>(node, parent);
  }

  kelvatrixExecution e{task::Background(), model::Workspace{},
                       std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  ast::Ref<ast::StatementLoop> loop = ast::MakeNode<ast::StatementLoop>();
  ast::Ref<ast::StatementSwitch> sw = ast::MakeNode<ast::StatementSwitch>();
};

TEST_F(FlowTest, BreakLeavesTheSwitchAndContinueResumesTheLoop) {
  auto top = Item(Block({}), nullptr);
  auto loopItem = Item(loop, top);
  auto switchItem = Item(sw, loopItem);
  auto body = Item(Block({}), switchItem);
  // Read after both blocks pushed their levels, so one level less after the break means that the
  // body's level is gone and that of `top` remains.
  int64_t levels = path->scope.CurrentScopeLevel();

  HandlerResult br = handlePathFlowBreaking(e, *path, body);
  ASSERT_FALSE(br.err);
  EXPECT_EQ(br.flow, flowKindNext);
  EXPECT_EQ(br.next, loopItem);
  EXPECT_EQ(path->scope.CurrentScopeLevel(), levels - 1);  // the body's level left

  // The break already left the first body's level, so the continue needs a new block item with a
  // level of its own.
  auto body2 = Item(Block({}), switchItem);
  HandlerResult cont = handlePathFlowContinue(e, *path, body2);
  ASSERT_FALSE(cont.err);
  EXPECT_EQ(cont.next, loopItem);
}

TEST_F(FlowTest, JumpsOutsideLoopsAndThroughCallsAreNotDefined) {
  auto call = Item(ast::MakeNode<ast::Call>(), nullptr);
  auto body = Item(Block({}), call);
  for (auto flow : {&handlePathFlowBreaking, &handlePathFlowContinue, &handlePathFlowFallthrough}) {
    // A new block for each flow, so that no handler starts from an item that an earlier one has
    // already walked through.
    auto b = Item(Block({}), call);
    EXPECT_TRUE(ContainsError((*flow)(e, *path, b).err, ErrNodeNotDefined));
  }
  EXPECT_TRUE(ContainsError(handlePathFlowBreaking(e, *path, Item(Block({}), nullptr)).err, ErrNodeNotDefined));
}

TEST_F(FlowTest, ReturnsReachTheCallOrAreDeferredByFinally) {
  auto call = Item(ast::MakeNode<ast::Call>(), nullptr);
  auto body = Item(Block({}), call);
  // The returned values travel in the results of the item where the return starts; the handler
  // hands them to the call item, which had none.
  body->Results = std::vector<ast::Ref<ast::Expression>>{Id("v")};
  HandlerResult r = handlePathFlowReturning(e, *path, body);
  EXPECT_EQ(r.next, call);
  ASSERT_TRUE(call->Results);
  EXPECT_EQ(call->Results->size(), 1u);

  auto tryWithFinally = ast::MakeNode<ast::Try>();
  tryWithFinally->Finally = Block({});
  auto tryItem = Item(tryWithFinally, nullptr);
  HandlerResult deferred = handlePathFlowReturning(e, *path, Item(Block({}), tryItem));
  EXPECT_EQ(deferred.next, tryItem);
  ASSERT_EQ(path->DeferredFlows().size(), 1u);
  EXPECT_EQ(path->DeferredFlows()[0], flowKindReturning);

  // With neither a call nor a finally in the chain, the walk runs off the top: the flow stays
  // returning and there is no next item.
  HandlerResult out = handlePathFlowReturning(e, *path, Item(Block({}), Item(ast::MakeNode<ast::Try>(), nullptr)));
  EXPECT_EQ(out.flow, flowKindReturning);  // a try without finally is passed
  EXPECT_FALSE(out.next);
}

TEST_F(FlowTest, FallthroughRunsTheNextClauseBodyOrLeavesAChosenDefault) {
  auto c0 = ast::MakeNode<ast::ClauseCase>(), c1 = ast::MakeNode<ast::ClauseCase>();
  sw->Cases = std::vector<ast::Ref<ast::ClauseCase>>{c0, c1};
  auto switchItem = Item(sw, nullptr);
  // `Index` names the clause to run next. With two cases, taking c1 at index 1 uses up the list,
  // so the switch moves to phase 2 and its index goes back to 0.
  switchItem->Index = 1;  // c0 runs; c1 is next
  auto clause = Item(c0, switchItem);
  HandlerResult r = handlePathFlowFallthrough(e, *path, Item(Block({}), clause));
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.next, clause);
  EXPECT_EQ(clause->Node, c1);
  EXPECT_EQ(clause->Phase, 3u);
  EXPECT_EQ(switchItem->Phase, 2u);  // no clause left
  EXPECT_EQ(switchItem->Index, 0);

  // The same clause item now stands for c1 and nothing follows it, so this fallthrough turns into
  // a break aimed at the switch.
  HandlerResult leave = handlePathFlowFallthrough(e, *path, Item(Block({}), clause));
  EXPECT_EQ(leave.flow, flowKindBreaking);
  EXPECT_EQ(leave.next, switchItem);

  auto orphan = Item(ast::MakeNode<ast::ClauseCase>(), nullptr);
  EXPECT_TRUE(ContainsError(handlePathFlowFallthrough(e, *path, orphan).err, ErrUnsupportedNode));
}

TEST_F(FlowTest, ThrowIsDeferredByAnyTryAndLeavesThePastTheTop) {
  // This try has no finally, which a return would pass by, yet a throw stops at it.
  auto tryItem = Item(ast::MakeNode<ast::Try>(), nullptr);
  HandlerResult caught = handlePathFlowThrowing(e, *path, Item(Block({}), tryItem));
  EXPECT_EQ(caught.next, tryItem);
  EXPECT_EQ(path->DeferredFlows().back(), flowKindThrowing);

  HandlerResult out = handlePathFlowThrowing(e, *path, Item(Block({}), nullptr));
  EXPECT_EQ(out.flow, flowKindThrowing);
  EXPECT_FALSE(out.next);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
