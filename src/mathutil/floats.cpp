/*
 * Parses, checks and formats floating-point literals, splits them into IEEE 754 bit fields and
 * back, and converts doubles to integers with a range check. ParseFloat works at a higher
 * precision through BigFloat, while the checks and bit conversions use ParseGoFloat or
 * FormatGoFloat at 32 or 64 bits. Width 128 has field sizes but is otherwise answered with
 * ErrUnsupported.
 */
#include "mathutil/floats.h"

#include <bit>
#include <bitset>
#include <cmath>
#include <cstdint>

#include "mathutil/big_float.h"
#include "mathutil/errors.h"
#include "mathutil/go_float.h"
#include "mathutil/integers.h"

namespace kelvatrix::mathutil {

namespace {
// Far more than the 53 bits of a double, so a literal is not rounded to a double first.
constexpr unsigned kLiteralPrecision = 237;

bool IsBinaryString(std::string_view s) {
  return !s.empty() && s.find_first_not_of("01") == std::string_view::npos;
}
}  // namespace

// Together with the sign bit and the mantissa bits this adds up to the width, as in 1 + 8 + 23 =
// 32; an unknown width gives 0.
int IEEEFloatExponentBits(int width) {
  switch (width) {
    case 32:
      return 8;
    case 64:
      return 11;
    case 128:
      return 15;
    default:
      return 0;
  }
}

int IEEEFloatMantissaBits(int width) {
  switch (width) {
    case 32:
      return 23;
    case 64:
      return 52;
    case 128:
      return 112;
    default:
      return 0;
  }
}

Parsed<uint64_t> FloatToUnsigned(double f, int width) {
  if (width < 1 || width > 64) return {0, ErrInvalidBitSize};
  // 2^width is exact as a double; every double below it truncates into the width.
  const double limit = std::ldexp(1.0, width);
  // Written as a negated condition so that NaN, for which both comparisons are false, is refused.
  // Values between -1 and 0 pass and truncate to 0.
  if (!(f > -1.0 && f < limit)) return {0, ErrOverflow};
  return {static_cast<uint64_t>(f), nullptr};
}

Parsed<int64_t> FloatToSigned(double f, int width) {
  if (width < 1 || width > 64) return {0, ErrInvalidBitSize};
  const double limit = std::ldexp(1.0, width - 1);
  // At width 8 the lower bound is -129, so -128.5 passes and truncates to -128. At width 64 the
  // bound rounds to -2^63 itself, which the inner test then lets through.
  if (!(f > -limit - 1.0 && f < limit)) {
    // -2^(w-1) - 1 is not representable for wide widths; -2^(w-1) itself fits.
    if (f != -limit) return {0, ErrOverflow};
  }
  return {static_cast<int64_t>(f), nullptr};
}

Parsed<std::string> ParseFloat(std::string_view text) {
  if (text == "NaN" || text == "nan" || text == "Nan") return {"NaN", nullptr};
  auto [f, err] = BigFloat::Parse(text, kLiteralPrecision);
  if (err) return {"", err};
  std::string s = f.Text('f', -1);
  // Gives whole numbers a fraction: "5" becomes "5.0". Infinity has no point either, but stays
  // "+Inf".
  if (s.find('.') == std::string::npos) s = f.Text('f', 1);
  return {s, nullptr};
}

Error VerifyFloat(std::string_view text, int width) {
  switch (width) {
    case 32:
    case 64:
      return ParseGoFloat(text, width).err;
    case 128:
      return ErrUnsupported;
    default:
      return ErrInvalidBitSize;
  }
}

IEEEBits FormatFloatAsIEEEBinary(std::string_view text, int width) {
  if (Error err = VerifyFloat(text, width)) return {"", "", "", err};
  // This cannot fail, as VerifyFloat has just parsed the same text at the same width.
  double f = ParseGoFloat(text, width).value;
  std::string bits;
  if (width == 32) {
    bits = std::bitset<32>(std::bit_cast<uint32_t>(static_cast<float>(f))).to_string();
  } else {
    bits = std::bitset<64>(std::bit_cast<uint64_t>(f)).to_string();
  }
  const size_t e = IEEEFloatExponentBits(width);
  return {bits.substr(0, 1), bits.substr(1, e), bits.substr(1 + e), nullptr};
}

Parsed<std::string> ParseIEEEBinaryToFloat(std::string_view sign, std::string_view exponent,
                                           std::string_view mantissa) {
  std::string joined;
  joined.append(sign).append(exponent).append(mantissa);
  if (!IsBinaryString(joined)) return {"", ErrDecode};
  const int width = static_cast<int>(joined.size());
  if (width == 128) return {"", ErrUnsupported};
  if (width != 32 && width != 64) return {"", ErrInvalidBitSize};
  // The digit count equals the width, so the value cannot overflow.
  auto [v, err] = ParseGoUint(joined, 2, width);
  if (err) return {"", err};
  std::string s = width == 32
                      ? FormatGoFloat(std::bit_cast<float>(static_cast<uint32_t>(v)), 'f', -1, 32)
                      : FormatGoFloat(std::bit_cast<double>(v), 'f', -1, 64);
  // Only whole numbers get the suffix, "2" becoming "2.0"; "NaN" and "-Inf" are not digit strings
  // and stay.
  if (IsDigitString(s)) s += ".0";
  return {s, nullptr};
}

}  // namespace kelvatrix::mathutil
