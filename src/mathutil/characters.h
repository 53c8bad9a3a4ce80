#pragma once
// Character literal texts: Go-syntax quoted characters, SMT-LIB hexadecimal digits,
// decimal code values and arbitrary-precision integers, for widths of 8, 16 and 32 bits.

#include <cstdint>
#include <string>
#include <string_view>

#include "mathutil/big_int.h"
#include "mathutil/go_int.h"

namespace kelvatrix::mathutil {

/// The smallest and the largest value of a character width.
struct limit {
  int64_t min;
  int64_t max;
};

/// The limits of signed and unsigned characters of a width; null for widths other
/// than 8, 16 and 32.
const limit* characterLimits(int width);
const limit* unsignedCharacterLimits(int width);

/// Hexadecimal digits as a quoted character when printable, else as the decimal value.
Parsed<std::string> HexToQuotedCharacter(std::string_view hex, int width, bool isSigned);

/// A quoted character (or a decimal number) as upper-case hexadecimal of width/4 digits.
Parsed<std::string> QuotedCharacterToHex(std::string_view text, int width, bool isSigned);

/// A quoted character's code point, or a decimal number read as a signed 32-bit value.
Parsed<BigInt> QuotedCharacterToBigInt(std::string_view text);

/// An integer as a quoted character when it is a printable code point, else decimal.
Parsed<std::string> BigIntToQuotedCharacter(const BigInt& v, int width, bool isSigned);

/// Checks a quoted character (exactly one) or a decimal number against the width.
Error VerifyCharacter(std::string_view text, int width, bool isSigned);

}  // namespace kelvatrix::mathutil
