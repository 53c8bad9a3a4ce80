/*
 * Lowers path counts step by step and checks three things: whether the node has become
 * unreachable, which syntax nodes are newly listed, and what count remains further down. The
 * fixture holds an if without an else behind an addition, so that both branches start with two
 * paths. Counts persist in the graph, so the order of the calls within a test matters. Other tests
 * cover refused requests and the bodies of switch clauses.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ast/flow/control_flow_graph.h"
#include "model/ast/flow/flow_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::flow {
namespace {

using namespace testing;

// Gives the cause inside an internal error, or null for any other error and for success, so a call
// that wrongly succeeds cannot match an expected cause.
Error Wrapped(const Error& err) {
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  return ie ? ie->Err : nullptr;
}

// Compares addresses, so another node with the same name does not count as found.
bool Holds(const std::vector<Ref<Node>>& list, const Ref<Node>& n) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<Node>& x) { return x.raw() == n.raw(); });
}

// { a + b; if c { inBody }; after }
struct IfAfterAddition : ::testing::Test {
  void SetUp() override {
    ifs = If(Id("c"), body);
    root = Blk({Bin("+", Id("a"), Id("b")), ifs, after});
    r = ConstructControlFlowGraph(scope, root, Fn("f", root), DynamicAnalysisMode);
    ASSERT_EQ(r.err, nullptr);
  }
  ControlNode* of(const Ref<Node>& n) { return r.graph->ControlNodeOfNode(n.raw()); }

  Scope scope = Scope::NewScope();
  // Must be declared before `body`, whose initializer uses it; members are initialized in the
  // order of their declaration.
  Ref<Identifier> inBody = Id("inBody");
  Ref<StatementBlock> body = Blk({inBody});
  Ref<Identifier> after = Id("after");
  Ref<StatementIf> ifs;
  Ref<StatementBlock> root;
  ControlFlowGraphResult r;
};

TEST_F(IfAfterAddition, Counts) {
  EXPECT_EQ(of(ifs)->DistinctPaths, 2);
  EXPECT_EQ(of(body)->DistinctPaths, 2);
  // Two paths come out of the body and two skip it through the missing else.
  EXPECT_EQ(of(after)->DistinctPaths, 4);
}

TEST_F(IfAfterAddition, TheBodyAndTheMissingElse) {
  // Two paths reach the body: the first decrement leaves one.
  auto d1 = r.graph->DecrementReachability(body, ifs);
  ASSERT_EQ(d1.err, nullptr);
  EXPECT_FALSE(d1.isUnreachable);
  EXPECT_TRUE(d1.unreachable.empty());
  // Takes the body from 1 to 0, so the body and its content are listed. The node after the if has
  // lost one path per call, going from 4 to 2.
  auto d2 = r.graph->DecrementReachability(body, ifs);
  ASSERT_EQ(d2.err, nullptr);
  EXPECT_TRUE(d2.isUnreachable);
  EXPECT_TRUE(Holds(d2.unreachable, body));
  EXPECT_TRUE(Holds(d2.unreachable, inBody));
  EXPECT_FALSE(Holds(d2.unreachable, after));
  EXPECT_EQ(of(after)->ReachablePaths, 2);  // the missing else still leads there
  EXPECT_EQ(of(after)->DistinctPaths, 4);

  // Once at 0: true, nothing listed, nothing changed.
  auto d3 = r.graph->DecrementReachability(body, ifs);
  ASSERT_EQ(d3.err, nullptr);
  EXPECT_TRUE(d3.isUnreachable);
  EXPECT_TRUE(d3.unreachable.empty());

  // The missing else lowers the node after the if statement, not the if node.
  auto e1 = r.graph->DecrementReachability(nullptr, ifs);
  ASSERT_EQ(e1.err, nullptr);
  EXPECT_FALSE(e1.isUnreachable);
  // The if keeps both of its paths, since only the branch that skips the body is ruled out; the
  // node behind it drops from 2 to 1.
  EXPECT_EQ(of(ifs)->ReachablePaths, 2);
  EXPECT_EQ(of(after)->ReachablePaths, 1);
  auto e2 = r.graph->DecrementReachability(nullptr, ifs);
  ASSERT_EQ(e2.err, nullptr);
  EXPECT_TRUE(e2.isUnreachable);
  EXPECT_TRUE(Holds(e2.unreachable, after));
}

TEST(Reachability, Failures) {
  auto scope = Scope::NewScope();
  auto withElse = If(Id("c"), Blk(), Blk());
  auto body = Blk({withElse});
  auto r = ConstructControlFlowGraph(scope, body, Fn("f", body), DynamicAnalysisMode);
  ASSERT_EQ(r.err, nullptr);
  // With an else present there is no direct branch from the if to what follows, so a null node
  // cannot be resolved.
  EXPECT_EQ(Wrapped(r.graph->DecrementReachability(nullptr, withElse).err), ErrMalformedData);
  EXPECT_EQ(Wrapped(r.graph->DecrementReachability(Id("stranger"), nullptr).err), ErrMalformedData);
  auto clause = Case({Lit("1")}, Blk());
  // This clause is not part of the graph either, but its kind check comes first and decides the
  // error.
  EXPECT_EQ(Wrapped(r.graph->DecrementReachability(Id("x"), clause).err), ErrUnsupportedASTNode);
  EXPECT_EQ(Wrapped(r.graph->DecrementReachability(nullptr, clause).err), ErrUnsupportedASTNode);

  auto s = ConstructControlFlowGraph(scope, body, nullptr, StaticAnalysisMode);
  ASSERT_EQ(s.err, nullptr);
  // The nodes exist in this tree, yet static mode refuses both the direct route and the one for a
  // missing else before any lookup.
  EXPECT_EQ(Wrapped(s.graph->DecrementReachability(withElse->Body, withElse).err), ErrInvalidOperation);
  EXPECT_EQ(Wrapped(s.graph->DecrementReachability(nullptr, withElse).err), ErrInvalidOperation);
}

TEST(Reachability, SwitchCaseBodies) {
  // switch x { case 1, 2: { one } case 3: { three } }; after
  auto scope = Scope::NewScope();
  auto one = Blk({Id("one")});
  auto three = Blk({Id("three")});
  auto c1 = Case({Lit("1"), Lit("2")}, one);
  auto c3 = Case({Lit("3")}, three);
  auto after = Id("after");
  auto body = Blk({Switch(Id("x"), {c1, c3}), after});
  auto r = ConstructControlFlowGraph(scope, body, Fn("f", body), DynamicAnalysisMode);
  ASSERT_EQ(r.err, nullptr);
  ControlNode* afterNode = r.graph->ControlNodeOfNode(after.raw());
  EXPECT_EQ(afterNode->DistinctPaths, 4);  // two values into one, one into three, no match
  // The clause has a single value, so one path enters its body and one call is enough to reach 0.
  // The same path is taken off the node after the switch, from 4 to 3.
  auto d = r.graph->DecrementReachability(three, c3);
  ASSERT_EQ(d.err, nullptr);
  EXPECT_TRUE(d.isUnreachable);
  EXPECT_TRUE(Holds(d.unreachable, three));
  EXPECT_EQ(afterNode->ReachablePaths, 3);
}

}  // namespace
}  // namespace kelvatrix::model::ast::flow
