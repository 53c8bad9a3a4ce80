// Scalar literals: bit-vector constants of integers and characters, booleans,
// IEEE floats and string literals.

#include "mathutil/characters.h"
#include "mathutil/errors.h"
#include "mathutil/floats.h"
#include "mathutil/integers.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/smtlib/expressions.h"
#include "parser/smtlibv2/string_literal.h"
#include "strconv/utf16.h"
#include "strconv/utf8.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;

namespace {

// Go strings are bytes: each byte goes to the solver as the character of that code,
// so that lengths and indices agree with Go's. The code-point form of the reader
// then writes them (every code is below 256).
std::string bytesAsCodePoints(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The unsigned loop variable matters: a byte of 128 or more would turn negative in a signed
  // char. The bytes C3 A9, which are `é` in UTF-8, become the two characters U+00C3 and U+00A9, so
  // the length stays 2 as in Go. The output can outgrow the reserved size, since codes from 128 up
  // take two bytes each.
  for (unsigned char b : bytes) strconv::AppendRune(out, b);
  return out;
}

}  // namespace

// Panics where `smtLibv2Literal` returns an error: a null or non-integral type, or text that does
// not convert, ends here. Callers must check their input first or hold a type and digits they made
// themselves.
smt::Term smtLibv2BitVectorLiteral(const ast::Ref<ast::TypePrimitive>& type, std::string_view value) {
  if (!type || !type->IsIntegral()) PanicWithError(NewCompoundError(ErrUnknownTypeKind, type, nullptr));
  // Size 0 stands for 256 bits here, not for an error.
  int width = type->Size == 0 ? 256 : type->Size;
  // The text decides as well as the type: an "int" literal written `'a'` is read as a character,
  // `97` as a decimal number. The emptiness test has to come before `front()`.
  bool quoted = type->Kind == "char" || (!value.empty() && value.front() == '\'');
  auto digits = quoted ? mathutil::QuotedCharacterToHex(value, width, !type->Unsigned)
                       : mathutil::DecimalToHex(value, width, !type->Unsigned);
  if (digits.err) PanicWithError(NewCompoundError(digits.err, std::string(value), nullptr));
  return smt::BitVectorLiteralHex(digits.value);
}

// Chooses the encoding by the kind of the literal's type. A literal adds no constraints, so each
// successful result carries an empty set.
SMTLibv2ExpressionResult smtLibv2Literal(const ast::Ref<ast::Literal>& literal) {
  using detail::Failed;
  if (!literal) return Failed(NewInternalError(ErrUnknownNodeType, literal));
  const ast::Ref<ast::TypePrimitive>& type = literal->Type;
  if (!type) return Failed(NewInternalError(ErrUnknownTypeKind, literal));
  const std::string& kind = type->Kind;
  if (kind == "int" || kind == "char") {
    // An empty text has no digits; it is malformed input, not a crash.
    if (literal->Value.empty()) return Failed(NewInternalError(mathutil::ErrParsing, literal));
    return {smtLibv2BitVectorLiteral(type, literal->Value), {}, nullptr};
  }
  // Only the exact text "true" is true; any other text encodes as false without an error.
  if (kind == "bool") return {literal->Value == "true" ? smt::True : smt::False, {}, nullptr};
  if (kind == "float") {
    auto bits = mathutil::FormatFloatAsIEEEBinary(literal->Value, type->Size);
    if (bits.err) return Failed(NewInternalError(bits.err, literal));
    return {smt::FloatLiteral(bits.sign, bits.exponent, bits.mantissa), {}, nullptr};
  }
  if (kind == "string") {
    // The character size picks the reader: a type size of 24 gives 24 >> 4 = 1, a byte string, and
    // 40 gives 2, a UCS-2 string. Mixing them up would change lengths and indices for text outside
    // ASCII.
    auto text = detail::IsByteString(*type) ? parser::SMTLibv2StringFromGo(bytesAsCodePoints(literal->Value))
                                            : parser::SMTLibv2StringFromUCS2(literal->Value);
    if (text.err) return Failed(NewInternalError(text.err, literal));
    return {smt::Atom(std::move(text.text)), {}, nullptr};
  }
  return Failed(NewInternalError(ErrUnknownTypeKind, literal));
}

namespace detail {

bool IsJavaChar(const ast::TypePrimitive& t) { return t.Kind == "char" && t.Size == 16; }

// A byte string or an integer falls through to the last tests and answers false, since neither is
// a Java char.
bool HoldsCodeAbove255(const ast::Literal& literal) {
  const ast::Ref<ast::TypePrimitive>& type = literal.Type;
  if (!type) return false;
  if (type->Kind == "string" && !IsByteString(*type)) {
    for (std::string_view rest = literal.Value; !rest.empty();) {
      strconv::DecodedUnits d = strconv::DecodeUTF16Units(rest);
      // The first unit is enough: a character outside the 16-bit range starts with a surrogate, at
      // least 0xD800. `é` (233) does not count, `€` (0x20AC, 8364) does.
      if (d.count > 0 && d.units[0] > 255) return true;
      rest.remove_prefix(d.width);
    }
    return false;
  }
  if (!IsJavaChar(*type)) return false;
  auto code = mathutil::QuotedCharacterToBigInt(literal.Value);
  // A character that cannot be read counts as above 255, so the answer errs towards asking for
  // Unicode. The error is tested first, before the value is looked at.
  return code.err || code.value > mathutil::BigInt(255) || code.value < mathutil::BigInt(0);
}

void NoteCodeUnitIntoString(Path& path, const ast::Ref<ast::Node>& character) {
  auto literal = ast::As<ast::Literal>(character);
  // A character that is no literal could have any code, so it sets the flag too. The flag is only
  // ever raised here; one such character is enough for the whole path.
  if (!literal || HoldsCodeAbove255(*literal)) path.unicodeCharacters = true;
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
