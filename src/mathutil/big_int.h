#pragma once
// `BigInt`: an arbitrary-precision integer for literal texts, type limits and the
// overflow simulation. A small wrapper that keeps GMP's headers out of every file that
// handles literals; `big_int_gmp.h` gives sources that need GMP itself the raw value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvatrix::mathutil {

/// An arbitrary-precision signed integer with value semantics (GMP underneath).
class BigInt {
 public:
  BigInt();
  BigInt(int64_t v);  // NOLINT: integers convert implicitly, as in arithmetic
  static BigInt FromUint64(uint64_t v);
  /// 2^n.
  static BigInt Pow2(uint64_t n);
  /// Go's `(*big.Int).SetString`: an optional sign, then digits of the base (2 to 36,
  /// or 0 for a prefix "0b", "0o", "0x", "0" and underscores between digits); null when
  /// the text is no such number.
  static std::optional<BigInt> Parse(std::string_view s, int base);

  BigInt(const BigInt& o);
  BigInt(BigInt&& o) noexcept;
  BigInt& operator=(const BigInt& o);
  BigInt& operator=(BigInt&& o) noexcept;
  ~BigInt();

  /// The digits in the base (2 to 36), lower case, with "-" when negative.
  std::string Text(int base = 10) const;
  /// Upper-case hexadecimal digits of the magnitude, without sign or prefix.
  std::string HexUpper() const;

  int Sign() const;
  int Cmp(const BigInt& o) const;
  /// The bit length of the magnitude (0 for 0).
  uint64_t BitLen() const;
  bool IsInt64() const;
  bool IsUint64() const;
  int64_t Int64() const;    // the low 64 bits as two's complement
  uint64_t Uint64() const;  // the low 64 bits of the magnitude

  BigInt operator-() const;
  BigInt Abs() const;
  BigInt operator+(const BigInt& o) const;
  BigInt operator-(const BigInt& o) const;
  BigInt operator*(const BigInt& o) const;
  /// Truncated quotient and remainder (Go's `Quo` and `Rem`); the divisor must not be 0.
  BigInt Quo(const BigInt& o) const;
  BigInt Rem(const BigInt& o) const;
  /// The Euclidean modulus: never negative (Go's `Mod`); the divisor must not be 0.
  BigInt Mod(const BigInt& o) const;
  BigInt Lsh(uint64_t n) const;
  /// Arithmetic shift right (rounds toward minus infinity, like Go's `Rsh`).
  BigInt Rsh(uint64_t n) const;

  friend bool operator==(const BigInt& a, const BigInt& b) { return a.Cmp(b) == 0; }
  friend auto operator<=>(const BigInt& a, const BigInt& b) { return a.Cmp(b) <=> 0; }

  /// The storage of GMP's integer record (see `big_int_gmp.h`).
  void* Raw() { return storage_; }
  const void* Raw() const { return storage_; }

 private:
  alignas(8) unsigned char storage_[16];
};

}  // namespace kelvatrix::mathutil
