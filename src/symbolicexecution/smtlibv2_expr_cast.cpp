// Casts between numeric, character and float types, of pointers, nil and class
// values; conversions of integers, characters and booleans into text.

#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/array_casts.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::Term;

namespace {

using detail::TermResult;

// The SMT-LIB format (exponent width, significand width with the hidden bit) of a float
// size; { 0, 0 } for a size without one.
struct FloatFormat {
  int eb = 0;
  int sb = 0;
};

FloatFormat floatFormat(int size) {
  switch (size) {
    case 16:
      return {5, 11};
    case 32:
      return {8, 24};
    case 64:
      return {11, 53};
    case 128:
      return {15, 113};
    default:
      return {};
  }
}

TermResult primitiveCast(const ast::TypePrimitive& from, const ast::TypePrimitive& to, const Term& x,
                         ast::ExpressionCast& node) {
  auto fail = [&](const Error& e) { return TermResult{Term(), NewInternalError(e, ast::Ref<ast::Node>::FromNode(&node))}; };
  bool fromFloat = from.Kind == "float";
  bool fromIntegral = from.IsIntegral();
  if (to.Kind == "float") {
    if (!fromFloat && !fromIntegral) return fail(ErrUnsupportedTypeCast);
    FloatFormat format = floatFormat(to.Size);
    if (format.eb == 0) return fail(ErrUnsupportedTypeCast);
    if (from.Unsigned) {
      if (fromFloat) return fail(ErrMalformedData);
      return {smt::ConvertUnsignedBitVectorToFloatingPoint(format.eb, format.sb, x), nullptr};
    }
    if (fromFloat && from.Size == to.Size) return {x, nullptr};
    return {smt::ConvertToFloatingPoint(format.eb, format.sb, x), nullptr};
  }
  if (fromFloat) {
    if (!to.IsIntegral()) return fail(ErrUnsupportedTypeCast);
    // Go and Java truncate a float toward zero when they convert it to an integer.
    return {to.Unsigned ? smt::ConvertFloatingPointToUnsignedBitVectorTowardZero(to.Size, x)
                        : smt::ConvertFloatingPointToSignedBitVectorTowardZero(to.Size, x),
            nullptr};
  }
  if (!fromIntegral || !to.IsIntegral()) return fail(ErrUnsupportedTypeCast);
  // A change of width; the signedness of the target plays no part.
  if (to.Size == from.Size) return {x, nullptr};
  if (to.Size < from.Size) return {smt::BitVectorExtract(to.Size - 1, 0, x), nullptr};
  int added = to.Size - from.Size;
  return {from.Unsigned ? smt::BitVectorExtendWithZero(added, x) : smt::BitVectorExtendWithSignBit(added, x), nullptr};
}

// The one-character string of an 8-bit code.
Term byteText(const Term& code) { return smt::StringFromCode(smt::ConvertBitVectorToInt(8, code)); }
// The byte 10xxxxxx that carries bits high..low of u.
Term continuation(int high, const Term& u) {
  return byteText(smt::BitVectorConcat(smt::BitVectorLiteralBinary("10"), smt::BitVectorExtract(high, high - 5, u)));
}
Term below(const Term& u, const char* hex) { return smt::BitVectorUnsignedLess(u, smt::BitVectorLiteralHex(hex)); }

// Go converts an integer to text as the UTF-8 form of the code point, and an invalid
// code point (negative, a surrogate, beyond U+10FFFF) as U+FFFD.
Term utf8Text(const ast::TypePrimitive& from, const Term& x) {
  int size = from.Size == 0 ? 256 : from.Size;
  Term u = x;
  if (size < 32) {
    u = from.Unsigned ? smt::BitVectorExtendWithZero(32 - size, x) : smt::BitVectorExtendWithSignBit(32 - size, x);
  } else if (size > 32) {
    // Codes that do not fit 32 bits are invalid; beyond U+10FFFF they all are.
    Term high = smt::BitVectorExtract(size - 1, 32, x);
    Term zero = smt::BitVectorLiteralHex(std::string((size - 32) / 4, '0'));
    u = smt::If(smt::Equals(high, zero), smt::BitVectorExtract(31, 0, x), smt::BitVectorLiteralHex("FFFFFFFF"));
  }
  using smt::BitVectorConcat, smt::BitVectorExtract, smt::BitVectorLiteralBinary, smt::StringConcat;
  Term one = byteText(BitVectorExtract(7, 0, u));
  Term two = StringConcat(byteText(BitVectorConcat(BitVectorLiteralBinary("110"), BitVectorExtract(10, 6, u))),
                          continuation(5, u));
  Term three = StringConcat(StringConcat(byteText(BitVectorConcat(BitVectorLiteralBinary("1110"), BitVectorExtract(15, 12, u))),
                                         continuation(11, u)),
                            continuation(5, u));
  Term four = StringConcat(
      StringConcat(StringConcat(byteText(BitVectorConcat(BitVectorLiteralBinary("11110"), BitVectorExtract(20, 18, u))),
                                continuation(17, u)),
                   continuation(11, u)),
      continuation(5, u));
  Term replacement = smt::StringLiteral("\\u00ef\\u00bf\\u00bd");
  Term surrogate = smt::And(smt::Not(below(u, "0000D800")), below(u, "0000E000"));
  return smt::If(below(u, "00000080"), one,
                 smt::If(below(u, "00000800"), two,
                         smt::If(below(u, "00010000"), smt::If(surrogate, replacement, three),
                                 smt::If(below(u, "00110000"), four, replacement))));
}

}  // namespace

namespace detail {

SMTLibv2ExpressionResult smtLibv2ExpressionCast(Path& path, ast::ExpressionCast& node) {
  auto self = ast::Ref<ast::Node>::FromNode(&node);
  auto [from, to, err] = node.VerifyCast(path.scope);
  if (err) return Failed(NewInternalError(err, self));
  if (!from) return {SMTNilPointer, {}, nullptr};
  auto fromPrimitive = ast::As<ast::TypePrimitive>(from);
  auto toPrimitive = ast::As<ast::TypePrimitive>(to);
  if (auto index = ast::As<ast::ExpressionIndex>(node.X);
      index && toPrimitive && IsJavaChar(*toPrimitive) && IsUCS2String(path, index->Element)) {
    // A Java char read from its string (charAt) is the whole code unit.
    return smtLibv2ExpressionCodeUnit(path, *index);
  }
  auto x = smtLibv2Expression(path, node.X);
  if (x.err) return x;
  if (ast::As<ast::TypePointer>(from)) return x;
  if (ast::As<ast::TypeArray>(from) && ast::As<ast::TypeArray>(to)) {
    // The same array under its type parameter's name (`(T[]) new Object[n]`).
    auto [other, oerr] = IsArrayOfOtherElements(path.scope, from, to);
    if (oerr) return Failed(oerr);
    if (!other) return x;
  }
  if (fromPrimitive && toPrimitive) {
    auto term = primitiveCast(*fromPrimitive, *toPrimitive, x.term, node);
    if (term.err) return Failed(term.err);
    return {std::move(term.term), std::move(x.constraints), nullptr};
  }
  if (auto s = ast::As<ast::TypeStruct>(from); s && !s->Modifier.IsInterface()) {
    // A class value keeps its term: a cast to a base class or an interface it
    // implements changes nothing in the encoding.
    auto [assignable, errAssignable] = ast::IsAssignable(path.scope, from, to);
    if (errAssignable) return Failed(errAssignable);
    if (assignable) return x;
  }
  if (auto s = ast::As<ast::TypeStruct>(from); s && s->Modifier.IsInterface() && ast::As<ast::TypePointer>(to)) {
    // An interface value is a pointer already (a mock too): held as an Object, in a
    // collection's array, it keeps its term.
    return x;
  }
  return Failed(NewInternalError(ErrUnsupportedTypeCast, self));
}

namespace {

struct SignedText {
  Term term;
  SMTLibv2Constraints constraints;
};

// The decimal text of a signed bit vector: its sign, then the digits of its magnitude,
// the negation with all bits (so that the minimum of the type gives its own digits,
// "-128" for 8 bits). z3 4.8.12 stalls beyond any time limit, also when optimising the
// inputs, on a sign test that chooses between the digits of the bits and those of
// their negation, but not on the digits of one integer: a value of the path gets a
// fresh integer that equals its magnitude. A constant folds either way.
SignedText signedIntegerText(Path& path, int bits, const Term& x, bool constant) {
  const Term negative = smt::Equals(smt::BitVectorExtract(bits - 1, bits - 1, x), smt::BitVectorLiteralBinary("1"));
  const Term negated = smt::ConvertBitVectorToNat(smt::BitVectorNegation(x));
  const Term plain = smt::ConvertBitVectorToNat(x);
  SignedText out;
  if (constant) {
    out.term = smt::If(negative, smt::StringConcat(smt::StringLiteral("-"), smt::ConvertIntToString(negated)),
                       smt::ConvertIntToString(plain));
    return out;
  }
  const Term magnitude = smt::Atom(path.AddTemporaryVariableName("magnitude"));
  out.constraints.Declare(smt::DeclareConstant(magnitude, smt::TypeInt));
  out.constraints.Add(smt::Assert(smt::Implies(negative, smt::Equals(magnitude, negated))));
  out.constraints.Add(smt::Assert(smt::Implies(smt::Not(negative), smt::Equals(magnitude, plain))));
  out.term = smt::StringConcat(smt::If(negative, smt::StringLiteral("-"), smt::StringLiteral("")),
                               smt::ConvertIntToString(magnitude));
  return out;
}

}  // namespace

SMTLibv2ExpressionResult smtLibv2ExpressionConvert(Path& path, ast::ExpressionConvert& node) {
  auto self = ast::Ref<ast::Node>::FromNode(&node);
  auto [target, errTarget] = ast::ResolveAllReferences(path.scope, node.Type);
  if (errTarget) return Failed(NewInternalError(errTarget, self));
  auto text = ast::As<ast::TypePrimitive>(target);
  if (!text || text->Kind != "string") return Failed(NewInternalError(ErrUnsupportedTypeConversion, self));
  auto x = smtLibv2Expression(path, node.X);
  if (x.err) return x;
  auto [source, errSource] = detail::ResolveExpressionType(path.scope, node.X);
  if (errSource) return Failed(NewInternalError(errSource, self));
  auto p = ast::As<ast::TypePrimitive>(source);
  if (!p) return Failed(NewInternalError(ErrUnsupportedTypeConversion, self));
  Term term;
  if (p->Kind == "int") {
    if (p->Unsigned) {
      term = smt::ConvertIntToString(smt::ConvertBitVectorToNat(x.term));
    } else {
      auto text = signedIntegerText(path, p->Size == 0 ? 256 : p->Size, x.term, ast::IsA<ast::Literal>(*node.X));
      term = std::move(text.term);
      x.constraints.Append(std::move(text.constraints));
    }
  } else if (p->Kind == "char" && detail::IsByteString(*text)) {
    term = utf8Text(*p, x.term);
  } else if (p->Kind == "char") {
    // The character's whole code: a UCS-2 string holds 16-bit code units, so
    // "" + '\u4e2d' is that character, not its low byte; a code above 255 needs the
    // solver's Unicode characters.
    NoteCodeUnitIntoString(path, node.X);
    term = smt::StringFromCode(smt::ConvertBitVectorToInt(p->Size == 0 ? 16 : p->Size, x.term));
  } else if (p->Kind == "bool") {
    term = smt::If(x.term, smt::StringLiteral("true"), smt::StringLiteral("false"));
  } else {
    return Failed(NewInternalError(ErrUnsupportedTypeConversion, self));
  }
  return {std::move(term), std::move(x.constraints), nullptr};
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
