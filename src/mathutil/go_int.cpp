/*
 * Reads integers by Go's rules and reports failures as NumError values that name the function and
 * quote the input. ParseGoInt strips the sign, lets ParseGoUint read the magnitude, and then
 * applies the signed limits and rewrites the error under its own name. ParseGoUint calls
 * UnderscoreOK only after its digit loop has met an underscore. On a range error the value
 * returned is the nearest limit, not zero.
 */
#include "mathutil/go_int.h"

#include <memory>

#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::mathutil {

// ParseGoInt tells the reasons apart by comparing Error objects, not texts, so these shared
// objects must be used rather than new errors with the same wording.
const Error ErrSyntax = NewError("invalid syntax");
const Error ErrRange = NewError("value out of range");

std::string NumError::Text() const {
  return "strconv." + Func + ": parsing " + strconv::Quote(Num) + ": " + (Err ? Err->Text() : "<nil>");
}

const reflect::Type* NumError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<NumError>("strconv", "NumError")
                                      .Field<&NumError::Func>("Func")
                                      .Field<&NumError::Num>("Num")
                                      .Field<&NumError::Err>("Err")
                                      .Build();
  return t;
}

const reflect::Type* NumError::DynamicType() const { return ErrorPointerType(ReflectType()); }

namespace {

char Lower(char c) { return static_cast<char>(c | ('x' - 'X')); }

Error NumErr(std::string_view fn, std::string_view s, Error err) {
  return std::make_shared<NumError>(std::string(fn), std::string(s), std::move(err));
}


}  // namespace

Parsed<uint64_t> ParseGoUint(std::string_view s, int base, int bitSize) {
  static constexpr std::string_view fn = "ParseUint";
  if (s.empty()) return {0, NumErr(fn, s, ErrSyntax)};
  const bool base0 = base == 0;
  // s loses its prefix below; errors and the underscore check need the whole text.
  const std::string_view s0 = s;
  if (base == 0) {
    base = 10;
    if (s[0] == '0') {
      // The size test asks for a digit after the prefix. A bare "0x" falls to the octal branch,
      // where 'x' is no digit and gives ErrSyntax; "0" alone leaves nothing to read and yields 0.
      if (s.size() >= 3 && Lower(s[1]) == 'b') {
        base = 2;
        s.remove_prefix(2);
      } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
        base = 8;
        s.remove_prefix(2);
      } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
        base = 16;
        s.remove_prefix(2);
      } else {
        base = 8;
        s.remove_prefix(1);
      }
    }
  } else if (base < 2 || base > 36) {
    return {0, NumErr(fn, s0, NewError("invalid base " + std::to_string(base)))};
  }
  if (bitSize == 0) {
    bitSize = 64;
  } else if (bitSize < 0 || bitSize > 64) {
    return {0, NumErr(fn, s0, NewError("invalid bit size " + std::to_string(bitSize)))};
  }
  // The smallest n whose product with the base exceeds 64 bits, 1844674407370955162 for base 10.
  // Testing it before multiplying keeps the product from wrapping.
  const uint64_t cutoff = UINT64_MAX / static_cast<uint64_t>(base) + 1;
  // Width 64 stands apart because shifting a 64-bit value by 64 is undefined.
  const uint64_t maxVal = bitSize == 64 ? UINT64_MAX : (uint64_t{1} << bitSize) - 1;
  bool underscores = false;
  uint64_t n = 0;
  for (char c : s) {
    unsigned d;
    if (c == '_' && base0) {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
      d = Lower(c) - 'a' + 10;
    } else {
      return {0, NumErr(fn, s0, ErrSyntax)};
    }
    if (d >= static_cast<unsigned>(base)) return {0, NumErr(fn, s0, ErrSyntax)};
    if (n >= cutoff) return {maxVal, NumErr(fn, s0, ErrRange)};
    n *= static_cast<uint64_t>(base);
    uint64_t n1 = n + d;
    // The first test catches a wrapped sum, the second a narrower width: "256" at 8 bits reaches
    // 256 > 255 and returns 255 with ErrRange.
    if (n1 < n || n1 > maxVal) return {maxVal, NumErr(fn, s0, ErrRange)};
    n = n1;
  }
  if (underscores && !UnderscoreOK(s0)) return {0, NumErr(fn, s0, ErrSyntax)};
  return {n, nullptr};
}

Parsed<int64_t> ParseGoInt(std::string_view s, int base, int bitSize) {
  static constexpr std::string_view fn = "ParseInt";
  if (s.empty()) return {0, NumErr(fn, s, ErrSyntax)};
  const std::string_view s0 = s;
  bool neg = false;
  if (s[0] == '+') {
    s.remove_prefix(1);
  } else if (s[0] == '-') {
    neg = true;
    s.remove_prefix(1);
  }
  auto [un, err] = ParseGoUint(s, base, bitSize);
  if (err) {
    auto* ne = static_cast<const NumError*>(err.get());
    // A range error falls through on purpose: the magnitude is then the unsigned maximum, which
    // the limits below turn into the signed one. "300" at 8 bits arrives as 255 and leaves as 127.
    // The cast holds because ParseGoUint builds all its errors with NumErr.
    if (ne->Err != ErrRange) return {0, NumErr(fn, s0, ne->Err)};
  }
  if (bitSize == 0) bitSize = 64;
  // The negative side reaches one further: at 8 bits cutoff is 128, so "-128" passes and "128"
  // does not.
  const uint64_t cutoff = uint64_t{1} << (bitSize - 1);
  if (!neg && un >= cutoff) return {static_cast<int64_t>(cutoff - 1), NumErr(fn, s0, ErrRange)};
  if (neg && un > cutoff) return {static_cast<int64_t>(~cutoff + 1), NumErr(fn, s0, ErrRange)};
  int64_t n = static_cast<int64_t>(un);
  // Negating in unsigned arithmetic avoids signed overflow for the smallest 64-bit value.
  if (neg) n = static_cast<int64_t>(~un + 1);
  return {n, nullptr};
}

bool UnderscoreOK(std::string_view s) {
  // saw holds the kind of the last character: '^' at the start, '0' for a digit or base prefix,
  // '_' for an underscore, '!' for anything else. Thus "0x_1" passes, while "_1", "1__2", "1_.5"
  // and "1_" fail.
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); i++) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

}  // namespace kelvatrix::mathutil
