/*
 * Converts character literals between quoted text, hexadecimal digits, decimal text and big
 * integers, and checks them against a width. LimitIndex decides which widths exist for the limit
 * tables and for quoted or hexadecimal input. Text that starts with an apostrophe goes through
 * UnquoteLiteral, other text is read as a number. Output is quoted only when IsPrintableCharacter
 * agrees, else it is decimal.
 */
#include "mathutil/characters.h"

#include <optional>

#include "mathutil/errors.h"
#include "mathutil/integers.h"
#include "strconv/is_print.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::mathutil {

namespace {

// Both tables are indexed by LimitIndex, so their rows must stay in its order: 8, 16, 32 bits.
constexpr limit kSigned[] = {{-128, 127}, {-32768, 32767}, {-2147483648LL, 2147483647LL}};
constexpr limit kUnsigned[] = {{0, 255}, {0, 65535}, {0, 4294967295LL}};

int LimitIndex(int width) {
  switch (width) {
    case 8:
      return 0;
    case 16:
      return 1;
    case 32:
      return 2;
    default:
      return -1;
  }
}

// The range 0xD800 to 0xDFFF holds the UTF-16 surrogates, which are no characters by themselves.
bool IsCodePoint(uint64_t v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// Whether a value of the width stands for a printable character. An 8-bit value above
// 0x7F is a lone byte, which is no character in UTF-8 text, so it stays a number.
bool IsPrintableCharacter(uint64_t v, int width) {
  if (width == 8 && v >= 0x80) return false;
  return IsCodePoint(v) && strconv::IsPrint(static_cast<char32_t>(v));
}

bool IsQuoted(std::string_view s) { return s.size() >= 2 && s[0] == '\''; }

// The characters of a quoted literal, or ErrSyntax as Go's Unquote reports it.
Parsed<std::string> UnquoteLiteral(std::string_view s) {
  auto v = strconv::Unquote(s);
  if (!v) return {"", ErrSyntax};
  return {std::move(*v), nullptr};
}

}  // namespace

const limit* characterLimits(int width) {
  int i = LimitIndex(width);
  return i < 0 ? nullptr : &kSigned[i];
}

const limit* unsignedCharacterLimits(int width) {
  int i = LimitIndex(width);
  return i < 0 ? nullptr : &kUnsigned[i];
}

Parsed<std::string> HexToQuotedCharacter(std::string_view hex, int width, bool isSigned) {
  // Checked first, because the digit count and the sign shift below rely on a width of 8, 16 or
  // 32.
  if (LimitIndex(width) < 0) return {"", ErrInvalidBitSize};
  if (hex.size() > static_cast<size_t>(width / 4)) return {"", ErrOverflow};
  if (hex.empty()) return {"0", nullptr};
  auto [v, err] = ParseGoUint(hex, 16, width);
  if (err) return {"", err};
  // Tested before the sign, so a printable 16-bit value with its top bit set is quoted, even when
  // signed.
  if (IsPrintableCharacter(v, width)) {
    return {strconv::QuoteRune(static_cast<char32_t>(v)), nullptr};
  }
  // A set top bit means a negative two's complement value: "FF" at width 8 is 255, and 255 - 256
  // gives -1.
  if (isSigned && (v >> (width - 1)) != 0) {
    return {std::to_string(static_cast<int64_t>(v) - (int64_t{1} << width)), nullptr};
  }
  return {std::to_string(v), nullptr};
}

Parsed<std::string> QuotedCharacterToHex(std::string_view text, int width, bool isSigned) {
  if (!IsQuoted(text)) return DecimalToHex(text, width, isSigned);
  if (LimitIndex(width) < 0) return {"", ErrInvalidBitSize};
  auto [chars, err] = UnquoteLiteral(text);
  if (err) return {"", err};
  char32_t r = strconv::DecodeRune(chars).rune;
  // Width 32 needs no check, since a code point is at most 0x10FFFF.
  if ((width == 8 && r > 255) || (width == 16 && r > 65535)) return {"", ErrOverflow};
  std::string hex = BigInt(static_cast<int64_t>(r)).HexUpper();
  // Pads to the full width: 'a' at width 16 gives "61", then "0061".
  if (hex.size() < static_cast<size_t>(width / 4)) hex.insert(0, width / 4 - hex.size(), '0');
  return {hex, nullptr};
}

Parsed<BigInt> QuotedCharacterToBigInt(std::string_view text) {
  if (IsQuoted(text)) {
    auto [chars, err] = UnquoteLiteral(text);
    if (err) return {BigInt(), err};
    auto d = strconv::DecodeRune(chars);
    // An empty literal or an invalid byte gives no character.
    if (d.width == 0 || (d.rune == strconv::kRuneError && d.width == 1)) return {BigInt(), ErrDecode};
    return {BigInt(static_cast<int64_t>(d.rune)), nullptr};
  }
  auto [v, err] = ParseGoInt(text, 10, 32);
  if (err) return {BigInt(), err};
  return {BigInt(v), nullptr};
}

Parsed<std::string> BigIntToQuotedCharacter(const BigInt& v, int width, bool isSigned) {
  if (Error err = VerifyBigInt(v, width, isSigned)) return {"", err};
  // The sign is tested first because Uint64 returns the magnitude, which would turn -65 into 'A'.
  if (v.Sign() < 0 || !v.IsUint64() || !IsCodePoint(v.Uint64())) return {"", ErrDecode};
  char32_t r = static_cast<char32_t>(v.Uint64());
  if (IsPrintableCharacter(r, width)) return {strconv::QuoteRune(r), nullptr};
  return {v.Text(10), nullptr};
}

Error VerifyCharacter(std::string_view text, int width, bool isSigned) {
  const limit* l = isSigned ? characterLimits(width) : unsignedCharacterLimits(width);
  if (l == nullptr) return ErrInvalidBitSize;
  int64_t v;
  if (IsQuoted(text)) {
    auto [chars, err] = UnquoteLiteral(text);
    if (err) return err;
    if (strconv::RuneCount(chars) != 1) return ErrParsing;
    v = strconv::DecodeRune(chars).rune;
  } else {
    // Read as 64 bits, so that "-129" at width 8 reaches the limit check and gives ErrOverflow
    // instead of a ParseInt range error.
    auto [n, err] = ParseGoInt(text, 10, 64);
    if (err) return err;
    v = n;
  }
  if (v < l->min || v > l->max) return ErrOverflow;
  return nullptr;
}

}  // namespace kelvatrix::mathutil
