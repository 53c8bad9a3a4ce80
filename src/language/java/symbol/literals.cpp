// Java literals as model literals: characters quoted as the model writes them,
// integers as decimal texts with Java's two's-complement reading of hexadecimal,
// octal and binary literals, floating-point numbers as exact decimal texts.

#include <cctype>

#include "language/java/ast/generator_string_escape.h"
#include "language/java/symbol/transpiler.h"
#include "mathutil/big_int.h"
#include "mathutil/floats.h"
#include "mathutil/integers.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Drops the digit separators and lowers the case, so 0x7FFF_FFFF becomes 0x7fffffff. The cast to
// unsigned char is needed because std::tolower is undefined for negative values, which bytes above
// 127 would be where char is signed.
std::string cleaned(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

Ref<mast::Literal> literal(const Ref<mast::TypePrimitive>& type, std::string value,
                           const mast::location::CompactFileRange& range) {
  auto out = MakeNode<mast::Literal>(type, std::move(value));
  out->SetCompactFileRange(range);
  return out;
}

// The code of a character literal that is one Unicode escape of a surrogate, which
// a char can hold but no UTF-8 text can; none for any other literal.
std::optional<unsigned> escapedSurrogate(std::string_view text) {
  // Expects the literal's text without its quotes, since the backslash must come first.
  if (!text.starts_with("\\u")) return std::nullopt;
  std::size_t at = 1;
  while (at < text.size() && text[at] == 'u') ++at;
  std::string_view digits = text.substr(at);
  // Exactly one escape may be present: anything after the four digits sends the literal down the
  // ordinary unescaping path.
  if (digits.size() != 4) return std::nullopt;
  unsigned code = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // D800 accumulates as 13, 216, 3456 and 55296, which is 0xD800.
    code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  if (code < 0xD800 || code > 0xDFFF) return std::nullopt;
  return code;
}

}  // namespace

// Takes the digits without an L suffix, as the long handler strips it first. The width is 32 or 64
// and decides both the parse and where the sign bit lies.
Handled<std::string> handleLiteralInteger(const std::string& text, int width) {
  auto parsed = mathutil::ParseInt(text, width);
  if (parsed.err) {
    return {"", NewInternalError(parsed.err, reflect::Any(std::vector<std::string>{text, std::to_string(width)}))};
  }
  // Hexadecimal, octal and binary literals denote the w bits they give, whatever
  // leading zeros they have: 0x0_FFFF_FFFF is -1 as an int, and so is 037777777777.
  std::string digits = cleaned(text);
  // A leading zero followed by more characters marks the hexadecimal, octal and binary forms, so a
  // plain decimal literal is never wrapped. A lone 0 needs no second reading, and a value already
  // negative is left as parsed.
  if (digits.size() > 1 && digits.front() == '0' && !parsed.value.starts_with("-")) {
    auto value = mathutil::BigInt::Parse(parsed.value, 10);
    // From 2^(width-1) on the sign bit is set, so 2^width is subtracted: 0x8000_0000 is 2147483648
    // and becomes -2147483648, while 0x7FFF_FFFF stays 2147483647.
    if (value && *value >= mathutil::BigInt::Pow2(static_cast<uint64_t>(width - 1))) {
      return {(*value - mathutil::BigInt::Pow2(static_cast<uint64_t>(width))).Text(), nullptr};
    }
  }
  return {parsed.value, nullptr};
}

Handled<std::string> handleLiteralDouble(const std::string& text) {
  std::string t = cleaned(text);
  // Compared after lowering, so any casing of NaN gives the one spelling and skips the number
  // parser.
  if (t == "nan") return {"NaN", nullptr};
  auto parsed = mathutil::ParseFloat(t);
  if (parsed.err) return {"", NewInternalError(parsed.err, reflect::Any(text))};
  return {parsed.value, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionCharLiteral(language::Context& ctx,
                                                                       const jast::Ref<jast::CharLiteralExpr>& e) {
  auto range = location(ctx, e->Range);
  if (auto code = escapedSurrogate(e->Value)) {
    return {literal(mast::TypeCharacterUnsigned16, std::to_string(*code), range), nullptr};
  }
  auto [text, err] = jast::StringLiteralUnescape(e->Value);
  if (err) return {nullptr, err};
  // Gathers each decoded code so that the error can show what the literal held; a valid character
  // literal yields exactly one.
  std::vector<std::string> codes;
  char32_t rune = 0;
  for (std::string_view rest = text; !rest.empty();) {
    auto decoded = strconv::DecodeRune(rest);
    rune = decoded.rune;
    codes.push_back(std::to_string(static_cast<uint32_t>(decoded.rune)));
    rest.remove_prefix(decoded.width);
  }
  // Rejects an empty literal as well as one of several characters. Past this check, rune is the
  // single character decoded.
  if (codes.size() != 1) return {nullptr, NewInternalError(ErrInvalidEncodingForData, reflect::Any(codes))};
  return {literal(mast::TypeCharacterUnsigned16, strconv::QuoteRune(rune), range), nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionIntegerLiteral(language::Context& ctx,
                                                                          const jast::Ref<jast::IntegerLiteralExpr>& e) {
  auto value = handleLiteralInteger(e->Value, 32);
  if (value.Err) return {nullptr, value.Err};
  return {literal(mast::TypeInteger32, value.Node, location(ctx, e->Range)), nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionLongLiteral(language::Context& ctx,
                                                                       const jast::Ref<jast::LongLiteralExpr>& e) {
  const std::string& text = e->Value;
  // The emptiness test must stay first, because back() on an empty string is undefined. A missing
  // marker is reported as a problem of error severity, not as an internal error.
  if (text.empty() || (text.back() != 'l' && text.back() != 'L')) {
    return {nullptr, NewProblemWithErrorSeverity(ErrLiteralLongWithoutMarker, reflect::Any(text))};
  }
  // With 64 bits 0xFFFF_FFFFL stays 4294967295, whereas the same digits as an int literal give -1.
  auto value = handleLiteralInteger(text.substr(0, text.size() - 1), 64);
  if (value.Err) return {nullptr, value.Err};
  return {literal(mast::TypeInteger64, value.Node, location(ctx, e->Range)), nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionDoubleLiteral(language::Context& ctx,
                                                                         const jast::Ref<jast::DoubleLiteralExpr>& e) {
  std::string text = e->Value;
  Ref<mast::TypePrimitive> type = mast::TypeFloat64;
  // A final f or d is a suffix even in hexadecimal form, because Java requires a p exponent with
  // decimal digits there. Without a suffix the type stays double.
  if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) {
    type = mast::TypeFloat32;
    text.pop_back();
  } else if (!text.empty() && (text.back() == 'd' || text.back() == 'D')) {
    text.pop_back();
  }
  // The parser is not told the type: float and double literals take the same path and differ only
  // in the node's type.
  auto value = handleLiteralDouble(text);
  if (value.Err) return {nullptr, value.Err};
  return {literal(type, value.Node, location(ctx, e->Range)), nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionStringLiteral(language::Context& ctx,
                                                                         const jast::Ref<jast::StringLiteralExpr>& e) {
  auto [text, err] = jast::StringLiteralUnescape(e->Value);
  if (err) return {nullptr, err};
  // Stores the unescaped text itself, without quotes, unlike a character literal.
  return {literal(mast::TypeString32WithUCS2, text, location(ctx, e->Range)), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
