/*
 * Builds solver expressions as nested terms. A function puts an operator from Ops() and its
 * arguments into a List, mostly through the apply helpers, and nothing is evaluated or checked for
 * matching sorts. Operators with numeric indices come from indexed and then stand at the head of
 * an outer list. Literals are single atoms made from the caller's digits or characters. The
 * finished terms go into the command builders, which turn them into script text.
 */
#include "model/smtlib/expressions.h"

#include "model/errors/catalogue.h"
#include "model/errors/panic.h"
#include "model/smtlib/operators.h"

namespace kelvatrix::model::smtlib {

namespace {
using detail::Ops;

// Takes the arguments by value so that the operator can be put in front of them: And({a, b, c})
// becomes the flat (and a b c). An empty list leaves just the operator in parentheses.
Term apply(const Term& op, std::vector<Term> args) {
  args.insert(args.begin(), op);
  return List(std::move(args));
}
Term apply1(const Term& op, const Term& x) { return List({op, x}); }
Term apply2(const Term& op, const Term& x, const Term& y) { return List({op, x, y}); }
Term apply3(const Term& op, const Term& x, const Term& y, const Term& z) {
  return List({op, x, y, z});
}
Term number(long long n) { return Atom(std::to_string(n)); }
// (_ op n...): an indexed operator.
Term indexed(const Term& op, std::initializer_list<long long> indices) {
  // The indices keep their order, so extract with {7, 0} gives (_ extract 7 0).
  std::vector<Term> items{Ops().underscore, op};
  for (long long i : indices) items.push_back(number(i));
  return List(std::move(items));
}
}  // namespace

Term BooleanLiteral(bool value) { return value ? True : False; }

Term Not(const Term& x) { return apply1(Ops().not_, x); }
// Recognises the shape that Not builds, a list of two with the not operator first. The operand is
// then Children()[1]. Atoms are ruled out before the children are looked at.
bool IsNot(const Term& x) {
  return !x.IsAtom() && x.Children().size() == 2 && x.Children()[0].SameAs(Ops().not_);
}
Term And(std::vector<Term> xs) { return apply(Ops().and_, std::move(xs)); }
Term Or(std::vector<Term> xs) { return apply(Ops().or_, std::move(xs)); }
// Holds when all arguments differ pairwise, not just neighbours.
Term Distinct(std::vector<Term> xs) { return apply(Ops().distinct, std::move(xs)); }
Term Xor(const Term& x, const Term& y) { return apply2(Ops().xor_, x, y); }
Term Implies(const Term& x, const Term& y) { return apply2(Ops().implies, x, y); }
Term If(const Term& c, const Term& t, const Term& e) { return apply3(Ops().ite, c, t, e); }
Term Equals(const Term& x, const Term& y) { return apply2(Ops().equals, x, y); }
Term Less(const Term& x, const Term& y) { return apply2(Ops().less, x, y); }
Term GreaterOrEqual(const Term& x, const Term& y) { return apply2(Ops().greaterOrEqual, x, y); }
// variables is a list of (name value) pairs, even for a single one: ((z x)).
Term Let(const Term& variables, const Term& x) { return apply2(Ops().let, variables, x); }
Term As(const Term& x, const Term& typ) { return apply2(Ops().as, x, typ); }
// Gives ((as const typ) x), an array with x at each index. typ is the sort of the whole array, not
// of its elements.
Term AsConstant(const Term& typ, const Term& x) {
  return List({List({Ops().as, Ops().const_, typ}), x});
}

Term TypeArray(const Term& i, const Term& v) { return apply2(Ops().array, i, v); }
Term ArraySelect(const Term& a, const Term& i) { return apply2(Ops().select, a, i); }
// Yields a new array that differs from a at index i; a itself still means the old one.
Term ArrayStore(const Term& a, const Term& i, const Term& v) { return apply3(Ops().store, a, i, v); }
Term ParameterizedConstructors(const Term& typeParameters, const Term& constructors) {
  return apply2(Ops().par, typeParameters, constructors);
}

Term TypeBitVector(int bitWidth) { return indexed(Ops().bitVec, {bitWidth}); }
// The width follows from the number of digits, four bits each, so leading zeros matter: 00000001
// is a 32-bit one, 01 an 8-bit one.
Term BitVectorLiteralHex(const std::string& hexValue) { return Atom("#x" + hexValue); }
Term BitVectorLiteralBinary(const std::string& binaryValue) { return Atom("#b" + binaryValue); }
Term BitVectorAdd(const Term& x, const Term& y) { return apply2(Ops().bvadd, x, y); }
Term BitVectorSubtract(const Term& x, const Term& y) { return apply2(Ops().bvsub, x, y); }
Term BitVectorMultiply(const Term& x, const Term& y) { return apply2(Ops().bvmul, x, y); }
Term BitVectorSignedDivide(const Term& x, const Term& y) { return apply2(Ops().bvsdiv, x, y); }
// The remainder takes the sign of x, the modulo below that of y: for -7 and 3 they are -1 and 2.
Term BitVectorSignedRemainder(const Term& x, const Term& y) { return apply2(Ops().bvsrem, x, y); }
Term BitVectorSignedModulo(const Term& x, const Term& y) { return apply2(Ops().bvsmod, x, y); }
// Division by zero is defined in SMT-LIB: this gives all ones, and the unsigned remainder gives x.
// Code that must fail on zero needs its own condition.
Term BitVectorUnsignedDivide(const Term& x, const Term& y) { return apply2(Ops().bvudiv, x, y); }
Term BitVectorUnsignedRemainder(const Term& x, const Term& y) { return apply2(Ops().bvurem, x, y); }
Term BitVectorAnd(const Term& x, const Term& y) { return apply2(Ops().bvand, x, y); }
Term BitVectorOr(const Term& x, const Term& y) { return apply2(Ops().bvor, x, y); }
Term BitVectorXor(const Term& x, const Term& y) { return apply2(Ops().bvxor, x, y); }
Term BitVectorShiftLeft(const Term& x, const Term& y) { return apply2(Ops().bvshl, x, y); }
// Fills with the sign bit, the logical shift below with zeros: 8-bit 80 shifted by one is c0 here
// and 40 there.
Term BitVectorShiftRightArithmetic(const Term& x, const Term& y) { return apply2(Ops().bvashr, x, y); }
Term BitVectorShiftRightLogical(const Term& x, const Term& y) { return apply2(Ops().bvlshr, x, y); }
Term BitVectorNegation(const Term& x) { return apply1(Ops().bvneg, x); }
Term BitVectorNot(const Term& x) { return apply1(Ops().bvnot, x); }
// Bit vectors carry no sign, so the operator decides how they are read: 8-bit ff is below 01 here,
// as -1, but above it in the unsigned comparisons, as 255.
Term BitVectorSignedLess(const Term& x, const Term& y) { return apply2(Ops().bvslt, x, y); }
Term BitVectorSignedLessOrEqual(const Term& x, const Term& y) { return apply2(Ops().bvsle, x, y); }
Term BitVectorSignedGreater(const Term& x, const Term& y) { return apply2(Ops().bvsgt, x, y); }
Term BitVectorSignedGreaterOrEqual(const Term& x, const Term& y) { return apply2(Ops().bvsge, x, y); }
Term BitVectorUnsignedLess(const Term& x, const Term& y) { return apply2(Ops().bvult, x, y); }
Term BitVectorUnsignedLessOrEqual(const Term& x, const Term& y) { return apply2(Ops().bvule, x, y); }
Term BitVectorUnsignedGreater(const Term& x, const Term& y) { return apply2(Ops().bvugt, x, y); }
Term BitVectorUnsignedGreaterOrEqual(const Term& x, const Term& y) { return apply2(Ops().bvuge, x, y); }
// True when the product fits: for 8 bits, 16 times 16 is 256 and gives false.
Term BitVectorUnsignedMultiplyNoOverflow(const Term& x, const Term& y) {
  return apply2(Ops().bvumulNoovfl, x, y);
}
// Covers only products above the largest value. Those below the smallest need the underflow
// predicate that follows, so a full signed check takes both.
Term BitVectorSignedMultiplyNoOverflow(const Term& x, const Term& y) {
  return apply2(Ops().bvsmulNoovfl, x, y);
}
Term BitVectorSignedMultiplyNoUnderflow(const Term& x, const Term& y) {
  return apply2(Ops().bvsmulNoudfl, x, y);
}
// Takes the number of bits to add, not the final width: 8 bits become 32 with 24.
Term BitVectorExtendWithSignBit(int bitsToAdd, const Term& x) {
  return List({indexed(Ops().signExtend, {bitsToAdd}), x});
}
Term BitVectorExtendWithZero(int bitsToAdd, const Term& x) {
  return List({indexed(Ops().zeroExtend, {bitsToAdd}), x});
}
// Both ends are included, so 7 and 0 give 8 bits.
Term BitVectorExtract(int highestBit, int lowestBit, const Term& x) {
  return List({indexed(Ops().extract, {highestBit, lowestBit}), x});
}
// x supplies the high bits and the widths add up.
Term BitVectorConcat(const Term& x, const Term& y) { return apply2(Ops().concat, x, y); }
Term ConvertBitVectorToInt(int bitWidth, const Term& x) {
  return List({indexed(Ops().bv2int, {bitWidth}), x});
}
// Reads the bits as unsigned, so the result is not negative: 8-bit ff is 255.
Term ConvertBitVectorToNat(const Term& x) { return apply1(Ops().bv2nat, x); }
// Keeps the value modulo two to the width: 256 in 8 bits is 0.
Term ConvertIntToBitVector(int bitWidth, const Term& x) {
  return List({indexed(Ops().int2bv, {bitWidth}), x});
}

// Only these four widths have a sort; any other ends in the panic, which must not return because
// no value follows it.
Term TypeFloat(int bitWidth) {
  switch (bitWidth) {
    case 16: return TypeFloat16;
    case 32: return TypeFloat32;
    case 64: return TypeFloat64;
    case 128: return TypeFloat128;
  }
  PanicWithError(ErrUnsupportedDataType);
}
// Takes binary digits for sign, exponent and fraction, without the hidden leading bit: 1, 8 and 23
// of them for 32 bits.
Term FloatLiteral(const std::string& s, const std::string& e, const std::string& m) {
  return apply3(Ops().fp, BitVectorLiteralBinary(s), BitVectorLiteralBinary(e), BitVectorLiteralBinary(m));
}
// Arithmetic that rounds takes a rounding mode as its first operand, here to nearest with ties to
// even. The remainder, negation and comparisons take none.
Term FloatingPointAddition(const Term& x, const Term& y) { return apply3(Ops().fpAdd, Ops().rne, x, y); }
Term FloatingPointSubtraction(const Term& x, const Term& y) { return apply3(Ops().fpSub, Ops().rne, x, y); }
Term FloatingPointMultiplication(const Term& x, const Term& y) { return apply3(Ops().fpMul, Ops().rne, x, y); }
Term FloatingPointDivision(const Term& x, const Term& y) { return apply3(Ops().fpDiv, Ops().rne, x, y); }
// The IEEE remainder uses the nearest whole quotient: for 5 and 3 that is 2, which gives -1 and
// not 2.
Term FloatingPointRemainder(const Term& x, const Term& y) { return apply2(Ops().fpRem, x, y); }
Term FloatingPointNegation(const Term& x) { return apply1(Ops().fpNeg, x); }
Term FloatingPointAbsolute(const Term& x) { return apply1(Ops().fpAbs, x); }
Term FloatingPointIsNegative(const Term& x) { return apply1(Ops().fpIsNegative, x); }
Term FloatingPointTruncatedRemainder(const Term& x, const Term& y) {
  // The IEEE remainder r differs from the truncated one only where its sign differs
  // from x's (a zero r has x's sign); then the truncated one is r + |y| toward x's
  // sign, which is exact, so the rounding mode does not matter.
  Term r = FloatingPointRemainder(x, y);
  // Tests the sign and not x < 0, so that negative zero counts as negative. For x = -6 and y = 3,
  // r is -0, the signs agree and r is kept.
  Term xNegative = FloatingPointIsNegative(x);
  Term step = If(xNegative, FloatingPointNegation(FloatingPointAbsolute(y)), FloatingPointAbsolute(y));
  // For x = 5 and y = 3, r is -1 and the step is 3, which gives 2. For x = -5, r is 1 and the step
  // is -3, which gives -2. For x = 4, r is 1 with the right sign already.
  return If(Xor(FloatingPointIsNegative(r), xNegative), FloatingPointAddition(r, step), r);
}
Term FloatingPointSquareRoot(const Term& x) { return apply2(Ops().fpSqrt, Ops().rne, x); }
// Differs from Equals: NaN is not equal to itself here, while +0 and -0 are equal.
Term FloatingPointEquals(const Term& x, const Term& y) { return apply2(Ops().fpEq, x, y); }
Term FloatingPointLess(const Term& x, const Term& y) { return apply2(Ops().fpLt, x, y); }
Term FloatingPointLessOrEqual(const Term& x, const Term& y) { return apply2(Ops().fpLeq, x, y); }
Term FloatingPointGreater(const Term& x, const Term& y) { return apply2(Ops().fpGt, x, y); }
Term FloatingPointGreaterOrEqual(const Term& x, const Term& y) { return apply2(Ops().fpGeq, x, y); }
// mantissaBits includes the hidden bit, so the 32-bit format is 8 and 24. With a rounding mode
// present a bit vector is converted as a signed number; its bits are not taken over as a pattern.
Term ConvertToFloatingPoint(int exponentBits, int mantissaBits, const Term& x) {
  return List({indexed(Ops().toFp, {exponentBits, mantissaBits}), Ops().rne, x});
}
Term ConvertUnsignedBitVectorToFloatingPoint(int exponentBits, int mantissaBits, const Term& x) {
  return List({indexed(Ops().toFpUnsigned, {exponentBits, mantissaBits}), Ops().rne, x});
}
// Rounds to nearest, so 2.5 becomes 2 and 3.5 becomes 4. SMT-LIB leaves the result open for NaN
// and for values outside the range.
Term ConvertFloatingPointToSignedBitVector(int bitWidth, const Term& x) {
  return List({indexed(Ops().fpToSbv, {bitWidth}), Ops().rne, x});
}
Term ConvertFloatingPointToUnsignedBitVector(int bitWidth, const Term& x) {
  return List({indexed(Ops().fpToUbv, {bitWidth}), Ops().rne, x});
}
// Drops the fraction, as a cast in C does: 2.7 becomes 2 and -2.7 becomes -2.
Term ConvertFloatingPointToSignedBitVectorTowardZero(int bitWidth, const Term& x) {
  return List({indexed(Ops().fpToSbv, {bitWidth}), Ops().rtz, x});
}
Term ConvertFloatingPointToUnsignedBitVectorTowardZero(int bitWidth, const Term& x) {
  return List({indexed(Ops().fpToUbv, {bitWidth}), Ops().rtz, x});
}

// The value goes between the quotes unchanged, so the caller must already have doubled the quotes
// in it and written its escapes.
Term StringLiteral(const std::string& value) { return Atom("\"" + value + "\""); }
Term StringLength(const Term& x) { return apply1(Ops().strLen, x); }
Term StringConcat(const Term& x, const Term& y) { return apply2(Ops().strConcat, x, y); }
// Gives a string of one character, or an empty one when the position is outside x.
Term StringAt(const Term& x, const Term& y) { return apply2(Ops().strAt, x, y); }
Term StringContains(const Term& h, const Term& n) { return apply2(Ops().strContains, h, n); }
// The operands are swapped because the SMT-LIB operator takes the prefix first; the suffix test
// does the same.
Term StringHasPrefix(const Term& str, const Term& substr) { return apply2(Ops().strPrefixof, substr, str); }
Term StringHasSuffix(const Term& str, const Term& substr) { return apply2(Ops().strSuffixof, substr, str); }
// o is the position where the search starts; the result is -1 when n is not found.
Term StringIndexOf(const Term& h, const Term& n, const Term& o) { return apply3(Ops().strIndexof, h, n, o); }
// Replaces only the first occurrence of o.
Term StringReplace(const Term& s, const Term& o, const Term& n) { return apply3(Ops().strReplace, s, o, n); }
// l is a length, not an end position: "hello" with 1 and 3 gives "ell".
Term StringSubstring(const Term& s, const Term& o, const Term& l) { return apply3(Ops().strSubstr, s, o, l); }
Term StringFromCode(const Term& x) { return apply1(Ops().strFromCode, x); }
// Gives -1 unless x has exactly one character.
Term StringToCode(const Term& x) { return apply1(Ops().strToCode, x); }
// Only numbers from zero up have digits here; a negative one gives the empty string, so its sign
// has to be handled separately.
Term ConvertIntToString(const Term& x) { return apply1(Ops().intToStr, x); }

}  // namespace kelvatrix::model::smtlib
