/*
 * Pins down what equality of Java syntax trees means: kind, text, flags, children and their order
 * decide, while positions, comments and decorations do not. Small helpers build fresh nodes for
 * each comparison, so equal results cannot come from comparing a node with itself, except where a
 * shared part is reused on purpose.
 */
#include <string>

#include <gtest/gtest.h>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {
namespace {

Ref<NameExpr> Var(const std::string& name) { return MakeNode<NameExpr>(MakeNode<SimpleName>(name)); }

Ref<ClassOrInterfaceType> Class(const std::string& name) {
  auto t = MakeNode<ClassOrInterfaceType>();
  t->Name = MakeNode<SimpleName>(name);
  return t;
}

// if (a) return; else return x; placed at `line`, with its own comment and decorations.
Ref<IfStmt> Sample(int64_t line, bool withElse) {
  auto s = MakeNode<IfStmt>(Var("a"), MakeNode<ReturnStmt>(), withElse ? MakeNode<ReturnStmt>(Var("x")) : nullptr);
  s->Range = std::make_shared<Range>(Range{line, 1, line + 2, 9});
  s->Comment = MakeNode<LineComment>("line " + std::to_string(line));
  s->NodeDecorations()->Before = line % 3;
  return s;
}

TEST(JavaEquals, IgnoresPositionsCommentsAndDecorations) {
  EXPECT_TRUE(Equals(Sample(1, true), Sample(40, true)));
  EXPECT_FALSE(Equals(Sample(1, true), Sample(1, false)));
  EXPECT_TRUE(Equals(Sample(1, false), Sample(7, false)));
  EXPECT_TRUE(Equals(MakeNode<NullLiteralExpr>(), MakeNode<NullLiteralExpr>()));
  // An absent child against a present one must make the nodes unequal.
  EXPECT_FALSE(Equals(MakeNode<ReturnStmt>(), MakeNode<ReturnStmt>(Var("x"))));
}

TEST(JavaEquals, KindsAndAbsenceDecide) {
  EXPECT_TRUE(Equals(Ref<Node>(), Ref<Node>()));
  // Covers null on either side: two nulls are equal, a null and a node are not, and the member
  // form accepts a null argument.
  EXPECT_FALSE(Equals(Ref<Node>(), Ref<Node>(Var("a"))));
  EXPECT_FALSE(Var("a")->Equals(nullptr));
  // Both nodes spell the same text, so only their kinds can tell them apart; the two pairs below
  // work the same way.
  EXPECT_FALSE(Equals(Var("a"), MakeNode<Name>(nullptr, "a")));
  EXPECT_FALSE(Equals(MakeNode<BlockComment>("c"), MakeNode<JavadocComment>("c")));
  EXPECT_FALSE(Equals(MakeNode<UnknownType>(), MakeNode<VarType>()));
}

TEST(JavaEquals, LiteralsAndNamesCompareAsWritten) {
  // Both literals mean 31 and the next pair the same double, yet the spelling decides because
  // literals are kept as source text.
  EXPECT_FALSE(Equals(MakeNode<IntegerLiteralExpr>("31"), MakeNode<IntegerLiteralExpr>("0x1F")));
  EXPECT_FALSE(Equals(MakeNode<DoubleLiteralExpr>("1.0"), MakeNode<DoubleLiteralExpr>("1.0d")));
  EXPECT_FALSE(Equals(MakeNode<BooleanLiteralExpr>(true), MakeNode<BooleanLiteralExpr>(false)));
  auto qualified = MakeNode<Name>(MakeNode<Name>(nullptr, "a"), "B");
  EXPECT_FALSE(Equals(qualified, MakeNode<Name>(nullptr, "B")));
  EXPECT_TRUE(Equals(qualified, MakeNode<Name>(MakeNode<Name>(nullptr, "a"), "B")));
  // Both imports share the same name node, which leaves one boolean as the only difference.
  auto plain = MakeNode<ImportDeclaration>(qualified, false, false);
  EXPECT_FALSE(Equals(plain, MakeNode<ImportDeclaration>(qualified, true, false)));
}

TEST(JavaEquals, ListsCompareInOrderAndAbsentEqualsEmpty) {
  auto raw = Class("List");
  auto empty = Class("List");
  // Makes the list present but empty, to be compared with one that was never set.
  empty->TypeArguments.emplace();
  EXPECT_TRUE(Equals(raw, empty));
  auto one = Class("List");
  one->TypeArguments = std::vector<Ref<Type>>{Class("String")};
  EXPECT_FALSE(Equals(empty, one));

  // Varies one part at a time: the calls below differ in nothing, then in argument order, then in
  // scope.
  auto call = [](Ref<Expression> scope, Ref<Expression> x, Ref<Expression> y) {
    return MakeNode<MethodCallExpr>(scope, List<Ref<Type>>(), MakeNode<SimpleName>("f"),
                                    List<Ref<Expression>>{{x, y}});
  };
  EXPECT_TRUE(Equals(call(nullptr, Var("x"), Var("y")), call(nullptr, Var("x"), Var("y"))));
  EXPECT_FALSE(Equals(call(nullptr, Var("x"), Var("y")), call(nullptr, Var("y"), Var("x"))));
  EXPECT_FALSE(Equals(call(nullptr, Var("x"), Var("y")), call(Var("o"), Var("x"), Var("y"))));
}

TEST(JavaEquals, TextEnumerationsCompareBytes) {
  ModifierKeyword final(ModifierKeywordFinal);
  EXPECT_TRUE(final.Equals(ModifierKeyword("final")));
  // Case matters, as the keyword is compared byte for byte.
  EXPECT_FALSE(final.Equals(ModifierKeyword("Final")));
  EXPECT_FALSE(Equals(MakeNode<Modifier>(ModifierKeywordFinal), MakeNode<Modifier>(ModifierKeywordStatic)));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
