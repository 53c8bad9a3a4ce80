#pragma once
// Floating-point literal texts: the exact decimal form of a literal at 237 bits, width
// checks, and the IEEE 754 bit strings of SMT-LIB floating-point terms.

#include <string>
#include <string_view>

#include "mathutil/go_int.h"

namespace kelvatrix::mathutil {

/// A floating-point literal (any Go form) in plain decimal notation with the fewest
/// digits that identify it at 237 bits; integers keep one fractional digit ("5.0").
Parsed<std::string> ParseFloat(std::string_view text);

/// Checks that the text reads as a float of width 32 or 64 (128: `ErrUnsupported`).
Error VerifyFloat(std::string_view text, int width);

/// The IEEE 754 bit strings of a literal at width 32 or 64.
struct IEEEBits {
  std::string sign;
  std::string exponent;
  std::string mantissa;
  Error err;
};
IEEEBits FormatFloatAsIEEEBinary(std::string_view text, int width);

/// The shortest decimal text of the float whose bits are sign, exponent and mantissa
/// ("NaN", "+Inf", "-Inf"; integers get ".0").
Parsed<std::string> ParseIEEEBinaryToFloat(std::string_view sign, std::string_view exponent,
                                           std::string_view mantissa);

/// A float truncated toward zero into an unsigned integer of the width (1 to 64);
/// NaN, the infinities and values outside the width's range give `ErrOverflow`
/// instead of the undefined result of a plain conversion.
Parsed<uint64_t> FloatToUnsigned(double f, int width);
/// Likewise into a signed integer of the width (1 to 64).
Parsed<int64_t> FloatToSigned(double f, int width);

/// The widths of the exponent and the mantissa of the IEEE 754 layouts 32, 64 and 128;
/// 0 for other widths.
int IEEEFloatExponentBits(int width);
int IEEEFloatMantissaBits(int width);

}  // namespace kelvatrix::mathutil
