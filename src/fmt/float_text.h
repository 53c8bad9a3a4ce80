#pragma once
// Go's decimal forms of floating-point numbers for the formatter: strconv.FormatFloat
// (forwarded to mathutil, which holds the one implementation) and the shortest form
// with a chosen exponent limit, from the round-trip digits of std::to_chars.

#include <string>

namespace kelvatrix::fmt {

/// Go's strconv.FormatFloat(v, format, precision, bitSize): precision -1 asks for
/// the shortest text that reads back to the same value of that bit size.
std::string FormatFloat(double v, char format, int precision, int bitSize);

/// The shortest decimal of v (bitSize 32 or 64), in exponent form exactly when the
/// decimal exponent is below -4 or at least `exponentLimit` ("%v" uses 6 as Go's
/// fmt does; the value printer uses 21).
std::string FormatFloatShortest(double v, int bitSize, int exponentLimit);

}  // namespace kelvatrix::fmt
