/*
 * Folds small hand-built trees through `Evaluate` and compares the value text, the type and the
 * problem messages that come back. The scope is null here, since the operands are literals or
 * names that folding leaves alone. The outcome has three parts that the tests keep apart: a
 * result, problems found in the folded program, and an error for a literal that can't be read. A
 * wrapped value comes together with a problem, while a zero divisor gives a problem and no value.
 * The last test calls `expressionToBigInt` and `bigIntToLiteral` directly, the steps from text to
 * integer and back.
 */
#include "model/ast/expression_folding.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using testing::Id;
using testing::Lit;
using testing::Messages;
using testing::Prim;

// A range that has a location. A folded boolean given this range is a literal of its own, while
// one without a location is the shared constant.
location::CompactFileRange SomeRange() {
  location::CompactFileRange r;
  r.Start = location::NewCompactFileLocationRaw(0, 3, 4);
  r.End = location::NewCompactFileLocationRaw(0, 3, 9);
  return r;
}

// One row of the table: both operands get `type`, so a row can't show mixed widths. An empty
// `problems` demands that none are reported, even where nothing folds.
struct BinaryCase {
  std::string op;
  Ref<TypePrimitive> type;
  std::string x, y;
  std::string want;  // the folded value text; "" when nothing folds
  std::string problems;
};

TEST(ExpressionFolding, BinaryIntegralTable) {
  auto i8 = TypeInteger8, u8 = TypeIntegerUnsigned8, i32 = TypeInteger32, i64 = TypeInteger64,
       u64 = TypeIntegerUnsigned64;
  // Width 0 leaves no range to wrap into, so 200 + 100 stays 300 and no overflow is reported.
  auto unsized = Prim("int", 0, false);
  // Wrapping keeps the low bits of the type's width: 100 + 100 = 200 becomes 200 - 256 = -56 in
  // signed 8 bits, and 200 + 100 = 300 becomes 44 in unsigned ones. Division truncates toward
  // zero, so -7 / 2 is -3 and not -4. The lowest value divided by -1 is one above the highest and
  // wraps back to itself. The remainder and shift rows fold to nothing and report nothing.
  std::vector<BinaryCase> cases = {
      {"+", i8, "100", "100", "-56", "overflow of addition"},
      {"+", u8, "200", "100", "44", "overflow of addition"},
      {"+", unsized, "200", "100", "300", ""},
      {"+", i8, "100", "27", "127", ""},
      {"-", i8, "-100", "100", "56", "overflow of subtraction"},
      {"-", u8, "1", "2", "255", "overflow of subtraction"},
      {"*", i32, "65536", "65536", "0", "overflow of multiplication"},
      {"*", i64, "-3", "4", "-12", ""},
      {"/", i32, "-7", "2", "-3", ""},
      {"/", i32, "7", "-2", "-3", ""},
      {"/", i32, "-7", "-2", "3", ""},
      {"/", i32, "-2147483648", "-1", "-2147483648", "overflow of division"},
      {"/", i64, "-9223372036854775808", "-1", "-9223372036854775808", "overflow of division"},
      {"/", i32, "5", "0", "", "divide by zero"},
      {"&", i8, "-1", "12", "12", ""},
      {"|", u8, "240", "15", "255", ""},
      {"^", i32, "-1", "5", "-6", ""},
      {"+", u64, "18446744073709551615", "1", "0", "overflow of addition"},
      {"mod", i32, "7", "2", "", ""},
      {"rem", i32, "7", "2", "", ""},
      {"<<", i32, "1", "2", "", ""},
      {">>", i32, "8", "1", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + " " + c.op + " " + c.y);
    auto n = MakeNode<ExpressionBinary>(c.op, Lit(c.type, c.x), Lit(c.type, c.y));
    n->CompactFileRange = SomeRange();
    auto e = n->Evaluate(nullptr);
    // Overflow and a zero divisor must arrive as problems; an error here would stop the row, as
    // its result means nothing then.
    ASSERT_FALSE(e.err) << e.err->Text();
    EXPECT_EQ(Messages(e.problems), c.problems);
    if (c.want.empty()) {
      EXPECT_FALSE(e.result);
      continue;
    }
    auto l = As<Literal>(e.result);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Value, c.want);
    EXPECT_EQ(l->Type, c.type) << "the very type node of the left operand";
    EXPECT_EQ(l->CompactFileRange, SomeRange());
  }
}

// The finding carries no location and no inner error: `NewFoldingProblem` takes a message and a
// severity, but no range.
TEST(ExpressionFolding, ProblemsAreCriticalStaticFindings) {
  auto n = MakeNode<ExpressionBinary>("+", Lit(TypeInteger8, "100"), Lit(TypeInteger8, "100"));
  auto e = n->Evaluate(nullptr);
  ASSERT_EQ(e.problems.size(), 1u);
  const Problem* p = AsProblem(e.problems[0]);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Severity, ProblemSeverityCritical);
  EXPECT_EQ(p->Category, ProblemCategoryAnalysisResultStatic);
  EXPECT_FALSE(p->Err);
  EXPECT_FALSE(p->HasLocation());
}

// The sum 200 would fit the right operand's 64 bits, yet it wraps to -56 because the left operand
// alone sets the width.
TEST(ExpressionFolding, ResultTakesTheLeftType) {
  auto n = MakeNode<ExpressionBinary>("+", Lit(TypeInteger8, "100"), Lit(TypeInteger64, "100"));
  auto e = n->Evaluate(nullptr);
  auto l = As<Literal>(e.result);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Value, "-56");
  EXPECT_EQ(l->Type, TypeInteger8);
}

// A literal zero divisor is enough for the problem, whatever the left side holds. Dividing by 2
// shows that an unknown operand is otherwise silent, and subtracting 0 that the check belongs to
// division.
TEST(ExpressionFolding, DivisionByZeroOfAVariable) {
  auto byZero = MakeNode<ExpressionBinary>("/", Id("x"), Lit(TypeInteger32, "0"));
  auto e = byZero->Evaluate(nullptr);
  EXPECT_FALSE(e.result);
  EXPECT_FALSE(e.err);
  EXPECT_EQ(Messages(e.problems), "divide by zero");

  auto byTwo = MakeNode<ExpressionBinary>("/", Id("x"), Lit(TypeInteger32, "2"));
  e = byTwo->Evaluate(nullptr);
  EXPECT_FALSE(e.result);
  EXPECT_TRUE(e.problems.empty());

  auto minusZero = MakeNode<ExpressionBinary>("-", Id("x"), Lit(TypeInteger32, "0"));
  EXPECT_TRUE(minusZero->Evaluate(nullptr).problems.empty());
}

// Operands are compared as exact integers, so a character and an int may meet: 'A' is 65, and 65 <
// 66 holds.
TEST(ExpressionFolding, Comparisons) {
  auto ch = MakeNode<ExpressionBinary>("<", Lit(TypeCharacter32, "'A'"), Lit(TypeInteger32, "66"));
  auto e = ch->Evaluate(nullptr);
  auto l = As<Literal>(e.result);
  ASSERT_TRUE(l);
  EXPECT_EQ(l, DefaultConstantTrue()) << "no location gives the shared literal";

  auto ge = MakeNode<ExpressionBinary>(">=", Lit(TypeInteger32, "1"), Lit(TypeInteger32, "2"));
  ge->CompactFileRange = SomeRange();
  l = As<Literal>(ge->Evaluate(nullptr).result);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Value, "false");
  EXPECT_EQ(l->Type, TypeBoolean);
  EXPECT_EQ(l->CompactFileRange, SomeRange());

  // Equal texts are not enough to fold `==`: strings, floats and booleans are left unfolded, as
  // the comparison works on integral literals.
  for (const auto& [t, a, b] : std::vector<std::tuple<Ref<TypePrimitive>, std::string, std::string>>{
           {TypeString64WithUTF8, "a", "a"}, {TypeFloat64, "1.0", "1.0"}, {TypeBoolean, "true", "true"}}) {
    auto eq = MakeNode<ExpressionBinary>("==", Lit(t, a), Lit(t, b));
    EXPECT_FALSE(eq->Evaluate(nullptr).result) << t->String();
  }
}

// The bad text is tried on either side. "1e3" counts as unreadable for an int, since an exponent
// form is not taken as the integer 1000.
TEST(ExpressionFolding, UnreadableLiteralIsAnError) {
  auto cmp = MakeNode<ExpressionBinary>("<", Lit(TypeInteger32, "x1"), Lit(TypeInteger32, "2"));
  auto e = cmp->Evaluate(nullptr);
  ASSERT_TRUE(e.err);
  EXPECT_TRUE(ContainsError(e.err, ErrInvalidEncodingForData));

  auto add = MakeNode<ExpressionBinary>("+", Lit(TypeInteger32, "1"), Lit(TypeInteger32, "1e3"));
  e = add->Evaluate(nullptr);
  EXPECT_TRUE(ContainsError(e.err, ErrInvalidEncodingForData));
}

// `&&` and `||` fold boolean literals only, so two ints give no result. Joined strings take the
// left type, even when the right one has another encoding.
TEST(ExpressionFolding, BooleanConnectivesAndStrings) {
  auto andF = MakeNode<ExpressionBinary>("&&", Lit(TypeBoolean, "true"), Lit(TypeBoolean, "false"));
  EXPECT_EQ(andF->Evaluate(nullptr).result, DefaultConstantFalse());
  auto orT = MakeNode<ExpressionBinary>("||", Lit(TypeBoolean, "false"), Lit(TypeBoolean, "true"));
  EXPECT_EQ(orT->Evaluate(nullptr).result, DefaultConstantTrue());
  auto andInts = MakeNode<ExpressionBinary>("&&", Lit(TypeInteger32, "1"), Lit(TypeInteger32, "1"));
  EXPECT_FALSE(andInts->Evaluate(nullptr).result);

  auto cat = MakeNode<ExpressionBinary>("+", Lit(TypeString32WithUCS2, "ab"), Lit(TypeString64WithUTF8, "cd"));
  auto l = As<Literal>(cat->Evaluate(nullptr).result);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Value, "abcd");
  EXPECT_EQ(l->Type, TypeString32WithUCS2);
}

TEST(ExpressionFolding, Unary) {
  struct Case {
    std::string op;
    Ref<TypePrimitive> type;
    std::string x, want, problems;
  };
  // An unsigned type of width 0: its complement has no bits to flip, so `~5` stays 5.
  auto u0 = Prim("int", 0, true);
  // Negating -128 gives 128, which wraps back to -128 in 8 bits; negating an unsigned 1 gives 255.
  // The complement stays within the width for unsigned types, 255 - 5 = 250, and reports no
  // overflow. Unary plus passes a float through, while minus doesn't fold it. The length of a
  // UTF-8 string counts bytes: three letters of two bytes make 6.
  std::vector<Case> cases = {
      {"-", TypeInteger8, "-128", "-128", "overflow of negation"},
      {"-", TypeInteger8, "0", "0", ""},
      {"-", TypeIntegerUnsigned8, "0", "0", ""},
      {"-", TypeIntegerUnsigned8, "1", "255", "overflow of negation"},
      {"-", TypeInteger32, "5", "-5", ""},
      {"~", TypeIntegerUnsigned64, "5", "18446744073709551610", ""},
      {"~", TypeIntegerUnsigned8, "5", "250", ""},
      {"~", TypeInteger32, "5", "-6", ""},
      {"~", u0, "5", "5", ""},
      {"+", TypeFloat64, "1.5", "1.5", ""},
      {"-", TypeFloat64, "1.5", "", ""},
      {"!", TypeBoolean, "false", "true", ""},
      {"!", TypeBoolean, "true", "false", ""},
      {"!", TypeInteger32, "0", "", ""},
      {"len", TypeString64WithUTF8, "\xc3\xa4\xc3\xb6\xc3\xbc", "6", ""},
      // Java's length counts UTF-16 code units: two for a character beyond U+FFFF.
      {"len", TypeString32WithUCS2, "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", "4", ""},
      {"len", TypeInteger32, "3", "", ""},
      {"x++", TypeInteger32, "3", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op + " " + c.x);
    auto n = MakeNode<ExpressionUnary>(c.op, Lit(c.type, c.x));
    auto e = n->Evaluate(nullptr);
    ASSERT_FALSE(e.err) << e.err->Text();
    EXPECT_EQ(Messages(e.problems), c.problems);
    auto l = As<Literal>(e.result);
    if (c.want.empty()) {
      EXPECT_FALSE(l);
      continue;
    }
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Value, c.want);
  }
  // The length literal has a type of its own, an int of 32 bits for this string type, not the
  // operand's type.
  auto length = As<Literal>(MakeNode<ExpressionUnary>("len", Lit(TypeString32WithUCS2, "abc"))->Evaluate(nullptr).result);
  ASSERT_TRUE(length);
  EXPECT_EQ(length->Type, TypeInteger32);
  EXPECT_FALSE(MakeNode<ExpressionUnary>("-", Id("x"))->Evaluate(nullptr).result);
}

// The caller's tree still holds the operands after folding, so the value must go into a new
// literal; writing it into `x` would change the program being analysed.
TEST(ExpressionFolding, OperandsStayUnchanged) {
  auto x = Lit(TypeInteger8, "100");
  auto y = Lit(TypeInteger8, "100");
  auto n = MakeNode<ExpressionBinary>("+", x, y);
  auto e = n->Evaluate(nullptr);
  EXPECT_NE(e.result.raw(), x.raw());
  EXPECT_EQ(x->Value, "100");
  EXPECT_EQ(n->X, x);
}

// Reading tells "not an integral literal" (no value) from "integral but unreadable" (an error), so
// a caller has to look at both fields.
TEST(ExpressionFolding, LiteralReadingAndWriting) {
  EXPECT_FALSE(expressionToBigInt(Id("x")).value);
  EXPECT_FALSE(expressionToBigInt(Lit(TypeFloat64, "1.0")).value);
  EXPECT_FALSE(expressionToBigInt(MakeNode<Literal>(nullptr, "1")).value) << "an untyped literal is not read";
  // A character literal may be written quoted or as a decimal code; both forms give the code, 65
  // for 'A' and 66 for "66".
  EXPECT_EQ(expressionToBigInt(Lit(TypeCharacterUnsigned16, "'A'")).value->Text(10), "65");
  EXPECT_EQ(expressionToBigInt(Lit(TypeCharacterUnsigned16, "66")).value->Text(10), "66");
  auto bad = expressionToBigInt(Lit(TypeCharacterUnsigned16, "'AB'"));
  EXPECT_TRUE(ContainsError(bad.err, ErrInvalidEncodingForData));

  auto [c, err] = bigIntToLiteral(mathutil::BigInt(65), TypeCharacterUnsigned16, {});
  ASSERT_FALSE(err);
  EXPECT_EQ(c->Value, "'A'");
  // 0xD800 is a surrogate and no character by itself, so it can't be quoted and is written as the
  // decimal 55296.
  auto [surrogate, errSurrogate] = bigIntToLiteral(mathutil::BigInt(0xD800), TypeCharacterUnsigned16, {});
  ASSERT_FALSE(errSurrogate);
  EXPECT_EQ(surrogate->Value, "55296");
  auto [neg, err2] = bigIntToLiteral(mathutil::BigInt(-1), TypeCharacter, {});
  EXPECT_EQ(neg->Value, "-1");
  // A kind that can't hold an integer gives neither literal nor error, so a null error doesn't
  // promise a literal.
  auto [none, err3] = bigIntToLiteral(mathutil::BigInt(1), TypeFloat64, {});
  EXPECT_FALSE(none);
  EXPECT_FALSE(err3);
}

}  // namespace
}  // namespace kelvatrix::model::ast
