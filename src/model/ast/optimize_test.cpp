/*
 * Tests constant folding on small hand-built trees, most of them without a scope. Helpers build
 * the expressions and turn results into text, so that a test compares a literal's value and the
 * joined problem messages. The cases cover the three outcomes of a pass: a replaced root, the same
 * root changed below, and null when nothing folds. They also fix wrapping arithmetic, the order of
 * the findings and what remains after an error. Folding changes trees in place, so each tree is
 * built fresh for one pass.
 */
#include "model/ast/optimize.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using testing::Lit;
using testing::Messages;

Ref<ExpressionBinary> Bin(const std::string& op, Ref<Expression> x, Ref<Expression> y) {
  return MakeNode<ExpressionBinary>(op, std::move(x), std::move(y));
}
Ref<ExpressionUnary> Un(const std::string& op, Ref<Expression> x) { return MakeNode<ExpressionUnary>(op, std::move(x)); }

// Gives a wrong kind of node and a null result texts of their own, so a failed comparison shows
// which of the two came back instead of crashing.
std::string LiteralText(const Ref<Node>& n) {
  auto l = As<Literal>(n);
  return l ? l->Value : (n ? "not a literal: " + n->String() : "<nil>");
}

// A function whose body holds `e` as its one statement, and the statement's slot.
Ref<Function> FunctionOf(const Ref<Statement>& s) {
  auto f = MakeNode<Function>();
  f->Name = "f";
  f->Body = MakeNode<StatementBlock>(List<Ref<Statement>>{{s}});
  return f;
}
// Reads the slot anew from the tree. Folding puts another node there, so a reference taken before
// the pass would still point to the old statement.
Ref<Statement> OnlyStatement(const Ref<Function>& f) { return (*f->Body->List)[0]; }

TEST(Optimize, FoldsInsideAFunctionInPlace) {
  // The return statement is not itself replaced, only its operand, so ret can be used after the
  // pass to reach the folded 5.
  auto ret = MakeNode<StatementReturn>(List<Ref<Expression>>{{Bin("+", Lit(TypeInteger32, "2"), Lit(TypeInteger32, "3"))}});
  auto f = FunctionOf(ret);
  Folding r = Optimize(nullptr, f);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.node.raw(), f.raw());  // the root itself, changed in place
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(LiteralText((*ret->Returns)[0]), "5");
}

TEST(Optimize, AFoldedRootIsReturnedForTheCallerToStore) {
  auto e = Bin("*", Lit(TypeInteger32, "6"), Lit(TypeInteger32, "7"));
  Folding r = Optimize(nullptr, e);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(LiteralText(r.node), "42");

  // Evaluate runs the same tree folding but hands the new root back as an expression: 6 - 7 gives
  // the literal -1.
  Evaluation v = Evaluate(nullptr, Bin("-", Lit(TypeInteger32, "6"), Lit(TypeInteger32, "7")));
  ASSERT_EQ(v.err, nullptr);
  EXPECT_EQ(LiteralText(v.result), "-1");
}

TEST(Optimize, NothingFoldableGivesNull) {
  // An assignment between two variables has no constant operand, so neither the root nor anything
  // below it changes and the node stays null.
  auto f = FunctionOf(Bin("=", MakeNode<Identifier>("x"), MakeNode<Identifier>("y")));
  Folding r = Optimize(nullptr, f);
  EXPECT_EQ(r.err, nullptr);
  EXPECT_EQ(r.node, nullptr);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(Evaluate(nullptr, MakeNode<Identifier>("x")).result, nullptr);
  EXPECT_EQ(OptimizeNode(nullptr, nullptr).node, nullptr);
  // Not Evaluable: not folded even though its operand is constant.
  EXPECT_EQ(OptimizeNode(nullptr, MakeNode<StatementReturn>()).node, nullptr);
}

TEST(Optimize, NestedConstantsFoldInOnePass) {
  // (2 * 3) + 4: the product folds first, then the sum with its literal in place.
  auto e = Bin("+", Bin("*", Lit(TypeInteger32, "2"), Lit(TypeInteger32, "3")), Lit(TypeInteger32, "4"));
  // The function is the root here, so the sum is a child and its literal is stored in the body.
  // The root comes back as the sign that something below it changed.
  auto f = FunctionOf(e);
  Folding r = Optimize(nullptr, f);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.node.raw(), f.raw());
  EXPECT_EQ(LiteralText(OnlyStatement(f)), "10");
}

TEST(Optimize, AVariableOperandStaysButConstantsBelowFold) {
  // x + (1 + 2): the sum with x stays, its constant operand folds.
  auto inner = Bin("+", Lit(TypeInteger32, "1"), Lit(TypeInteger32, "2"));
  auto e = Bin("+", MakeNode<Identifier>("x"), inner);
  Folding r = Optimize(nullptr, e);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.node.raw(), e.raw());
  // Read through e->Y, since inner is the replaced sum and no longer part of the tree.
  EXPECT_EQ(LiteralText(e->Y), "3");
  EXPECT_EQ(As<Identifier>(e->X)->Name, "x");
}

// Folding findings are collected over the whole tree, children before parents, and
// an overflowing fold still replaces the expression.
TEST(Optimize, CollectsProblemsInFoldingOrder) {
  // 100 + 100 is 200, above the int8 maximum of 127, and wraps to 200 - 256 = -56.
  auto overflow = Bin("+", Lit(TypeInteger8, "100"), Lit(TypeInteger8, "100"));
  // Negating -128 gives 128, which int8 cannot hold, so the value wraps back to -128.
  auto negation = Un("-", Lit(TypeInteger8, "-128"));
  // The zero divisor alone is enough for the finding; the dividend need not be constant.
  auto byZero = Bin("/", MakeNode<Identifier>("x"), Lit(TypeInteger32, "0"));
  auto block = MakeNode<StatementBlock>(List<Ref<Statement>>{{overflow, negation, byZero}});
  Folding r = Optimize(nullptr, block);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(Messages(r.problems), "overflow of addition; overflow of negation; divide by zero");
  EXPECT_EQ(LiteralText((*block->List)[0]), "-56");
  EXPECT_EQ(LiteralText((*block->List)[1]), "-128");
  // A division by zero is a finding, not a fold: the expression stays.
  EXPECT_EQ((*block->List)[2].raw(), byZero.raw());
  for (const auto& p : r.problems) EXPECT_EQ(AsProblem(p)->Severity, ProblemSeverityCritical);
}

struct FoldCase {
  std::string name;
  Ref<Expression> expression;
  std::string want;      // the folded literal's text; "" when nothing folds
  std::string problems;  // the messages
};

// Each case checks the folded text and the messages together. Division drops the fraction, so -7 /
// 2 gives -3 and not -4. Sums and products wrap at the width of the type: 200 + 100 in uint8 is
// 300 - 256 = 44. In the nested case 16 * 16 = 256 wraps to 0 in int8, and 0 + 1 then folds to 1
// without a second finding.
TEST(Optimize, FoldingTable) {
  // Divided by -1 this would be 2147483648, one above the int32 maximum, so the quotient wraps to
  // the dividend.
  auto i32min = Lit(TypeInteger32, "-2147483648");
  std::vector<FoldCase> cases = {
      {"int8 overflow", Bin("+", Lit(TypeInteger8, "100"), Lit(TypeInteger8, "100")), "-56", "overflow of addition"},
      {"uint8 overflow", Bin("+", Lit(TypeIntegerUnsigned8, "200"), Lit(TypeIntegerUnsigned8, "100")), "44",
       "overflow of addition"},
      {"toward zero", Bin("/", Lit(TypeInteger32, "-7"), Lit(TypeInteger32, "2")), "-3", ""},
      {"toward zero negative divisor", Bin("/", Lit(TypeInteger32, "7"), Lit(TypeInteger32, "-2")), "-3", ""},
      {"both negative", Bin("/", Lit(TypeInteger32, "-7"), Lit(TypeInteger32, "-2")), "3", ""},
      {"smallest by -1", Bin("/", i32min, Lit(TypeInteger32, "-1")), "-2147483648", "overflow of division"},
      {"smallest int64 by -1", Bin("/", Lit(TypeInteger64, "-9223372036854775808"), Lit(TypeInteger64, "-1")),
       "-9223372036854775808", "overflow of division"},
      {"int64 product", Bin("*", Lit(TypeInteger64, "9223372036854775807"), Lit(TypeInteger64, "2")), "-2",
       "overflow of multiplication"},
      {"literal by zero", Bin("/", Lit(TypeInteger32, "1"), Lit(TypeInteger32, "0")), "", "divide by zero"},
      {"uint64 complement", Un("~", Lit(TypeIntegerUnsigned64, "5")), "18446744073709551610", ""},
      {"uint8 complement", Un("~", Lit(TypeIntegerUnsigned8, "5")), "250", ""},
      {"signed complement", Un("~", Lit(TypeInteger32, "5")), "-6", ""},
      {"nested overflow then fold", Bin("+", Bin("*", Lit(TypeInteger8, "16"), Lit(TypeInteger8, "16")),
                                        Lit(TypeInteger8, "1")),
       "1", "overflow of multiplication"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folding r = Optimize(nullptr, c.expression);
    ASSERT_EQ(r.err, nullptr);
    // For a case that folds nothing both sides are empty and this line proves nothing; the null
    // check below does the work.
    EXPECT_EQ(c.want.empty() ? "" : LiteralText(r.node), c.want);
    if (c.want.empty()) {
      EXPECT_EQ(r.node, nullptr);
    }
    EXPECT_EQ(Messages(r.problems), c.problems);
  }
}

TEST(Optimize, LiteralCastsWrapWithAWarning) {
  // 300 does not fit int8 and wraps to 300 - 256 = 44. Unlike overflowing arithmetic, which is
  // critical, this is reported as a warning.
  auto cast = MakeNode<ExpressionCast>(Lit(TypeInteger32, "300"), TypeInteger8);
  Folding r = Optimize(nullptr, cast);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(LiteralText(r.node), "44");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(AsProblem(r.problems[0])->MessageText(), "overflow of cast");
  EXPECT_EQ(AsProblem(r.problems[0])->Severity, ProblemSeverityWarning);
}

TEST(Optimize, ErrorsEndThePassWithTheProblemsSoFar) {
  // An unreadable literal text is an error of the node's folding.
  auto overflow = Bin("+", Lit(TypeInteger8, "100"), Lit(TypeInteger8, "100"));
  auto broken = Bin("+", Lit(TypeInteger32, "x1"), Lit(TypeInteger32, "1"));
  // The order matters: the overflow has to be folded before the broken literal ends the pass, or
  // there would be no earlier finding and replacement to check.
  auto block = MakeNode<StatementBlock>(List<Ref<Statement>>{{overflow, broken}});
  Folding r = Optimize(nullptr, block);
  EXPECT_NE(r.err, nullptr);
  // A null node together with an error does not mean an unchanged tree, so callers have to look at
  // the error first.
  EXPECT_EQ(r.node, nullptr);
  EXPECT_EQ(Messages(r.problems), "overflow of addition");
  // What was folded before the error stays folded.
  EXPECT_EQ(LiteralText((*block->List)[0]), "-56");
}

}  // namespace
}  // namespace kelvatrix::model::ast
