/*
 * Converts integer literals between decimal, hexadecimal and source forms and checks them against
 * a bit width. Widths that fit a machine word mostly go through ParseGoUint and ParseGoInt, others
 * through BigInt, so the error objects differ with the path taken. Negative values travel either
 * as a magnitude with a flag, from decimalToBigInt, or as two's complement, where 2^width minus
 * the bits gives the magnitude.
 */
#include "mathutil/integers.h"

#include <algorithm>
#include <cctype>

#include "mathutil/characters.h"
#include "mathutil/errors.h"

namespace kelvatrix::mathutil {

namespace {

bool IsMachineWidth(int w) { return w == 8 || w == 16 || w == 32 || w == 64; }

// The regular expression "^0x[89a-fA-F]".
bool HexLiteralWithMostSignificantBit(std::string_view s) {
  // The prefix is matched in lower case only; ParseInt lower-cases its text before asking.
  if (s.size() < 3 || s[0] != '0' || s[1] != 'x') return false;
  char c = s[2];
  return c == '8' || c == '9' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string PadLeft(std::string s, size_t n) {
  if (s.size() < n) s.insert(0, n - s.size(), '0');
  return s;
}

}  // namespace

Parsed<std::string> HexToDecimal(std::string_view hex, int width, bool isSigned) {
  if (width < 8) return {"", ErrInvalidBitSize};
  // One digit stands for four bits, and leading zeros count too: "0FF" at width 8 is an overflow.
  if (hex.size() > static_cast<size_t>(width / 4)) return {"", ErrOverflow};
  if (hex.empty()) return {"0", nullptr};
  if (IsMachineWidth(width)) {
    auto [v, err] = ParseGoUint(hex, 16, width);
    if (err) return {"", err};
    if (isSigned) {
      // With the top bit set, 2^width is subtracted: "FF" at width 8 is 255 - 256 = -1. Width 64
      // relies on the cast, since a shift by 64 is undefined.
      int64_t s = width == 64 ? static_cast<int64_t>(v)
                              : (v >> (width - 1)) != 0 ? static_cast<int64_t>(v) - (int64_t{1} << width)
                                                        : static_cast<int64_t>(v);
      return {std::to_string(s), nullptr};
    }
    return {std::to_string(v), nullptr};
  }
  auto v = BigInt::Parse(hex, 16);
  // The digits are raw bits, so a signed text is refused.
  if (!v || v->Sign() < 0) return {"", ErrParsing};
  if (v->BitLen() > static_cast<uint64_t>(width)) return {"", ErrOverflow};
  // Fewer bits than the width means the top bit is clear, and the signed and unsigned readings
  // agree.
  if (!isSigned || v->BitLen() < static_cast<uint64_t>(width)) return {v->Text(10), nullptr};
  return {"-" + (BigInt::Pow2(width) - *v).Text(10), nullptr};
}

SignedMagnitude decimalToBigInt(std::string_view dec, int width, bool isSigned) {
  // Without a width there is no range to check, only the sign.
  if (width == 0) {
    auto v = BigInt::Parse(dec, 10);
    if (!v) return {BigInt(), false, ErrParsing};
    if (v->Sign() < 0 && !isSigned) return {BigInt(), false, ErrInvalidSign};
    bool neg = v->Sign() < 0;
    return {v->Abs(), neg, nullptr};
  }
  if (dec.size() > 1 && dec[0] == '-') {
    if (!isSigned) return {BigInt(), false, ErrInvalidSign};
    auto m = BigInt::Parse(dec.substr(1), 10);
    // A second sign is no magnitude ("--5" would otherwise pass as -(-5)).
    if (!m || m->Sign() < 0) return {BigInt(), false, ErrParsing};
    // The limit itself is allowed here but not for positive values below: at width 8 "-128" passes
    // and "128" overflows.
    if (*m > BigInt::Pow2(width - 1)) return {BigInt(), false, ErrOverflow};
    // Minus zero is zero, not a negative value whose two's complement leaves the width.
    const bool negative = m->Sign() != 0;
    return {std::move(*m), negative, nullptr};
  }
  auto v = BigInt::Parse(dec, 10);
  if (!v) return {BigInt(), false, ErrParsing};
  if (*v >= BigInt::Pow2(isSigned ? width - 1 : width)) return {BigInt(), false, ErrOverflow};
  return {std::move(*v), false, nullptr};
}

Parsed<std::string> DecimalToHex(std::string_view dec, int width, bool isSigned) {
  if (width < 8) return {"", ErrInvalidBitSize};
  auto r = decimalToBigInt(dec, width, isSigned);
  if (r.err) return {"", r.err};
  // Two's complement of a negative value: -1 at width 8 is 256 - 1 = 255, so "FF". A plain 5 is
  // padded to "05".
  BigInt v = r.negative ? BigInt::Pow2(width) - r.magnitude : r.magnitude;
  return {PadLeft(v.HexUpper(), width / 4), nullptr};
}

Error VerifyInteger(std::string_view text, int width, bool isSigned) {
  if (!text.empty() && text[0] == '\'') return VerifyCharacter(text, width, isSigned);
  // Width 0 must not reach the Go readers, which would take it as 64; it goes to decimalToBigInt,
  // where it means any size.
  if (width >= 1 && width <= 64) {
    return isSigned ? ParseGoInt(text, 10, width).err : ParseGoUint(text, 10, width).err;
  }
  return decimalToBigInt(text, width, isSigned).err;
}

Error VerifyBigInt(const BigInt& v, int width, bool isSigned) {
  if (width == 0) return !isSigned && v.Sign() < 0 ? ErrInvalidSign : nullptr;
  if (v.Sign() < 0) {
    if (!isSigned) return ErrInvalidSign;
    return v < -BigInt::Pow2(width - 1) ? ErrOverflow : nullptr;
  }
  // A signed value gives one bit to the sign: at width 8, 127 needs 7 bits and fits, 128 needs 8
  // and does not.
  uint64_t room = isSigned ? width - 1 : width;
  return v.BitLen() > room ? ErrOverflow : nullptr;
}

BigInt MaxInt(int width, bool isSigned) {
  if (width <= 0) return BigInt();
  return BigInt::Pow2(isSigned ? width - 1 : width) - BigInt(1);
}

BigInt MinInt(int width, bool isSigned) {
  if (width <= 0 || !isSigned) return BigInt();
  return -BigInt::Pow2(width - 1);
}

Wrapped SimulateOverflow(const BigInt& v, int width, bool isSigned) {
  if (width <= 0) return {v, false};
  if (!isSigned) {
    if (v.Sign() >= 0 && v.BitLen() <= static_cast<uint64_t>(width)) return {v, false};
    // The wrap needs a remainder that is not negative: -1 at width 8 has to become 255.
    return {v.Mod(BigInt::Pow2(width)), true};
  }
  if (v >= MinInt(width, true) && v <= MaxInt(width, true)) return {v, false};
  BigInt half = BigInt::Pow2(width - 1);
  // Shifting by half the range makes the signed wrap an unsigned one: 200 at width 8 gives 328 mod
  // 256 = 72, then 72 - 128 = -56.
  return {(v + half).Mod(BigInt::Pow2(width)) - half, true};
}

Parsed<std::string> HexSignedMin(int width) {
  switch (width) {
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
      // Only the top bit is set, so the first digit is 8 and zeros follow: "80" at width 8.
      return {"8" + std::string(width / 4 - 1, '0'), nullptr};
    default:
      return {"", ErrInvalidBitSize};
  }
}

Parsed<BigInt> ParseBigInt(std::string_view text, int base) {
  auto v = BigInt::Parse(text, base);
  if (!v) return {BigInt(), ErrParsing};
  return {std::move(*v), nullptr};
}

int64_t MaxInt64(int64_t a, int64_t b) { return std::max(a, b); }

bool IsDigitString(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// "-" and the magnitude of a full-width two's-complement value v.
std::string NegativeOf(uint64_t v, int width) {
  // In 64-bit unsigned arithmetic ~v + 1 is 2^64 - v, a number that Pow2 minus v gives for the
  // other widths.
  if (width == 64) return "-" + std::to_string(~v + 1);
  return "-" + (BigInt::Pow2(width) - BigInt::FromUint64(v)).Text(10);
}

}  // namespace

Parsed<std::string> ParseInt(std::string_view text, int width) {
  std::string t;
  t.reserve(text.size());
  for (char c : text) {
    // Lower-casing lets "0XFF" and "0B1" match the prefixes tested below.
    if (c != '_') t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  std::string_view s = t;
  if (s.starts_with("0b")) {
    std::string_view rest = s.substr(2);
    auto [v, err] = ParseGoUint(rest, 2, width);
    if (err) return {"", err};
    // Only a literal that spells out every bit is negative: at width 8 "0b11111111" gives -1 but
    // "0b1111" gives 15. An empty rest has already failed in ParseGoUint, so rest[0] exists.
    if (rest.size() == static_cast<size_t>(width) && rest[0] == '1') return {NegativeOf(v, width), nullptr};
    return {std::to_string(v), nullptr};
  }
  if (s.starts_with("0x")) {
    auto [v, err] = ParseGoUint(s.substr(2), 16, width);
    if (err) return {"", err};
    // The size counts the prefix: at width 32 the ten characters of "0xffffffff" give -1, while
    // "0x80" stays 128.
    if (s.size() == static_cast<size_t>(width / 4 + 2) && HexLiteralWithMostSignificantBit(s)) {
      return {NegativeOf(v, width), nullptr};
    }
    return {std::to_string(v), nullptr};
  }
  Parsed<uint64_t> r;
  // A lone "0" is read as decimal, because the octal branch would strip it to an empty text and
  // fail.
  if (!s.starts_with("0") || s == "0") {
    r = ParseGoUint(s, 10, width);
  } else if (s.starts_with("0o")) {
    // Go's explicit octal prefix: the same value as the classic leading zero.
    r = ParseGoUint(s.substr(2), 8, width);
  } else {
    // "017" is read as "17" in base 8, which is 15. Octal and decimal literals stay unsigned even
    // at full width: "0377" at width 8 is 255.
    r = ParseGoUint(s.substr(1), 8, width);
  }
  if (r.err) return {"", r.err};
  return {std::to_string(r.value), nullptr};
}

}  // namespace kelvatrix::mathutil
