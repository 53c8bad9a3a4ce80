#pragma once
// Go's float reader and printer (`strconv.ParseFloat`, `strconv.FormatFloat`) at 32
// and 64 bits, byte for byte: literal texts and solver values round-trip through them.

#include <string>
#include <string_view>

#include "mathutil/go_int.h"

namespace kelvatrix::mathutil {

/// Go's `strconv.ParseFloat(s, bitSize)`: decimal and hexadecimal (with "p" exponent)
/// forms, underscores between digits, "inf", "infinity" and "nan" in any case. Bit size
/// 32 rounds to the nearest float; a value beyond the range gives ±Inf and `ErrRange`.
Parsed<double> ParseGoFloat(std::string_view s, int bitSize);

/// Go's `strconv.FormatFloat(f, fmt, prec, bitSize)` for the formats 'e', 'E', 'f',
/// 'g' and 'G'; precision -1 gives the fewest digits that read back to the same value.
std::string FormatGoFloat(double f, char fmt, int prec, int bitSize);

}  // namespace kelvatrix::mathutil
