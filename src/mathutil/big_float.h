#pragma once
// `BigFloat`: an arbitrary-precision binary floating-point number that reads and
// prints exactly as Go's `math/big.Float` (round to nearest even), so that folded
// literal texts match the ones Go's own tools print.

#include <cstdint>
#include <string>
#include <string_view>

#include "mathutil/big_int.h"
#include "mathutil/go_int.h"

namespace kelvatrix::mathutil {

/// A floating-point number m × 2^e with a precision in bits: zero, finite or infinite.
class BigFloat {
 public:
  BigFloat() = default;

  /// Go's `big.ParseFloat(s, 0, prec, big.ToNearestEven)`: optional sign, decimal
  /// digits or a prefix 0b, 0o, 0x; a decimal "e" or binary "p" exponent; underscores
  /// between digits; "Inf" and "inf" with an optional sign. Errors have Go's texts.
  static Parsed<BigFloat> Parse(std::string_view s, unsigned prec);

  /// Go's `(*big.Float).Text(fmt, prec)` for the formats 'e', 'E', 'f', 'g' and 'G';
  /// precision -1 gives the fewest digits that identify the value at its precision.
  std::string Text(char fmt, int prec) const;

  bool IsInf() const { return form_ == Form::Inf; }
  bool IsZero() const { return form_ == Form::Zero; }
  bool Negative() const { return neg_; }
  unsigned Prec() const { return prec_; }

 private:
  enum class Form : uint8_t { Zero, Finite, Inf };

  // Sets the value m × 2^e (m > 0), rounded to the precision with a sticky bit for
  // discarded non-zero digits below m; applies Go's exponent limits.
  void SetRounded(BigInt m, int64_t e, bool sticky);
  void Mul(const BigFloat& x, const BigFloat& y);
  void Quo(const BigFloat& x, const BigFloat& y);
  void Pow5(uint64_t n);
  static BigFloat FromUint64(uint64_t v, unsigned prec);

  Form form_ = Form::Zero;
  bool neg_ = false;
  BigInt mant_;     // positive when finite
  int64_t exp_ = 0;  // value = mant_ × 2^exp_
  unsigned prec_ = 64;
};

}  // namespace kelvatrix::mathutil
