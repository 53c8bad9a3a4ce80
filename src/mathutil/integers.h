#pragma once
// Integer literal texts between the forms the system meets: source literals of Go and
// Java, decimal texts of syntax-tree literals, SMT-LIB hexadecimal bit vectors and
// arbitrary-precision integers; range checks against a bit width and overflow as a
// machine wraps it.

#include <cstdint>
#include <string>
#include <string_view>

#include "mathutil/big_int.h"
#include "mathutil/go_int.h"

namespace kelvatrix::mathutil {

/// Hexadecimal digits (no prefix) of `width` bits as a decimal text; signed reads the
/// digits as two's complement.
Parsed<std::string> HexToDecimal(std::string_view hex, int width, bool isSigned);

/// A decimal text as upper-case hexadecimal digits padded to width/4 digits; negative
/// values as their two's complement.
Parsed<std::string> DecimalToHex(std::string_view dec, int width, bool isSigned);

/// The magnitude of a decimal text and whether it was negative.
struct SignedMagnitude {
  BigInt magnitude;
  bool negative = false;
  Error err;
};

/// Reads a decimal text and checks it against the width (0: any size).
SignedMagnitude decimalToBigInt(std::string_view dec, int width, bool isSigned);

/// Checks an integer literal's text (or a quoted character) against the width, with
/// the reader's own errors.
Error VerifyInteger(std::string_view text, int width, bool isSigned);

/// Checks an integer against the width (0: only the sign of unsigned values counts).
Error VerifyBigInt(const BigInt& v, int width, bool isSigned);

/// The largest and the smallest integer of the width.
BigInt MaxInt(int width, bool isSigned);
BigInt MinInt(int width, bool isSigned);

/// The value wrapped into the width as a machine does, and whether it was out of range;
/// the argument is left unchanged.
struct Wrapped {
  BigInt value;
  bool overflow = false;
};
Wrapped SimulateOverflow(const BigInt& v, int width, bool isSigned);

/// Hexadecimal digits of the most negative signed value of width 8, 16, 32, 64 or 128.
Parsed<std::string> HexSignedMin(int width);

/// The text read in the base (Go's `(*big.Int).SetString`), or `ErrParsing`.
Parsed<BigInt> ParseBigInt(std::string_view text, int base);

/// The larger of two integers.
int64_t MaxInt64(int64_t a, int64_t b);

/// Whether the text is an optional sign followed by decimal digits.
bool IsDigitString(std::string_view text);

/// An integer literal's source text (prefixes 0b, 0o, 0x, 0; underscores) as an
/// unsigned decimal text of the width; full-width binary and hexadecimal literals with
/// the top bit set are negative two's-complement values.
Parsed<std::string> ParseInt(std::string_view text, int width);

}  // namespace kelvatrix::mathutil
