#pragma once
// Constructors of SMT-LIB expressions and sorts. Each builds a new list whose first
// child is a shared operator atom; none checks arity or sorts (the solver reports a
// wrong term).

#include <concepts>
#include <string>
#include <vector>

#include "model/smtlib/term.h"

namespace kelvatrix::model::smtlib {

/// Shared atoms of the package.
inline const Term True = Atom("true");
inline const Term False = Atom("false");
inline const Term TypeBool = Atom("Bool");
inline const Term TypeString = Atom("String");
inline const Term TypeInt = Atom("Int");
inline const Term TypeFloat16 = Atom("Float16");
inline const Term TypeFloat32 = Atom("Float32");
inline const Term TypeFloat64 = Atom("Float64");
inline const Term TypeFloat128 = Atom("Float128");

/// `True` or `False`.
Term BooleanLiteral(bool value);

Term Not(const Term& x);
/// Whether `x` is a negation built by `Not` (its operator is the shared "not" atom),
/// so that callers can drop a double negation.
bool IsNot(const Term& x);

Term And(std::vector<Term> xs);
Term Or(std::vector<Term> xs);
Term Distinct(std::vector<Term> xs);
template <class... Ts>
  requires(std::convertible_to<Ts, Term> && ...)
Term And(const Ts&... xs) { return And(std::vector<Term>{Term(xs)...}); }
template <class... Ts>
  requires(std::convertible_to<Ts, Term> && ...)
Term Or(const Ts&... xs) { return Or(std::vector<Term>{Term(xs)...}); }
template <class... Ts>
  requires(std::convertible_to<Ts, Term> && ...)
Term Distinct(const Ts&... xs) { return Distinct(std::vector<Term>{Term(xs)...}); }

Term Xor(const Term& x, const Term& y);
Term Implies(const Term& x, const Term& y);
Term If(const Term& condition, const Term& thenBranch, const Term& elseBranch);
Term Equals(const Term& x, const Term& y);
Term Less(const Term& x, const Term& y);
Term GreaterOrEqual(const Term& x, const Term& y);
Term Let(const Term& variables, const Term& x);
Term As(const Term& x, const Term& typ);
/// ((as const typ) x): the constant array of sort `typ` holding `x` everywhere.
Term AsConstant(const Term& typ, const Term& x);

Term TypeArray(const Term& indexType, const Term& valueType);
Term ArraySelect(const Term& array, const Term& index);
Term ArrayStore(const Term& array, const Term& index, const Term& value);
Term ParameterizedConstructors(const Term& typeParameters, const Term& constructors);

Term TypeBitVector(int bitWidth);
/// The atom "#x" followed by the hexadecimal digits.
Term BitVectorLiteralHex(const std::string& hexValue);
/// The atom "#b" followed by the binary digits.
Term BitVectorLiteralBinary(const std::string& binaryValue);
Term BitVectorAdd(const Term& x, const Term& y);
Term BitVectorSubtract(const Term& x, const Term& y);
Term BitVectorMultiply(const Term& x, const Term& y);
Term BitVectorSignedDivide(const Term& x, const Term& y);
Term BitVectorSignedRemainder(const Term& x, const Term& y);
Term BitVectorSignedModulo(const Term& x, const Term& y);
Term BitVectorUnsignedDivide(const Term& x, const Term& y);
Term BitVectorUnsignedRemainder(const Term& x, const Term& y);
Term BitVectorAnd(const Term& x, const Term& y);
Term BitVectorOr(const Term& x, const Term& y);
Term BitVectorXor(const Term& x, const Term& y);
Term BitVectorShiftLeft(const Term& x, const Term& y);
Term BitVectorShiftRightArithmetic(const Term& x, const Term& y);
Term BitVectorShiftRightLogical(const Term& x, const Term& y);
Term BitVectorNegation(const Term& x);
Term BitVectorNot(const Term& x);
Term BitVectorSignedLess(const Term& x, const Term& y);
Term BitVectorSignedLessOrEqual(const Term& x, const Term& y);
Term BitVectorSignedGreater(const Term& x, const Term& y);
Term BitVectorSignedGreaterOrEqual(const Term& x, const Term& y);
Term BitVectorUnsignedLess(const Term& x, const Term& y);
Term BitVectorUnsignedLessOrEqual(const Term& x, const Term& y);
Term BitVectorUnsignedGreater(const Term& x, const Term& y);
Term BitVectorUnsignedGreaterOrEqual(const Term& x, const Term& y);
Term BitVectorUnsignedMultiplyNoOverflow(const Term& x, const Term& y);
Term BitVectorSignedMultiplyNoOverflow(const Term& x, const Term& y);
Term BitVectorSignedMultiplyNoUnderflow(const Term& x, const Term& y);
Term BitVectorExtendWithSignBit(int bitsToAdd, const Term& x);
Term BitVectorExtendWithZero(int bitsToAdd, const Term& x);
Term BitVectorExtract(int highestBit, int lowestBit, const Term& x);
/// (concat x y): x's bits above y's.
Term BitVectorConcat(const Term& x, const Term& y);
Term ConvertBitVectorToInt(int bitWidth, const Term& x);
Term ConvertBitVectorToNat(const Term& x);
Term ConvertIntToBitVector(int bitWidth, const Term& x);

/// The floating-point sort of 16, 32, 64 or 128 bits; any other width is a
/// programming error.
Term TypeFloat(int bitWidth);
/// (fp #bS #bE #bM) from the binary digits of sign, exponent and mantissa.
Term FloatLiteral(const std::string& binarySign, const std::string& binaryExponent,
                  const std::string& binaryMantissa);
Term FloatingPointAddition(const Term& x, const Term& y);
Term FloatingPointSubtraction(const Term& x, const Term& y);
Term FloatingPointMultiplication(const Term& x, const Term& y);
Term FloatingPointDivision(const Term& x, const Term& y);
/// (fp.rem x y): the IEEE remainder, whose quotient rounds to the nearest integer.
Term FloatingPointRemainder(const Term& x, const Term& y);
/// The remainder whose quotient truncates toward zero (C's fmod, Java's `%`): it has
/// the sign of x and is below |y| in magnitude.
Term FloatingPointTruncatedRemainder(const Term& x, const Term& y);
Term FloatingPointAbsolute(const Term& x);
Term FloatingPointIsNegative(const Term& x);
Term FloatingPointNegation(const Term& x);
/// The correctly rounded square root (round to nearest, ties to even), as IEEE 754 and Java's Math.sqrt give it.
Term FloatingPointSquareRoot(const Term& x);
Term FloatingPointEquals(const Term& x, const Term& y);
Term FloatingPointLess(const Term& x, const Term& y);
Term FloatingPointLessOrEqual(const Term& x, const Term& y);
Term FloatingPointGreater(const Term& x, const Term& y);
Term FloatingPointGreaterOrEqual(const Term& x, const Term& y);
Term ConvertToFloatingPoint(int exponentBits, int mantissaBits, const Term& x);
Term ConvertUnsignedBitVectorToFloatingPoint(int exponentBits, int mantissaBits, const Term& x);
Term ConvertFloatingPointToSignedBitVector(int bitWidth, const Term& x);
Term ConvertFloatingPointToUnsignedBitVector(int bitWidth, const Term& x);
/// ((_ fp.to_sbv n) RTZ x) and ((_ fp.to_ubv n) RTZ x): truncation toward zero, as the
/// conversions of Go and Java round.
Term ConvertFloatingPointToSignedBitVectorTowardZero(int bitWidth, const Term& x);
Term ConvertFloatingPointToUnsignedBitVectorTowardZero(int bitWidth, const Term& x);

/// The atom of `value` between double quotes; `value` must already be a valid
/// literal body (it is not escaped here).
Term StringLiteral(const std::string& value);
Term StringLength(const Term& x);
Term StringConcat(const Term& x, const Term& y);
Term StringAt(const Term& x, const Term& y);
Term StringContains(const Term& hayStack, const Term& needle);
/// (str.prefixof substr str): the candidate prefix comes first.
Term StringHasPrefix(const Term& str, const Term& substr);
/// (str.suffixof substr str): the candidate suffix comes first.
Term StringHasSuffix(const Term& str, const Term& substr);
Term StringIndexOf(const Term& hayStack, const Term& needle, const Term& offset);
Term StringReplace(const Term& str, const Term& oldChar, const Term& newChar);
Term StringSubstring(const Term& str, const Term& offset, const Term& length);
Term StringFromCode(const Term& x);
Term StringToCode(const Term& x);
Term ConvertIntToString(const Term& x);

}  // namespace kelvatrix::model::smtlib
