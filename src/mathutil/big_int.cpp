/*
 * Implements a signed integer of unlimited size on top of GMP. Each object holds a GMP record in
 * its own storage, reached through Mpz, which the constructors initialize and the destructor
 * clears. The arithmetic operators write into a fresh result and leave their operands alone. Parse
 * turns text into a value under Go's literal rules when the base is 0, and Text and HexUpper turn
 * it back.
 */
#include "mathutil/big_int.h"

#include <gmp.h>

#include "mathutil/big_int_gmp.h"

namespace kelvatrix::mathutil {

static_assert(sizeof(__mpz_struct) == 16 && alignof(__mpz_struct) <= 8,
              "BigInt storage must hold GMP's integer record");

BigInt::BigInt() { mpz_init(Mpz(*this)); }

BigInt::BigInt(int64_t v) {
  mpz_init(Mpz(*this));
  if (v >= 0) {
    mpz_set_ui(Mpz(*this), static_cast<unsigned long>(v));
  } else {
    // Negating INT64_MIN directly would overflow. Adding 1 first gives 2^63 - 1, and the unsigned
    // + 1 restores the magnitude 2^63.
    mpz_set_ui(Mpz(*this), static_cast<unsigned long>(-(v + 1)) + 1);
    mpz_neg(Mpz(*this), Mpz(*this));
  }
}

BigInt BigInt::FromUint64(uint64_t v) {
  BigInt r;
  mpz_set_ui(Mpz(r), static_cast<unsigned long>(v));
  return r;
}

BigInt BigInt::Pow2(uint64_t n) {
  BigInt r;
  mpz_setbit(Mpz(r), n);
  return r;
}

BigInt::BigInt(const BigInt& o) { mpz_init_set(Mpz(*this), Mpz(o)); }
BigInt::BigInt(BigInt&& o) noexcept {
  // The swap needs an initialized record on both sides; it leaves the source as a valid zero that
  // its destructor can clear.
  mpz_init(Mpz(*this));
  mpz_swap(Mpz(*this), Mpz(o));
}
BigInt& BigInt::operator=(const BigInt& o) {
  if (this != &o) mpz_set(Mpz(*this), Mpz(o));
  return *this;
}
BigInt& BigInt::operator=(BigInt&& o) noexcept {
  // The old value moves into the source and is released by that object's destructor.
  mpz_swap(Mpz(*this), Mpz(o));
  return *this;
}
BigInt::~BigInt() { mpz_clear(Mpz(*this)); }

namespace {
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than any permitted base, so the caller's range check rejects the character.
  return 99;
}
}  // namespace

std::optional<BigInt> BigInt::Parse(std::string_view s, int base) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  const bool base0 = base == 0;
  // Whether the previous character was a digit or a prefix: underscores may only
  // stand between those and a digit.
  bool prevDigit = false;
  bool sawDigit = false;
  if (base0) {
    base = 10;
    if (!s.empty() && s[0] == '0') {
      if (s.size() >= 2 && (s[1] == 'b' || s[1] == 'B')) {
        base = 2;
        s.remove_prefix(2);
      } else if (s.size() >= 2 && (s[1] == 'o' || s[1] == 'O')) {
        base = 8;
        s.remove_prefix(2);
      } else if (s.size() >= 2 && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
      } else {
        // As in Go, a plain leading zero means octal: "017" is 15, and "0" alone is complete with
        // no further digits.
        base = 8;
        s.remove_prefix(1);
        sawDigit = true;  // the "0" itself
      }
      // Set after a prefix as well, so "0x_1" and "0_7" are accepted.
      prevDigit = true;
    }
  } else if (base < 2 || base > 36) {
    return std::nullopt;
  }
  std::string digits;
  digits.reserve(s.size());
  for (char c : s) {
    // Separators are recognized only when the base comes from the text; with an explicit base '_'
    // fails as a digit.
    if (c == '_' && base0) {
      if (!prevDigit) return std::nullopt;
      prevDigit = false;
      continue;
    }
    if (DigitValue(c) >= base) return std::nullopt;
    digits.push_back(c);
    prevDigit = true;
    sawDigit = true;
  }
  // Rejects empty input, a bare sign or prefix such as "0x", and a trailing separator as in "1_".
  if (!sawDigit || !prevDigit) return std::nullopt;
  BigInt r;
  // With base 0 the input "0" leaves no digits behind, and r already holds zero.
  if (!digits.empty() && mpz_set_str(Mpz(r), digits.c_str(), base) != 0) return std::nullopt;
  if (neg) mpz_neg(Mpz(r), Mpz(r));
  return r;
}

std::string BigInt::Text(int base) const {
  // Two extra bytes hold a minus sign and the terminator. The size estimate can be one digit too
  // large, so the string is cut to its real length afterwards.
  std::string s(mpz_sizeinbase(Mpz(*this), base) + 2, '\0');
  mpz_get_str(s.data(), base, Mpz(*this));
  s.resize(std::char_traits<char>::length(s.data()));
  return s;
}

std::string BigInt::HexUpper() const {
  BigInt a = Abs();
  std::string s(mpz_sizeinbase(Mpz(a), 16) + 2, '\0');
  // The negative base makes GMP print upper-case digits; the sign has already been removed by Abs.
  mpz_get_str(s.data(), -16, Mpz(a));
  s.resize(std::char_traits<char>::length(s.data()));
  return s;
}

int BigInt::Sign() const { return mpz_sgn(Mpz(*this)); }
int BigInt::Cmp(const BigInt& o) const {
  int c = mpz_cmp(Mpz(*this), Mpz(o));
  // GMP promises only the sign of its result, which is reduced here to -1, 0 or 1.
  return (c > 0) - (c < 0);
}
uint64_t BigInt::BitLen() const {
  // GMP reports a size of 1 for zero, hence the separate case.
  return Sign() == 0 ? 0 : mpz_sizeinbase(Mpz(*this), 2);
}
bool BigInt::IsInt64() const { return mpz_fits_slong_p(Mpz(*this)) != 0; }
bool BigInt::IsUint64() const { return mpz_fits_ulong_p(Mpz(*this)) != 0; }
int64_t BigInt::Int64() const {
  uint64_t low = Uint64();
  // Values out of range wrap to their low 64 bits. For -1 the magnitude is 1, and ~1 + 1 is all
  // ones, which reads as -1.
  return static_cast<int64_t>(Sign() < 0 ? ~low + 1 : low);
}
uint64_t BigInt::Uint64() const {
  // Returns the low 64 bits of the magnitude, ignoring the sign: 2^64 + 5 gives 5, and so does -5.
  return mpz_size(Mpz(*this)) == 0 ? 0 : mpz_getlimbn(Mpz(*this), 0);
}

BigInt BigInt::operator-() const {
  BigInt r;
  mpz_neg(Mpz(r), Mpz(*this));
  return r;
}
BigInt BigInt::Abs() const {
  BigInt r;
  mpz_abs(Mpz(r), Mpz(*this));
  return r;
}
BigInt BigInt::operator+(const BigInt& o) const {
  BigInt r;
  mpz_add(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::operator-(const BigInt& o) const {
  BigInt r;
  mpz_sub(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::operator*(const BigInt& o) const {
  BigInt r;
  mpz_mul(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::Quo(const BigInt& o) const {
  BigInt r;
  // Truncates toward zero and pairs with Rem: -7 by 2 gives -3 with remainder -1. The divisor must
  // not be zero, here or in Rem and Mod.
  mpz_tdiv_q(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::Rem(const BigInt& o) const {
  BigInt r;
  mpz_tdiv_r(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::Mod(const BigInt& o) const {
  BigInt r;
  // Unlike Rem, the result is never negative: -7 modulo 2 is 1.
  mpz_mod(Mpz(r), Mpz(*this), Mpz(o));
  return r;
}
BigInt BigInt::Lsh(uint64_t n) const {
  BigInt r;
  mpz_mul_2exp(Mpz(r), Mpz(*this), n);
  return r;
}
BigInt BigInt::Rsh(uint64_t n) const {
  BigInt r;
  // Rounds toward negative infinity like an arithmetic shift: -5 shifted by 1 is -3, whereas Quo
  // by 2 gives -2.
  mpz_fdiv_q_2exp(Mpz(r), Mpz(*this), n);
  return r;
}

}  // namespace kelvatrix::mathutil
