/*
 * Checks the text and identity of terms built by the expression constructors, and the text of the
 * commands made from them. The forms are compared as one-line strings, so line breaking plays no
 * part there. Sharing is checked with `SameAs`, which compares nodes and not text. The crash tests
 * catch a `Panic` and look for a catalogue error inside its value.
 */
#include "model/smtlib/expressions.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/smtlib/commands.h"

namespace kelvatrix::model::smtlib {
namespace {

const Term x = Atom("x");
const Term y = Atom("y");
const Term z = Atom("z");

TEST(SmtlibExpressions, PrintedForms) {
  struct Case {
    Term term;
    const char* text;
  };
  // `And()` matches the variadic template with an empty pack and gives a list of the operator
  // alone, while the vector passed to `Distinct` fails the template's constraint and takes the
  // plain overload. `StringHasPrefix` swaps its arguments: string s and candidate p print as p s.
  const Case cases[] = {
      {BooleanLiteral(true), "true"},
      {Not(x), "(not x)"},
      {And(x, y, z), "(and x y z)"},
      {And(), "(and)"},
      {Or(x), "(or x)"},
      {Distinct(std::vector<Term>{x, y}), "(distinct x y)"},
      {Implies(x, y), "(=> x y)"},
      {If(x, y, z), "(ite x y z)"},
      {AsConstant(TypeArray(TypeBitVector(64), TypeBitVector(8)), Atom("#x00")),
       "((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00)"},
      {ArrayStore(x, y, z), "(store x y z)"},
      {BitVectorLiteralHex("0a"), "#x0a"},
      {BitVectorLiteralBinary("101"), "#b101"},
      {BitVectorExtendWithSignBit(24, x), "((_ sign_extend 24) x)"},
      {BitVectorExtract(7, 0, x), "((_ extract 7 0) x)"},
      {ConvertBitVectorToInt(32, x), "((_ bv2int 32) x)"},
      {ConvertIntToBitVector(8, x), "((_ int2bv 8) x)"},
      {TypeFloat(64), "Float64"},
      {FloatLiteral("0", "01111", "0000000000"), "(fp #b0 #b01111 #b0000000000)"},
      {FloatingPointAddition(x, y), "(fp.add RNE x y)"},
      {FloatingPointRemainder(x, y), "(fp.rem x y)"},
      {ConvertToFloatingPoint(8, 24, x), "((_ to_fp 8 24) RNE x)"},
      {ConvertFloatingPointToUnsignedBitVector(32, x), "((_ fp.to_ubv 32) RNE x)"},
      {StringLiteral("a\"\"b"), "\"a\"\"b\""},
      {StringHasPrefix(Atom("s"), Atom("p")), "(str.prefixof p s)"},
      {StringHasSuffix(Atom("s"), Atom("p")), "(str.suffixof p s)"},
      {StringIndexOf(x, y, z), "(str.indexof x y z)"},
      {ConvertIntToString(x), "(int.to.str x)"},
  };
  // `c.term` prints to a std::string, so the comparison with `c.text` is by content, not by
  // pointer.
  for (const auto& c : cases) EXPECT_EQ(StringOneLine(c.term), c.text);
}

TEST(SmtlibExpressions, OperatorAtomsAreShared) {
  EXPECT_TRUE(Not(x).Children()[0].SameAs(Not(y).Children()[0]));
  EXPECT_TRUE(BooleanLiteral(false).SameAs(False));
}

TEST(SmtlibExpressions, IsNot) {
  EXPECT_TRUE(IsNot(Not(x)));
  // The head is the shared atom, but two operands follow it, so checking the head alone would not
  // be enough.
  EXPECT_FALSE(IsNot(List({Not(x).Children()[0], x, y})));
  EXPECT_FALSE(IsNot(List({Atom("not"), x})));  // same text, other atom
  EXPECT_FALSE(IsNot(x));
}

TEST(SmtlibExpressions, TypeFloatOfOtherWidthCrashes) {
  try {
    TypeFloat(80);
    // `FAIL` returns from the test body, so a call that comes back normally cannot pass.
    FAIL() << "no crash";
  } catch (const Panic& p) {
    const Error* e = p.Value().As<Error>();
    // The assertion ends the test on null, before the next line dereferences the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(ContainsError(*e, ErrUnsupportedDataType));
  }
}

TEST(SmtlibCommands, Texts) {
  EXPECT_EQ(CheckSat, "(check-sat)\n");
  EXPECT_EQ(GetModel, "(get-model)\n");
  EXPECT_EQ(Assert(Equals(x, Atom("1"))), "(assert (= x 1))\n");
  EXPECT_EQ(AssertSoft(x, 3), "(assert-soft x :weight 3)\n");
  EXPECT_EQ(AssertSoft(x, -2), "(assert-soft x :weight -2)\n");
  // The terms are wrapped in a list of their own inside the command, hence the double parentheses.
  EXPECT_EQ(GetValue({x, y}), "(get-value (x y))\n");
  EXPECT_EQ(DeclareConstant(x, TypeBitVector(32)), "(declare-const x (_ BitVec 32))\n");
  EXPECT_EQ(SetOption(Atom(":produce-models"), True), "(set-option :produce-models true)\n");
  EXPECT_EQ(Minimize(x), "(minimize x)\n");
  EXPECT_EQ(Comment("path 1"), "; path 1\n");
}

TEST(SmtlibCommands, GetValueOfNothingCrashes) {
  try {
    GetValue({});
    FAIL() << "no crash";
  } catch (const Panic& p) {
    const Error* e = p.Value().As<Error>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(ContainsError(*e, ErrUnsupportedOperand));
  }
}

}  // namespace
}  // namespace kelvatrix::model::smtlib
