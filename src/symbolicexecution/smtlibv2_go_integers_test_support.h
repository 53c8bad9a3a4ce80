#pragma once
// Test support: Go's semantics of fixed-width integer operators, computed exactly in
// C++ as the reference that encoded terms must agree with. Values travel as their bits
// (the low `width` bits of a uint64_t).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvatrix::symbolicexecution::testing {

/// One integer type: width 8, 16, 32 or 64 bits and signedness.
struct GoIntType {
  int width = 8;
  bool isSigned = true;

  uint64_t Mask() const { return width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }
  uint64_t Bits(__int128 v) const { return static_cast<uint64_t>(v) & Mask(); }
  /// The value of bits under the type's signedness.
  __int128 Value(uint64_t bits) const {
    bits &= Mask();
    if (isSigned && width < 64 && (bits >> (width - 1)) != 0) return static_cast<__int128>(bits) - (__int128{1} << width);
    if (isSigned && width == 64) return static_cast<int64_t>(bits);
    return bits;
  }
  __int128 Min() const { return isSigned ? -(__int128{1} << (width - 1)) : 0; }
  __int128 Max() const { return isSigned ? (__int128{1} << (width - 1)) - 1 : (__int128{1} << width) - 1; }
  /// The decimal text of bits, as a literal of the type.
  std::string Text(uint64_t bits) const {
    __int128 v = Value(bits);
    bool negative = v < 0;
    unsigned __int128 m = negative ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
    std::string digits;
    do {
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
      m /= 10;
    } while (m != 0);
    return negative ? "-" + digits : digits;
  }
};

/// The result of an operator: bits of the type, or a truth value.
struct GoResult {
  bool isBool = false;
  uint64_t bits = 0;
  bool truth = false;
};

inline GoResult Bits(const GoIntType& t, __int128 v) { return {false, t.Bits(v), false}; }
inline GoResult Truth(bool b) { return {true, 0, b}; }
inline bool Fits(const GoIntType& t, __int128 v) { return v >= t.Min() && v <= t.Max(); }

/// Go's result of `x op y` (wrapping arithmetic, division truncating toward zero, the
/// remainder with x's sign, shift counts of any size; "mod" with y's sign; the
/// overflow predicates hold when the exact result fits). None for an operator it does
/// not know, and for a shift by a negative signed count, which panics in Go; y must
/// not be 0 for "/", "rem" and "mod".
inline std::optional<GoResult> GoBinary(std::string_view op, const GoIntType& t, uint64_t xb, uint64_t yb) {
  const __int128 x = t.Value(xb), y = t.Value(yb);
  const uint64_t count = yb & t.Mask();
  if ((op == "<<" || op == ">>" || op == ">>>") && y < 0) return std::nullopt;
  if (op == "+") return Bits(t, x + y);
  if (op == "-") return Bits(t, x - y);
  if (op == "*") {
    // The product of two 64-bit values may not fit 128 signed bits; wrap on unsigned.
    unsigned __int128 p = static_cast<unsigned __int128>(x) * static_cast<unsigned __int128>(y);
    return GoResult{false, static_cast<uint64_t>(p) & t.Mask(), false};
  }
  if (op == "/") return Bits(t, x / y);  // C++ truncates toward zero as Go does
  if (op == "rem") return Bits(t, x % y);
  if (op == "mod") {
    __int128 r = x % y;
    if (r != 0 && ((r < 0) != (y < 0))) r += y;
    return Bits(t, r);
  }
  if (op == "&") return Bits(t, xb & yb);
  if (op == "|") return Bits(t, xb | yb);
  if (op == "^") return Bits(t, xb ^ yb);
  if (op == "<<") return Bits(t, count >= static_cast<uint64_t>(t.width) ? 0 : (xb << count));
  if (op == ">>") {
    GoIntType s{t.width, true};
    __int128 v = s.Value(xb);
    return Bits(t, count >= static_cast<uint64_t>(t.width) ? (v < 0 ? -1 : 0) : (v >> count));
  }
  if (op == ">>>") return Bits(t, count >= static_cast<uint64_t>(t.width) ? 0 : ((xb & t.Mask()) >> count));
  if (op == "==") return Truth(x == y);
  if (op == "!=") return Truth(x != y);
  if (op == "<") return Truth(x < y);
  if (op == "<=") return Truth(x <= y);
  if (op == ">") return Truth(x > y);
  if (op == ">=") return Truth(x >= y);
  GoIntType u{t.width, false}, s{t.width, true};
  const __int128 ux = u.Value(xb), uy = u.Value(yb), sx = s.Value(xb), sy = s.Value(yb);
  if (op == "add_no_of") return Truth(Fits(u, ux + uy));
  if (op == "sub_no_uf") return Truth(Fits(u, ux - uy));
  if (op == "mul_no_of") {
    unsigned __int128 p = static_cast<unsigned __int128>(ux) * static_cast<unsigned __int128>(uy);
    return Truth(p <= static_cast<unsigned __int128>(u.Max()));
  }
  if (op == "add_s_no_of") return Truth(sx + sy <= s.Max());
  if (op == "add_s_no_uf") return Truth(sx + sy >= s.Min());
  if (op == "sub_s_no_of") return Truth(sx - sy <= s.Max());
  if (op == "sub_s_no_uf") return Truth(sx - sy >= s.Min());
  // |x*y| stays below 2^126 for 64-bit operands, so the exact product fits.
  if (op == "mul_s_no_of") return Truth(sx * sy <= s.Max());
  if (op == "mul_s_no_uf") return Truth(sx * sy >= s.Min());
  if (op == "div_s_no_of") return Truth(sx / sy <= s.Max());
  return std::nullopt;
}

/// Go's result of a unary operator: "-" and "~" wrap; "neg_s_no_of" holds when the
/// exact negation of the signed value fits.
inline std::optional<GoResult> GoUnary(std::string_view op, const GoIntType& t, uint64_t xb) {
  if (op == "-") return Bits(t, -t.Value(xb));
  if (op == "~") return Bits(t, ~xb);
  if (op == "neg_s_no_of") {
    GoIntType s{t.width, true};
    return Truth(-s.Value(xb) <= s.Max());
  }
  return std::nullopt;
}

/// Go's conversion of a value of `from` to `to`: sign- or zero-extension by the
/// source's signedness, truncation to the low bits.
inline uint64_t GoConvert(const GoIntType& from, const GoIntType& to, uint64_t xb) {
  return to.Bits(from.Value(xb));
}

}  // namespace kelvatrix::symbolicexecution::testing
