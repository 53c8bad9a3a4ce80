/*
 * Checks which questions about a path can be answered from its declarations alone and which must
 * be passed on to the solver. Most tests build a path, declare versions on it whose values refer
 * to earlier ones, and then run a table of conditions or declarations through the folding
 * functions. Order matters: a version has to be declared before a condition can fold through it,
 * and a declaration under question has to stay off the path. One test compares script texts and
 * needs no path, and the last one follows a constraint marked false through pushes, pops and a
 * clone. No solver is started here, so the expected values are worked out by hand.
 */
#include "symbolicexecution/constant_conditions.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace ast = model::ast;

using ast::testing::Lit;
using testing::Bin;
using testing::Declare;

// A counter the path counted up is a constant; an input, an overflow, operands of two
// widths and values the script would convert are left to the solver.
TEST(ConstantConditions, FoldsWhatThePathFixedAndNothingElse) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i64 = ast::TypeInteger64;
  // The three versions form a chain, 0, then 0 + 1 = 1, then 1 + 1 = 2, so folding i_2 has to
  // follow two earlier declarations. The table relies on that 2: 2 < 3 is true, 2 < 2 is false,
  // and the negation of 2 == 2 is false.
  Declare(*path, "i_0", i64, Lit(i64, "0"));
  Declare(*path, "i_1", i64, Bin("+", testing::Var("i_0", i64), Lit(i64, "1")));
  Declare(*path, "i_2", i64, Bin("+", testing::Var("i_1", i64), Lit(i64, "1")));
  // A null value declares the version without fixing it, which is how these tests model an input.
  // A comparison with it has no answer, whichever side it stands on.
  Declare(*path, "x_0", i64, nullptr);
  // The largest signed 64-bit value. Adding 1 would give a negative number if it wrapped, and
  // "less than 0" would then fold to true; the table expects no answer instead.
  Declare(*path, "big_0", i64, Lit(i64, "9223372036854775807"));
  // The types disagree on purpose: a 32-bit version holding a 64-bit literal. Comparing it with a
  // 32-bit 5 looks obviously true, yet no answer is expected, because the value's type is not the
  // version's.
  Declare(*path, "narrow_0", ast::TypeInteger32, Lit(i64, "5"));
  auto i2 = testing::Var("i_2", i64);
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> condition;
    // Three outcomes are kept apart. An empty optional means "ask the solver" and must not be read
    // as false, which claims that the condition cannot hold on this path.
    std::optional<bool> want;
  } cases[] = {
      {"counter below the limit", Bin("<", i2, Lit(i64, "3")), true},
      {"counter at the limit", Bin("<", i2, Lit(i64, "2")), false},
      {"negated", ast::MakeNode<ast::ExpressionUnary>("!", Bin("==", i2, Lit(i64, "2"))), false},
      {"two literals", Bin(">=", Lit(i64, "4"), Lit(i64, "5")), false},
      {"boolean literal", ast::DefaultConstantTrue(), true},
      {"an input", Bin("<", testing::Var("x_0", i64), Lit(i64, "3")), std::nullopt},
      {"an input on one side", Bin("<", i2, testing::Var("x_0", i64)), std::nullopt},
      {"undeclared", Bin("<", testing::Var("y_0", i64), Lit(i64, "3")), std::nullopt},
      {"overflow on the way", Bin("<", Bin("+", testing::Var("big_0", i64), Lit(i64, "1")), Lit(i64, "0")), std::nullopt},
      {"two widths", Bin("==", Lit(ast::TypeInteger32, "1"), Lit(i64, "1")), std::nullopt},
      {"a value of another width than its variable", Bin("==", testing::Var("narrow_0", ast::TypeInteger32),
                                                           Lit(ast::TypeInteger32, "5")), std::nullopt},
      {"no boolean", Bin("+", i2, Lit(i64, "1")), std::nullopt},
      {"an unsigned value out of its range", Bin("<", Lit(ast::TypeIntegerUnsigned8, "-1"), Lit(ast::TypeIntegerUnsigned8, "0")),
       std::nullopt},
      {"an unsigned wrap on the way", Bin("<", Bin("-", Lit(ast::TypeIntegerUnsigned8, "0"), Lit(ast::TypeIntegerUnsigned8, "1")),
                                          Lit(ast::TypeIntegerUnsigned8, "0")),
       std::nullopt},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the streamed name
  // tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(ConstantCondition(*path, c.condition), c.want) << c.name;
}

// Products, truncated quotients and remainders of constants fold as Java and Go compute
// them (the remainder takes the dividend's sign); a zero divisor, a product out of range
// and the one quotient out of range are left to the solver.
TEST(ConstantConditions, FoldsProductsQuotientsAndRemaindersExactly) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i32 = ast::TypeInteger32;
  const auto& u8 = ast::TypeIntegerUnsigned8;
  // Literals are given as decimal text, so the smallest 32-bit value can be written directly,
  // without a C++ negation.
  auto n = [&](const std::string& v) { return Lit(i32, v); };
  // With 16 as the length, the load factor case computes 16 / 4 * 3 = 12 plus (16 rem 4) * 3 / 4 =
  // 0, which makes 12. One condition thus exercises quotient, remainder, product and sum together.
  Declare(*path, "length_0", i32, n("16"));
  auto length = testing::Var("length_0", i32);
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> condition;
    // The bounds are tight. -46341 * 46340 is -2147441940 and still fits 32 bits, while 46341 *
    // 46341 is 2147488281, past the maximum of 2147483647. The smallest value divided by -1 would
    // be 2147483648, one too many, so the quotient is left open, but its remainder is 0 and folds.
    std::optional<bool> want;
  } cases[] = {
      {"a load factor of a table length",
       Bin("==", Bin("+", Bin("*", Bin("/", length, n("4")), n("3")), Bin("/", Bin("*", Bin("rem", length, n("4")), n("3")), n("4"))), n("12")),
       true},
      {"a quotient truncated toward zero", Bin("==", Bin("/", n("-7"), n("2")), n("-3")), true},
      {"a remainder of the dividend's sign", Bin("==", Bin("rem", n("-7"), n("2")), n("-1")), true},
      {"a remainder of a negative divisor", Bin("==", Bin("rem", n("7"), n("-2")), n("1")), true},
      {"the smallest value's remainder by -1", Bin("==", Bin("rem", n("-2147483648"), n("-1")), n("0")), true},
      {"an unsigned remainder", Bin("==", Bin("rem", Lit(u8, "255"), Lit(u8, "7")), Lit(u8, "3")), true},
      {"a product", Bin("<", Bin("*", n("-46341"), n("46340")), n("0")), true},
      {"a division by zero", Bin("==", Bin("/", length, n("0")), n("0")), std::nullopt},
      {"a remainder by zero", Bin("==", Bin("rem", length, n("0")), n("0")), std::nullopt},
      {"a product out of range", Bin("<", Bin("*", n("46341"), n("46341")), n("0")), std::nullopt},
      {"the smallest value by -1", Bin("<", Bin("/", n("-2147483648"), n("-1")), n("0")), std::nullopt},
      {"an input", Bin("==", Bin("rem", testing::Var("x_0", i32), n("4")), n("0")), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstantCondition(*path, c.condition), c.want) << c.name;
}

// A script with only the definition of a new constant added stays satisfiable, and so
// does one whose added constraints on a copy hold of the constant copied; any other
// change, a constant the script had or one defined by itself is the solver's.
TEST(ConstantConditions, KnowsAScriptWithADefinitionAddedSatisfiable) {
  // The constraints that the script puts on p_0 because of its type. They allow two situations:
  // p_0 has no object and is nil, or it has one and T holds of it.
  const std::string typed = "(assert\n  (ite\n    (not (has-object p_0))\n    (= p_0 nil-pointer)\n    (T (* p_0))))\n";
  const std::string before = "(declare-const p_0 Pointer)\n" + typed + "(declare-const i_0 (_ BitVec 32))\n(check-sat)\n";
  // Puts the added text directly before the check, so all that stood in the script earlier stays
  // as it was. Each call works on a fresh copy of the base script, which keeps the cases
  // independent.
  auto insert = [&](const std::string& added) {
    std::string after = before;
    return after.insert(after.find("(check-sat)"), added);
  };
  // The same constraints with p_1 in place of p_0 throughout. When p_1 is defined as p_0 they
  // follow from what the script already says. When p_1 is a field read through p_0 they do not,
  // since nothing was asserted about that field, and the same text must then be refused.
  const std::string copyTyped = "(assert\n  (ite\n    (not (has-object p_1))\n    (= p_1 nil-pointer)\n    (T (* p_1))))\n";
  struct Case {
    const char* name;
    std::string after;
    // The constant the caller says is new. Adding a sound definition of i_2 while asking about i_1
    // is expected to be refused.
    std::string constant;
    // The refused cases are those where the addition could cost a model. (has-object p_1) rules
    // out a nil p_0, which the base script permits; i_1 = i_1 + 1 has no solution in bit vectors;
    // and i_0 = 1 narrows a constant that was free before.
    bool want;
  } cases[] = {
      {"a definition", insert("(declare-const i_1 (_ BitVec 32))\n(assert (= i_1 (bvadd i_0 #x00000001)))\n"), "i_1", true},
      {"a definition over lines", insert("(declare-const i_1 (_ BitVec 32))\n(assert\n  (=\n    i_1\n    i_0))\n"), "i_1", true},
      {"a copy with its type's constraints", insert("(declare-const p_1 Pointer)\n(assert (= p_1 p_0))\n" + copyTyped), "p_1", true},
      {"a field with its type's constraints",
       insert("(declare-const p_1 Pointer)\n(assert (= p_1 (f (* p_0))))\n" + copyTyped), "p_1", false},
      {"a copy with another constraint",
       insert("(declare-const p_1 Pointer)\n(assert (= p_1 p_0))\n(assert (has-object p_1))\n"), "p_1", false},
      {"a constant the script had", insert("(declare-const i_0 (_ BitVec 32))\n(assert (= i_0 #x00000001))\n"), "i_0", false},
      {"a definition by itself", insert("(declare-const i_1 (_ BitVec 32))\n(assert (= i_1 (bvadd i_1 #x00000001)))\n"), "i_1", false},
      {"a definition and a condition",
       insert("(declare-const i_1 (_ BitVec 32))\n(assert (= i_1 i_0))\n(assert (= i_0 #x00000001))\n"), "i_1", false},
      {"another constant's definition", insert("(declare-const i_2 (_ BitVec 32))\n(assert (= i_2 i_0))\n"), "i_1", false},
      {"a changed script", "(declare-const i_1 (_ BitVec 32))\n(assert (= i_1 i_0))\n(check-sat)\n", "i_1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AddsDefinitionOnly(before, c.after, c.constant), c.want) << c.name;
}

// Go's int is an alias of a 64-bit integer, its literals of the integer itself: a
// counter of an alias type folds as one of its type, one of an alias of another width
// does not.
TEST(ConstantConditions, ACounterOfAnAliasTypeFoldsAsOneOfItsType) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i64 = ast::TypeInteger64;
  auto alias = [](const std::string& name, const ast::Ref<ast::Type>& type) {
    auto a = ast::MakeNode<ast::TypeAlias>();
    a->Name = name;
    a->Type = type;
    return a;
  };
  // An alias is a type node of its own, distinct from the integer it names, so comparing the nodes
  // alone would not match the version's type with its literal's type. Folding has to look through
  // the alias.
  auto goInt = alias("int", i64);
  auto narrow = alias("short", ast::TypeInteger32);
  // The counter passes through a temporary, as a step often does: i_0 is 0, t_0 is 0 + 1, and i_1
  // copies t_0 and is therefore 1. The conditions below depend on it: 1 < 10 is true and 1 < 1 is
  // false.
  Declare(*path, "i_0", goInt, Lit(i64, "0"));
  Declare(*path, "t_0", goInt, Bin("+", testing::Var("i_0", goInt), Lit(i64, "1")));
  Declare(*path, "i_1", goInt, testing::Var("t_0", goInt));
  // The alias stands for a 32-bit integer but the literal has 64 bits, so looking through the
  // alias must not hide the difference in width.
  Declare(*path, "n_0", narrow, Lit(i64, "1"));
  auto i1 = testing::Var("i_1", goInt);
  EXPECT_EQ(ConstantCondition(*path, Bin("<", i1, Lit(i64, "10"))), true);
  EXPECT_EQ(ConstantCondition(*path, Bin("<", i1, Lit(i64, "1"))), false);
  // Both range guards of 1 + 1 hold, since 2 lies well inside 64 bits, and the conjunction has to
  // fold as well.
  EXPECT_EQ(ConstantCondition(*path, Bin("&&", Bin("add_s_no_of", i1, Lit(i64, "1")), Bin("add_s_no_uf", i1, Lit(i64, "1")))),
            true);
  EXPECT_EQ(ConstantCondition(*path, Bin("==", testing::Var("n_0", narrow), Lit(i64, "1"))), std::nullopt);
  // Assembled by hand and not added to the path, because the question is whether i_2 would be a
  // new version; declaring it first would change the answer. Name, type and value are parallel
  // lists with one entry here.
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{"i_2"};
  d->Type = std::vector<ast::Ref<ast::Type>>{goInt};
  d->Value = std::vector<ast::Ref<ast::Expression>>{Bin("+", i1, Lit(i64, "1"))};
  EXPECT_TRUE(DeclaresConstant(*path, d));
}

// The guards of a sum or difference hold exactly when its exact value lies in the
// operands' range; a guard of the other signedness or over an input is the solver's.
TEST(ConstantConditions, FoldsTheRangeGuardsOfSumsAndDifferences) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i8 = ast::TypeInteger8;
  const auto& u8 = ast::TypeIntegerUnsigned8;
  // r_0 is 0 and r_1 is 0 + 1, so the guards over r_1 check 1 + 1 = 2, reached through
  // declarations instead of plain literals.
  Declare(*path, "r_0", i8, Lit(i8, "0"));
  Declare(*path, "r_1", i8, Bin("+", testing::Var("r_0", i8), Lit(i8, "1")));
  Declare(*path, "x_0", i8, nullptr);
  auto guard = [](const char* op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
    return Bin(op, std::move(x), std::move(y));
  };
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> condition;
    // The 8-bit types keep the edges easy to check. Signed: 100 + 27 = 127 fits and 100 + 28 = 128
    // does not; -1 - -128 = 127 fits and 0 - -128 = 128 does not; -1 - 127 = -128 fits and -2 -
    // 127 = -129 does not. Unsigned: 200 + 55 = 255 fits and 200 + 56 = 256 does not. The
    // product's guard stays open although 6 would fit, as products have no folded guard.
    std::optional<bool> want;
  } cases[] = {
      {"a counted sum in range", guard("add_s_no_of", testing::Var("r_1", i8), Lit(i8, "1")), true},
      {"at the maximum", guard("add_s_no_of", Lit(i8, "100"), Lit(i8, "27")), true},
      {"past the maximum", guard("add_s_no_of", Lit(i8, "100"), Lit(i8, "28")), false},
      {"at the minimum", guard("add_s_no_uf", Lit(i8, "-100"), Lit(i8, "-28")), true},
      {"below the minimum", guard("add_s_no_uf", Lit(i8, "-100"), Lit(i8, "-29")), false},
      {"a difference past the maximum", guard("sub_s_no_of", Lit(i8, "0"), Lit(i8, "-128")), false},
      {"a difference at the maximum", guard("sub_s_no_of", Lit(i8, "-1"), Lit(i8, "-128")), true},
      {"a difference below the minimum", guard("sub_s_no_uf", Lit(i8, "-2"), Lit(i8, "127")), false},
      {"a difference at the minimum", guard("sub_s_no_uf", Lit(i8, "-1"), Lit(i8, "127")), true},
      {"an unsigned sum past the maximum", guard("add_no_of", Lit(u8, "200"), Lit(u8, "56")), false},
      {"an unsigned sum at the maximum", guard("add_no_of", Lit(u8, "200"), Lit(u8, "55")), true},
      {"an unsigned difference below zero", guard("sub_no_uf", Lit(u8, "3"), Lit(u8, "4")), false},
      {"an unsigned difference at zero", guard("sub_no_uf", Lit(u8, "4"), Lit(u8, "4")), true},
      {"both guards of a step", Bin("&&", guard("add_s_no_of", testing::Var("r_1", i8), Lit(i8, "1")),
                                    guard("add_s_no_uf", testing::Var("r_1", i8), Lit(i8, "1"))),
       true},
      {"the error side of a step", ast::MakeNode<ast::ExpressionUnary>(
                                       "!", guard("add_s_no_of", testing::Var("r_1", i8), Lit(i8, "1"))),
       false},
      {"an input", guard("add_s_no_of", testing::Var("x_0", i8), Lit(i8, "1")), std::nullopt},
      {"a signed guard of unsigned values", guard("add_s_no_of", Lit(u8, "1"), Lit(u8, "1")), std::nullopt},
      {"an unsigned guard of signed values", guard("add_no_of", Lit(i8, "1"), Lit(i8, "1")), std::nullopt},
      {"a product", guard("mul_s_no_of", Lit(i8, "2"), Lit(i8, "3")), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstantCondition(*path, c.condition), c.want) << c.name;
}

// A new version declared with a value the path fixed keeps a satisfiable path so; an
// input, a redeclaration and a value of another type than the version's do not count.
TEST(ConstantConditions, DeclarationsOfConstantsKeepThePathSatisfiable) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i64 = ast::TypeInteger64;
  Declare(*path, "r_0", i64, Lit(i64, "0"));
  Declare(*path, "x_0", i64, nullptr);
  // Builds the declaration without adding it to the path. Several cases can therefore propose r_1
  // in turn, each against a path that does not hold it yet.
  auto declaration = [](const std::string& name, const ast::Ref<ast::Type>& type, ast::Ref<ast::Expression> value) {
    auto d = ast::MakeNode<ast::StatementDeclaration>();
    d->Name = std::vector<std::string>{name};
    d->Type = std::vector<ast::Ref<ast::Type>>{type};
    d->Value = std::vector<ast::Ref<ast::Expression>>{std::move(value)};
    return d;
  };
  struct Case {
    const char* name;
    // Typed as a general node so that a plain condition can be passed too. r_0 < 1 is true on this
    // path, but it declares nothing and must be refused.
    ast::Ref<ast::Node> constraint;
    bool want;
  } cases[] = {
      {"a counted step", declaration("r_1", i64, Bin("+", testing::Var("r_0", i64), Lit(i64, "1"))), true},
      {"a literal", declaration("r_1", i64, Lit(i64, "7")), true},
      {"an input", declaration("r_1", i64, Bin("+", testing::Var("x_0", i64), Lit(i64, "1"))), false},
      {"a redeclaration", declaration("r_0", i64, Lit(i64, "1")), false},
      {"another type", declaration("n_0", ast::TypeInteger32, Lit(i64, "1")), false},
      {"a condition", Bin("<", testing::Var("r_0", i64), Lit(i64, "1")), false},
  };
  // The refusal of the redeclared r_0 matters most: the path already fixes it to 0, so adding a
  // value of 1 would contradict it and leave the path unsatisfiable.
  for (const auto& c : cases) EXPECT_EQ(DeclaresConstant(*path, c.constraint), c.want) << c.name;
}

// A constraint marked false makes the path impossible while it is in the condition,
// also in clones, and no longer once it was popped.
TEST(ConstantConditions, FalseConstraintHoldsWhileItIsInTheCondition) {
  auto path = Path::NewPath(testing::EngineScope());
  path->AddConstraint(ast::DefaultConstantTrue());
  EXPECT_FALSE(path->HoldsFalseConstraint());
  path->AddConstraint(ast::DefaultConstantFalse());
  // The mark goes to the constraint added last, so this call must come directly after the false
  // one is added and before the next constraint.
  path->MarkLastConstraintFalse();
  // A harmless constraint on top shows that the mark is remembered for the whole condition, not
  // just for its last entry.
  path->AddConstraint(ast::DefaultConstantTrue());
  EXPECT_TRUE(path->HoldsFalseConstraint());
  // Cloned while the false constraint is still in place, so that the pops below can show that the
  // two paths keep separate records.
  auto clone = path->Clone();
  EXPECT_TRUE(clone->HoldsFalseConstraint());
  // Two pops are needed: the first takes off the true constraint on top, the second the marked one
  // beneath it.
  path->PopConstraint();
  path->PopConstraint();
  EXPECT_FALSE(path->HoldsFalseConstraint());
  EXPECT_TRUE(clone->HoldsFalseConstraint());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
