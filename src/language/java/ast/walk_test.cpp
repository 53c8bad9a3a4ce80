/*
 * Checks the Walk of the Java syntax tree in pre-order and post-order: which nodes are visited and
 * in what order, how an answer of false or an error changes the walk, and what happens on very
 * deep trees. Most trees are built by hand from MakeNode, so no parser is involved. A visitor
 * answers with a flag and an error; an empty answer lets the walk go on into the children.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {
namespace {

// Gives two nodes, a NameExpr around a SimpleName, which the visit counts in the tests below
// depend on.
Ref<NameExpr> Var(const std::string& name) { return MakeNode<NameExpr>(MakeNode<SimpleName>(name)); }

// "Kind" or "Kind id" for every visited node.
std::vector<std::string> Trace(Node& root, bool postOrder) {
  std::vector<std::string> seen;
  Error err = root.Walk(postOrder, [&](Node& n) -> VisitAnswer {
    std::string s(NodeKindName(n.KindOf()));
    // Only a SimpleName adds its text, so in a trace `a` and `b` can be told apart while other
    // nodes show just their kind.
    if (auto* id = dynamic_cast<SimpleName*>(&n)) s += " " + id->Identifier;
    seen.push_back(s);
    return {};
  });
  EXPECT_EQ(err, nullptr);
  return seen;
}

TEST(JavaWalk, VisitsPreAndPostOrder) {
  auto sum = MakeNode<BinaryExpr>(Var("a"), Var("b"), BinaryExprOperatorPlus);
  EXPECT_EQ(Trace(*sum, false), (std::vector<std::string>{"BinaryExpr", "NameExpr", "SimpleName a", "NameExpr",
                                                          "SimpleName b"}));
  EXPECT_EQ(Trace(*sum, true), (std::vector<std::string>{"SimpleName a", "NameExpr", "SimpleName b", "NameExpr",
                                                         "BinaryExpr"}));
}

TEST(JavaWalk, ForwardFalseSkipsChildrenInPreOrderOnly) {
  auto sum = MakeNode<BinaryExpr>(Var("a"), Var("b"), BinaryExprOperatorPlus);
  for (bool postOrder : {false, true}) {
    int visits = 0;
    Error err = sum->Walk(postOrder, [&](Node&) -> VisitAnswer {
      ++visits;
      return {false, nullptr};
    });
    EXPECT_EQ(err, nullptr);
    // In post-order the children have been visited before their parent can answer, so all five
    // nodes are seen: the sum and two for each variable. In pre-order the sum answers first and
    // ends it at one.
    EXPECT_EQ(visits, postOrder ? 5 : 1);
  }
}

TEST(JavaWalk, FirstErrorEndsTheWalkUnchanged) {
  auto call = MakeNode<MethodCallExpr>(Var("o"), List<Ref<Type>>{{MakeNode<VarType>()}}, MakeNode<SimpleName>("m"),
                                       List<Ref<Expression>>{{Var("x"), Var("y")}});
  const Error stop = NewError("stop");
  for (bool postOrder : {false, true}) {
    std::vector<std::string> seen;
    Error err = call->Walk(postOrder, [&](Node& n) -> VisitAnswer {
      auto* id = dynamic_cast<SimpleName*>(&n);
      if (id) seen.push_back(id->Identifier);
      // The name is recorded before the error is returned, so "x" is the last entry in both
      // orders.
      if (id && id->Identifier == "x") return {true, stop};
      return {};
    });
    EXPECT_EQ(err, stop);
    // The scope, the type arguments and the name come before the arguments; y is never reached.
    EXPECT_EQ(seen, (std::vector<std::string>{"o", "m", "x"}));
  }
}

TEST(JavaWalk, SharedEmptyLineIsVisitedOncePerPlace) {
  auto block = MakeNode<BlockStmt>(List<Ref<Statement>>{{EmptyLineStatement(), MakeNode<LineComment>(" c"),
                                                         EmptyLineStatement()}});
  // Both empty lines show up in full, each as an ExpressionStmt with its NewLine; the walk does
  // not leave out a repeated statement.
  EXPECT_EQ(Trace(*block, false), (std::vector<std::string>{"BlockStmt", "ExpressionStmt", "NewLine", "LineComment",
                                                            "ExpressionStmt", "NewLine"}));
  auto newLine = MakeNode<NewLine>();
  EXPECT_EQ(Trace(*newLine, false).size(), 1u);
  EXPECT_EQ(Trace(*newLine, true).size(), 1u);
}

TEST(JavaWalk, SkipsAbsentChildrenAndComments) {
  auto ret = MakeNode<ReturnStmt>();
  // Attached and orphan comments hang on the node but are not walked. A comment is visited only
  // when it is itself an element of a list, as the LineComment in the block above is.
  ret->Comment = MakeNode<LineComment>("attached");
  ret->OrphanComments = std::vector<Ref<ast::Comment>>{MakeNode<BlockComment>("orphan")};
  EXPECT_EQ(Trace(*ret, false), std::vector<std::string>{"ReturnStmt"});
  // Absent elements of lists (which well-formed trees never hold) are skipped too.
  auto block = MakeNode<BlockStmt>(List<Ref<Statement>>{{nullptr, ret, nullptr}});
  EXPECT_EQ(Trace(*block, true), (std::vector<std::string>{"ReturnStmt", "BlockStmt"}));
  auto unit = MakeNode<CompilationUnit>();
  EXPECT_EQ(Trace(*unit, false), std::vector<std::string>{"CompilationUnit"});
}

// a + null + null ... nested `depth` levels to the left.
Ref<Expression> Chain(int depth) {
  Ref<Expression> e = Var("a");
  for (int i = 0; i < depth; ++i) e = MakeNode<BinaryExpr>(std::move(e), MakeNode<NullLiteralExpr>(), BinaryExprOperatorPlus);
  return e;
}

// Walk accepts 2,000 levels but answers 100,000 with an error in either order. Equals and the
// release of the tree have no such limit and must cope with the full depth.
TEST(JavaWalk, DeepTreesGiveAnErrorAndFreeWithoutRecursion) {
  auto count = [](Node& root) {
    int visits = 0;
    Error err = root.Walk(false, [&](Node&) -> VisitAnswer {
      ++visits;
      return {};
    });
    return std::make_pair(visits, err);
  };
  auto [visits, err] = count(*Chain(2000));
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(visits, 2000 * 2 + 2);

  Ref<Expression> deep = Chain(100000);
  for (bool postOrder : {false, true}) {
    Error e = deep->Walk(postOrder, [](Node&) -> VisitAnswer { return {}; });
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->Text().find("nested too deeply"), std::string::npos) << e->Text();
  }
  Ref<Expression> other = Chain(100000);
  // The chains differ nowhere yet, so a true result needs a comparison down to the innermost leaf.
  EXPECT_TRUE(Equals(deep, other));
  Node* innermost = other.raw();
  while (auto* b = dynamic_cast<BinaryExpr*>(innermost)) innermost = b->Left.raw();
  // The cast holds because Chain starts from Var, which makes the leftmost leaf a NameExpr.
  // Changing only that leaf proves that Equals reaches the bottom.
  static_cast<NameExpr*>(innermost)->Name->Identifier = "b";
  EXPECT_FALSE(Equals(deep, other));
  deep = nullptr;  // must not overflow the stack
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
