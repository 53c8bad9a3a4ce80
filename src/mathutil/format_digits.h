#pragma once
// Go's layout of decimal digits in the %e, %f and %g forms (strconv's and math/big's
// formatDigits), shared by the float printer and the big-float printer.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvatrix::mathutil {

/// The decimal 0.`digits` × 10^`dp` (no leading zeros, trailing zeros trimmed, already
/// rounded for `prec`) in Go's form `fmt` ('e', 'E', 'f', 'g', 'G'), after a minus sign
/// when `neg`. With `shortest` the digits are the fewest that identify the value and
/// the precision follows from them. An unknown form gives "%" and the form.
std::string FormatDigits(bool neg, std::string_view digits, int64_t dp, char fmt, int64_t prec, bool shortest);

}  // namespace kelvatrix::mathutil
