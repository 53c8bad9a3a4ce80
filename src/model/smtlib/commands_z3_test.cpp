// Every command form and expression form the printer writes, run through the real
// solver: it must accept all of them (nothing on standard error, no error line).

#include <gtest/gtest.h>

#include "executil/sigpipe.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "solver/z3.h"

namespace kelvatrix::model::smtlib {
namespace {

// The sort of x and y. It fits the literals of eight hex digits used with them, since 8 digits of
// 4 bits make 32.
Term bv32() { return TypeBitVector(32); }
Term sym(const char* s) { return Atom(s); }

// Builds one script with a name declared before its first use. The test expects "sat", so all
// assertions must hold together: a new one must be true for some values that the others still
// allow.
std::string script() {
  const Term x = sym("x"), y = sym("y"), b = sym("b"), s = sym("s"), f = sym("f"), a = sym("a");
  const Term c1 = BitVectorLiteralHex("00000001");
  // SMT-LIB ties get-value and get-model to this option, so it comes before everything else.
  std::string out = SetOption(sym(":produce-models"), True);
  out += Comment("datatypes, plain and parameterised");
  // Any and Pointer are declared in one command, each with arity 0. The constructor lists follow
  // in the same order: Any has invalidAny without fields and @TPoint with two, Pointer has
  // mkPointer, whose last field is of sort Any.
  out += DeclareDatatypes(List({List({sym("Any"), sym("0")}), List({sym("Pointer"), sym("0")})}),
                          List({List({List({sym("invalidAny")}),
                                       List({sym("@TPoint"), List({sym("@x"), bv32()}), List({sym("@y"), bv32()})})}),
                                List({List({sym("mkPointer"), List({sym("has-object"), TypeBool}),
                                            List({sym("@@address"), bv32()}), List({sym("*"), sym("Any")})})})}));
  // Arity 1 means one sort parameter, so the constructors have to be wrapped in a par term that
  // binds T.
  out += DeclareDatatypes(List({List({sym("Box"), sym("1")})}),
                          List({ParameterizedConstructors(List({sym("T")}),
                                                          List({List({sym("mkBox"), List({sym("unbox"), sym("T")})})}))}));
  // The arguments follow the field order of mkPointer: has-object is false, the address is zero
  // and the object is invalidAny.
  out += DefineConstant(sym("nil-pointer"), sym("Pointer"),
                        List({sym("mkPointer"), False, BitVectorLiteralHex("00000000"), sym("invalidAny")}));
  out += DeclareConstant(x, bv32());
  out += DeclareConstant(y, bv32());
  out += DeclareConstant(b, TypeBool);
  out += DeclareConstant(s, TypeString);
  out += DeclareConstant(sym("r"), TypeFloat(32));
  out += DeclareConstant(sym("i"), sym("Int"));
  out += DeclareConstant(a, TypeArray(bv32(), TypeBitVector(8)));
  // f adds one to its argument; the first assertion relies on this when it equates (f x) with x
  // plus c1.
  out += DefineFunction(f, List({List({sym("v"), bv32()})}), bv32(), BitVectorAdd(sym("v"), c1));
  // g counts down to 0: an argument below 1 gives 0, any other gives g of one less. So g(2) goes
  // through g(1) to g(0), which is the 0 that the string assertion expects.
  out += DefineFunctionRecursive(sym("g"), List({List({sym("v"), sym("Int")})}), sym("Int"),
                                 If(Less(sym("v"), sym("1")), sym("0"), List({sym("g"), List({sym("-"), sym("v"), sym("1")})})));
  // One signature with one body: h holds for strings shorter than 256 characters.
  out += DefineFunctionsRecursive(List({List({sym("h"), List({List({sym("v"), TypeString})}), TypeBool})}),
                                  List({Less(StringLength(sym("v")), sym("256"))}));
  // Boolean structure; a wide assertion spans several lines.
  out += Assert(And(Or(b, Not(b)), Implies(b, b), Xor(b, Not(b)), Distinct(x, y),
                    Equals(List({f, x}), BitVectorAdd(x, c1)), GreaterOrEqual(sym("i"), sym("0")),
                    Equals(Let(List({List({sym("z"), x})}), sym("z")), x), Equals(As(sym("nil-pointer"), sym("Pointer")), sym("nil-pointer"))));
  // Reading the index just written gives the stored value, whatever else the array holds. Both
  // sides store 5, once as binary 00000101 and once as hex 05, so they are equal.
  out += Assert(Equals(ArraySelect(ArrayStore(AsConstant(TypeArray(bv32(), TypeBitVector(8)), BitVectorLiteralHex("00")), c1,
                                              BitVectorLiteralBinary("00000101")), c1),
                       ArraySelect(ArrayStore(a, c1, BitVectorLiteralHex("05")), c1)));
  // Bit-vector arithmetic, comparisons and overflow predicates.
  const Term nonzero = BitVectorLiteralHex("00000007");
  // Many parts are identities, such as joining bits 31 to 16 with bits 15 to 0 to get x back. The
  // part with the signed modulo is not: for x = -1 the remainder by 7 is -1 but its modulo is 6,
  // so it admits only remainders that are not negative. An Or that ends in True holds in any case,
  // while the solver still has to parse its operators.
  out += Assert(And(Equals(BitVectorSubtract(BitVectorMultiply(x, y), x), BitVectorSubtract(BitVectorMultiply(x, y), x)),
                    Equals(BitVectorSignedDivide(x, nonzero), BitVectorSignedDivide(x, nonzero)),
                    Equals(BitVectorSignedRemainder(x, nonzero), BitVectorSignedModulo(BitVectorSignedRemainder(x, nonzero), nonzero)),
                    Equals(BitVectorAnd(x, BitVectorOr(y, BitVectorXor(x, y))), BitVectorAnd(x, BitVectorOr(y, BitVectorXor(x, y)))),
                    Equals(BitVectorShiftLeft(x, c1), BitVectorShiftLeft(x, c1)),
                    Equals(BitVectorShiftRightArithmetic(x, c1), BitVectorShiftRightArithmetic(x, c1)),
                    Equals(BitVectorShiftRightLogical(x, c1), BitVectorShiftRightLogical(x, c1)),
                    Equals(BitVectorNegation(BitVectorNegation(x)), BitVectorNot(BitVectorNot(x))),
                    Or(BitVectorSignedLess(x, y), BitVectorSignedLessOrEqual(y, x)),
                    Or(BitVectorSignedGreater(x, y), BitVectorSignedGreaterOrEqual(y, x)),
                    Or(BitVectorUnsignedLess(x, y), BitVectorUnsignedLessOrEqual(y, x), BitVectorUnsignedGreaterOrEqual(x, y),
                       BitVectorUnsignedGreater(y, x)),
                    Equals(BitVectorUnsignedRemainder(x, nonzero),
                           BitVectorSubtract(x, BitVectorMultiply(BitVectorUnsignedDivide(x, nonzero), nonzero))),
                    Or(BitVectorUnsignedMultiplyNoOverflow(x, y), BitVectorSignedMultiplyNoOverflow(x, y),
                       BitVectorSignedMultiplyNoUnderflow(x, y), True),
                    Equals(BitVectorConcat(BitVectorExtract(31, 16, x), BitVectorExtract(15, 0, x)), x),
                    Equals(BitVectorExtract(7, 0, BitVectorExtendWithSignBit(8, x)),
                           BitVectorExtract(7, 0, BitVectorExtendWithZero(8, x))),
                    Equals(ConvertIntToBitVector(32, ConvertBitVectorToInt(32, x)), x),
                    GreaterOrEqual(ConvertBitVectorToNat(x), sym("0"))));
  // Floating point.
  const Term r = sym("r");
  // This is 1.0: the exponent 01111111 is 127, the bias of the 32-bit format, and the fraction is
  // zero. The digits add up to 1 + 8 + 23 = 32, the width of r.
  const Term one = FloatLiteral("0", "01111111", "00000000000000000000000");
  // r is free, so comparisons that depend on it are joined with True. The first part does rule out
  // NaN, which is not equal to itself. The conversions of 1.0 give 1 whether signed or unsigned.
  out += Assert(And(FloatingPointEquals(FloatingPointAddition(r, one), FloatingPointAddition(r, one)),
                    Or(FloatingPointLess(FloatingPointSubtraction(r, one), r), True),
                    Or(FloatingPointLessOrEqual(FloatingPointMultiplication(r, one), r), True),
                    Or(FloatingPointGreater(FloatingPointDivision(r, one), r), True),
                    Or(FloatingPointGreaterOrEqual(FloatingPointRemainder(r, one), FloatingPointNegation(r)), True),
                    Equals(ConvertToFloatingPoint(8, 24, x), ConvertToFloatingPoint(8, 24, x)),
                    Equals(ConvertUnsignedBitVectorToFloatingPoint(8, 24, x), ConvertUnsignedBitVectorToFloatingPoint(8, 24, x)),
                    Equals(ConvertFloatingPointToSignedBitVector(32, one), ConvertFloatingPointToUnsignedBitVector(32, one)),
                    Equals(ConvertFloatingPointToSignedBitVectorTowardZero(32, one),
                           ConvertFloatingPointToUnsignedBitVectorTowardZero(32, one))));
  // Strings.
  out += Assert(And(Equals(StringLength(s), sym("3")), StringContains(StringConcat(s, StringLiteral("a\"\"b")), StringLiteral("b")),
                    StringHasPrefix(StringConcat(StringLiteral("ab"), s), StringLiteral("a")),
                    StringHasSuffix(StringConcat(s, StringLiteral("ab")), StringLiteral("b")),
                    GreaterOrEqual(StringIndexOf(s, StringAt(s, sym("0")), sym("0")), sym("0")),
                    Equals(StringReplace(s, StringLiteral("q"), StringLiteral("q")), s),
                    Equals(StringSubstring(s, sym("0"), sym("3")), s),
                    Equals(StringFromCode(StringToCode(StringLiteral("\\u00e9"))), StringLiteral("\\u00e9")),
                    Equals(ConvertIntToString(sym("7")), StringLiteral("7")), List({sym("h"), s}),
                    Equals(List({sym("g"), sym("2")}), sym("0"))));
  // Soft assertions express a preference and cannot make the script unsatisfiable. The second one
  // covers a negative weight.
  out += AssertSoft(Equals(x, c1), 3);
  out += AssertSoft(Equals(y, c1), -2);
  out += Minimize(x);
  out += Maximize(sym("i"));
  // Without this bound the integer i would have no largest value. With i >= 0 from the first
  // assertion it lies between 0 and 9.
  out += Assert(Less(sym("i"), sym("10")));
  // Has to come before the two queries below, which ask about the model it finds.
  out += CheckSat;
  out += GetValue({x, y, b, s, a});
  out += GetModel;
  return out;
}

TEST(SmtlibCommandsZ3, EveryFormIsAccepted) {
  // Writing to a solver that has already exited would otherwise end the test process with a signal
  // instead of a failed check.
  executil::IgnoreSigpipe();
  solver::Z3 z3(60);
  std::string text = script();
  // A line feed and two spaces mark an indented continuation line. Without one, the multi-line
  // layout would go untested.
  ASSERT_NE(text.find("\n  "), std::string::npos) << "no command wide enough to span lines";
  solver::SolveResult r = z3.SolveSMTLibv2({}, text);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text() << "\n" << text;
  // Z3 prints a rejected command as "(error ..." among its normal output, so the output is
  // searched as well as Err.
  EXPECT_EQ(r.Output.find("(error"), std::string::npos) << r.Output << "\n" << text;
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // output begins with the verdict.
  EXPECT_EQ(r.Output.rfind("sat\n", 0), 0u) << r.Output;
  solver::ParsedSolveResult p = z3.SolveSMTLibv2AndParseResult({}, text);
  ASSERT_EQ(p.Err, nullptr) << p.Err->Text();
  EXPECT_TRUE(p.Sat);
  // One value for each of x, y, b, s and a; the model printed after them must not add to the
  // count.
  EXPECT_EQ(p.Values.size(), 5u);
}

}  // namespace
}  // namespace kelvatrix::model::smtlib
