/*
 * Checks that replacing children reaches the same nodes in the same order as walking does, and
 * that it leaves tree and scope consistent. Two tests run over every node kind, using samples
 * filled with labelled leaves, and compare the labels read by a walk before and after the
 * replacement. The other two build small trees by hand to fix the callback order, the family rules
 * and the descent after a replacement. The leaves object has to outlive the sample's construction
 * and all label lookups, since labels are kept by node address.
 */
#include <gtest/gtest.h>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/sample_scope.h"
#include "model/ast/test_leaves.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

// The labels of a sample's children, in walk order (hooks of leaves aside).
std::vector<std::string> ChildLabels(Node& sample, testing::Leaves& leaves) {
  std::vector<std::string> out;
  // A null scope makes the walk visit children without opening any levels, so reading labels
  // cannot disturb the scope under test.
  EXPECT_EQ(sample.Walk(nullptr, false,
                        [&](Scope*, Node& n) {
                          if (&n != &sample) out.push_back(leaves.Label(n));
                          return WalkAnswer{};
                        }),
            nullptr);
  return out;
}

TEST(SwapTest, ReplacesEveryChildOfEveryNodeType) {
  for (int k = 0; k < kNodeKindCount; ++k) {
    // Relies on the node kinds being numbered from zero without gaps, so a new kind is covered as
    // soon as the count includes it.
    auto kind = static_cast<NodeKind>(k);
    for (bool post : {false, true}) {
      testing::Leaves leaves;
      Ref<Node> sample = NewSample(kind, leaves.Maker());
      auto before = ChildLabels(*sample, leaves);
      Scope scope = testing::SampleScope();
      std::vector<std::string> handed;
      Error err = sample->Swap(&scope, post, [&](Scope*, Node& child) {
        handed.push_back(leaves.Label(child));
        // The label of the old child is read before the new leaf is registered. Should a freed
        // leaf's address be used again, the new label overwrites the old entry, so lookups stay
        // right.
        return SwapAnswer{leaves.SameKind(child), nullptr};
      });
      ASSERT_EQ(err, nullptr) << NodeKindName(kind);
      // The callback sees what a walk sees, less the root; every child is replaced.
      EXPECT_EQ(handed, before) << NodeKindName(kind);
      auto after = ChildLabels(*sample, leaves);
      ASSERT_EQ(after.size(), before.size()) << NodeKindName(kind);
      // A leaf "x" must now read "new:x". An unchanged "x" would mean a skipped child, and
      // "new:new:x" one that was replaced twice.
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], "new:" + before[i]);
      // The traversal frame brings the level count back by itself, so the count alone would not
      // reveal a node that leaves a level open. That is why the recorded violations are looked at
      // too.
      EXPECT_EQ(scope.CurrentScopeLevel(), 1);
      EXPECT_TRUE(scope.Violations.empty());
    }
  }
}

TEST(SwapTest, RefusesAReplacementOfAnotherFamily) {
  for (int k = 0; k < kNodeKindCount; ++k) {
    auto kind = static_cast<NodeKind>(k);
    testing::Leaves leaves;
    Ref<Node> sample = NewSample(kind, leaves.Maker());
    auto before = ChildLabels(*sample, leaves);
    // Lets each child in turn be the one that gets a foreign node. One sample serves all rounds
    // because a refused replacement leaves it unchanged, which is checked at the end of each
    // round.
    for (std::size_t target = 0; target < before.size(); ++target) {
      std::size_t calls = 0;
      Ref<Node> wrong;
      Scope scope = testing::SampleScope();
      Error err = sample->Swap(&scope, true, [&](Scope*, Node& child) {
        // An empty answer keeps the child, so all children before the target pass untouched.
        if (calls++ != target) return SwapAnswer{};
        // A mock entry belongs to no family; for a mock entry's own slot a catch
        // clause is just as foreign.
        wrong = IsA<MockEntry>(child) ? Ref<Node>(MakeNode<Catch>()) : Ref<Node>(MakeNode<MockEntry>());
        return SwapAnswer{wrong, nullptr};
      });
      ASSERT_NE(err, nullptr) << NodeKindName(kind) << " child " << before[target];
      EXPECT_TRUE(ContainsError(err, ErrUnsupportedASTNode));
      // The refusal ends the traversal at once. With target 2, children 0 and 1 pass, child 2 is
      // refused, and the callback has run three times.
      EXPECT_EQ(calls, target + 1);
      EXPECT_EQ(ChildLabels(*sample, leaves), before);
      EXPECT_EQ(scope.CurrentScopeLevel(), 1);
      EXPECT_TRUE(scope.Violations.empty());
    }
  }
}

TEST(SwapTest, CallbackOrderAndFamilies) {
  auto a = MakeNode<Identifier>("a");
  auto b = MakeNode<Identifier>("b");
  auto tree = MakeNode<ExpressionBinary>("+", a, MakeNode<ExpressionUnary>("-", b));
  for (bool post : {false, true}) {
    std::vector<std::string> seen;
    ASSERT_EQ(tree->Swap(nullptr, post,
                         [&](Scope* s, Node& n) {
                           EXPECT_EQ(s, nullptr);
                           seen.push_back(n.String());
                           return SwapAnswer{};
                         }),
              nullptr);
    // The root "+" is not handed over in either order. For a + -(b), post-order gives the operand
    // b before its parent -(b), and pre-order the parent first.
    auto want = post ? std::vector<std::string>{"a", "b", "-(b)"} : std::vector<std::string>{"a", "-(b)", "b"};
    EXPECT_EQ(seen, want);
  }
  // A type reference is no generic type parameter, although both are types.
  auto fn = MakeNode<Function>();
  auto p = MakeNode<TypeGenericParameter>();
  p->Name = "T";
  fn->TypeParameters = std::vector<Ref<TypeGenericParameter>>{p};
  Error err = fn->Swap(nullptr, false, [](Scope*, Node&) { return SwapAnswer{MakeNode<TypeReference>("T"), nullptr}; });
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedASTNode));
  // Every expression is a statement.
  auto block = MakeNode<StatementBlock>(std::vector<Ref<Statement>>{MakeNode<StatementBranch>("break")});
  // The slot holds a statement and an identifier is one, so the "break" may be replaced by it.
  ASSERT_EQ(block->Swap(nullptr, false, [](Scope*, Node&) { return SwapAnswer{MakeNode<Identifier>("x"), nullptr}; }),
            nullptr);
  EXPECT_EQ(block->String(), "block([x])");
}

TEST(SwapTest, PreOrderDescendsIntoTheReplacedListElement) {
  auto inner = MakeNode<Identifier>("inner");
  auto old = MakeNode<ExpressionUnary>("-", inner);
  auto call = MakeNode<Call>(MakeNode<Identifier>("f"), std::nullopt, std::vector<Ref<Expression>>{old});
  std::vector<std::string> seen;
  ASSERT_EQ(call->Swap(nullptr, false,
                       [&](Scope*, Node& n) {
                         seen.push_back(n.String());
                         // Replaces the list element while the traversal is at it. The descent
                         // then continues into the old element, so "inner" is still seen and "y"
                         // is not, although the printed call holds the new node. A single field
                         // would continue into its replacement instead.
                         if (&n == old.get()) return SwapAnswer{MakeNode<ExpressionUnary>("!", MakeNode<Identifier>("y")), nullptr};
                         return SwapAnswer{};
                       }),
            nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"f", "-(inner)", "inner"}));
  EXPECT_EQ(call->String(), "call(f, [!(y)])");
}

}  // namespace
}  // namespace kelvatrix::model::ast
