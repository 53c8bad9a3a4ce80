/*
 * Parses number text into a binary float m × 2^e and prints it back as decimal digits. Parse runs
 * the sign, mantissa and exponent scanners over one shared Reader, each leaving the first
 * character it does not want for the next. Powers of two go straight into the exponent, while
 * powers of five are computed with extra precision and multiplied or divided in. SetRounded is
 * where finite results are rounded, and it reads the object's precision, so that must be set
 * beforehand. Text expands the value exactly into a Decimal first and rounds only there.
 */
#include "mathutil/big_float.h"

#include <gmp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "mathutil/big_int_gmp.h"
#include "mathutil/format_digits.h"
#include "strconv/quote.h"

namespace kelvatrix::mathutil {

namespace {

// These limits apply to the exponent of the form 0.m × 2^exp, that is, to exp_ plus the bit length
// of the mantissa, not to exp_ itself.
constexpr int64_t kMinExp = INT32_MIN;
constexpr int64_t kMaxExp = INT32_MAX;

const Error ErrNoDigits = NewError("number has no digits");
const Error ErrInvalSep = NewError("'_' must separate successive digits");
const Error ErrEOF = NewError("EOF");

// Signed overflow is undefined in C++; going through unsigned gives the two's complement wrapping
// that Go's int64 has.
int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrapMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// A reader over the text with Go's io.ByteScanner behaviour.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool Read(char* c) {
    if (i >= s.size()) return false;
    *c = s[i++];
    return true;
  }
  // Valid only after a Read that returned true; at position 0 the index would wrap around.
  void Unread() { i--; }
};

bool ScanSign(Reader& r, bool* neg, Error* err) {
  char c;
  if (!r.Read(&c)) {
    *err = ErrEOF;
    return false;
  }
  if (c == '-') {
    *neg = true;
  } else if (c != '+') {
    // No sign: the character belongs to the mantissa and is handed back.
    r.Unread();
  }
  return true;
}

// The point is dropped from the digits and remembered in fcount: "1.25" gives digits "125" and
// fcount -2.
struct Mantissa {
  std::string digits;  // digits of base b, without separators
  int base = 10;
  int64_t fcount = 0;  // minus the number of fractional digits
};

// Go's nat.scan with fractions allowed and base 0.
Error ScanMantissa(Reader& r, Mantissa* m) {
  // `prev` records the kind of the last character: '0' for a digit or prefix, '_' for a separator,
  // '.' for the start or the point. A separator is accepted only after '0'.
  char prev = '.';
  bool invalSep = false;
  char ch;
  bool ok = r.Read(&ch);
  int b = 10;
  int64_t count = 0;
  if (ok && ch == '0') {
    prev = '0';
    count = 1;
    ok = r.Read(&ch);
    if (ok) {
      int prefix = 0;
      switch (ch) {
        case 'b':
        case 'B':
          b = 2, prefix = 'b';
          break;
        case 'o':
        case 'O':
          b = 8, prefix = 'o';
          break;
        case 'x':
        case 'X':
          b = 16, prefix = 'x';
          break;
        default:
          break;
      }
      if (prefix != 0) {
        // The zero of a prefix is no digit, so a bare "0x" ends with count 0 and fails. `prev`
        // stays '0', which permits "0x_1".
        count = 0;
        ok = r.Read(&ch);
      }
    }
  }
  // Without a prefix the leading zero is a real digit, as in "0" or "0.5".
  if (count == 1) m->digits.push_back('0');
  bool fracOk = true;
  int64_t dp = -1;
  while (ok) {
    if (ch == '.' && fracOk) {
      fracOk = false;
      // A separator may not touch the point on either side: this catches "1_.5", and the '.'
      // stored in `prev` catches "1._5".
      if (prev == '_') invalSep = true;
      prev = '.';
      dp = count;
    } else if (ch == '_') {
      if (prev != '0') invalSep = true;
      prev = '_';
    } else {
      int d;
      if (ch >= '0' && ch <= '9') {
        d = ch - '0';
      } else if (ch >= 'a' && ch <= 'z') {
        d = ch - 'a' + 10;
      } else if (ch >= 'A' && ch <= 'Z') {
        d = ch - 'A' + 10;
      } else {
        d = 99;
      }
      // The first character that is no digit in this base ends the mantissa. In base 10 an 'e'
      // (14) stops here and starts the exponent; in base 16 it is a digit, so only 'p' can start
      // one.
      if (d >= b) {
        r.Unread();
        break;
      }
      prev = '0';
      count++;
      m->digits.push_back(ch);
    }
    ok = r.Read(&ch);
  }
  Error err;
  if (invalSep || prev == '_') err = ErrInvalSep;
  // Checked last so that missing digits take precedence over a misplaced separator.
  if (count == 0) err = ErrNoDigits;
  m->base = b;
  // For "1.25" the point was seen after 1 digit of 3, giving 1 - 3 = -2.
  m->fcount = dp >= 0 ? dp - count : 0;
  return err;
}

// Go's scanExponent with binary exponents and separators allowed.
Error ScanExponent(Reader& r, int64_t* exp, int* base) {
  *exp = 0;
  *base = 10;
  char ch;
  if (!r.Read(&ch)) return nullptr;
  if (ch == 'e' || ch == 'E') {
    *base = 10;
  } else if (ch == 'p' || ch == 'P') {
    *base = 2;
  } else {
    // Not an exponent; Parse reports the character as trailing text.
    r.Unread();
    return nullptr;
  }
  std::string digits;
  bool ok = r.Read(&ch);
  if (ok && (ch == '+' || ch == '-')) {
    // The minus sign is parsed together with the digits, while a plus sign is simply dropped.
    if (ch == '-') digits.push_back('-');
    ok = r.Read(&ch);
  }
  char prev = '.';
  bool invalSep = false, hasDigits = false;
  while (ok) {
    if (ch >= '0' && ch <= '9') {
      digits.push_back(ch);
      prev = '0';
      hasDigits = true;
    } else if (ch == '_') {
      if (prev != '0') invalSep = true;
      prev = '_';
    } else {
      r.Unread();
      break;
    }
    ok = r.Read(&ch);
  }
  if (!hasDigits) return ErrNoDigits;
  auto [v, err] = ParseGoInt(digits, 10, 64);
  // A number that does not parse is reported ahead of a misplaced separator.
  if (err) return err;
  *exp = v;
  if (invalSep || prev == '_') return ErrInvalSep;
  return nullptr;
}

// Go's decimal: digits d (trailing zeros trimmed) with the value 0.d × 10^exp.
struct Decimal {
  std::string mant;
  int64_t exp = 0;

  // Positions outside the stored digits read as '0', so numbers of different lengths can be
  // compared digit by digit.
  char At(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(mant.size()) ? mant[i] : '0'; }

  // The exact decimal form of m × 2^shift.
  void Init(const BigInt& m, int64_t shift) {
    if (m.Sign() == 0) {
      mant.clear();
      exp = 0;
      return;
    }
    BigInt v = m;
    int64_t k = 0;  // value = v / 10^k
    if (shift >= 0) {
      v = v.Lsh(static_cast<uint64_t>(shift));
    } else {
      // A negative shift first cancels factors of two, then uses 1/2^k = 5^k/10^k to stay exact.
      // For 3 × 2^-2: nothing cancels, k = 2, v = 3 × 25 = 75, so mant is "75" and exp is 2 - 2 =
      // 0, meaning 0.75.
      uint64_t tz = mpz_scan1(Mpz(m), 0);
      uint64_t s = std::min<uint64_t>(tz, static_cast<uint64_t>(-shift));
      v = v.Rsh(s);
      k = -(shift + static_cast<int64_t>(s));
      if (k > 0) {
        BigInt p;
        mpz_ui_pow_ui(Mpz(p), 5, static_cast<unsigned long>(k));
        v = v * p;
      }
    }
    mant = v.Text(10);
    exp = static_cast<int64_t>(mant.size()) - k;
    Trim();
  }

  void Trim() {
    size_t i = mant.size();
    while (i > 0 && mant[i - 1] == '0') i--;
    mant.resize(i);
    if (i == 0) exp = 0;
  }

  // Since trailing zeros are trimmed, a '5' in the last place is an exact half and goes to the
  // even neighbour: "25" cut to one digit becomes "2", "35" becomes "4".
  bool ShouldRoundUp(size_t n) const {
    if (mant[n] == '5' && n + 1 == mant.size()) return n > 0 && (mant[n - 1] - '0') % 2 != 0;
    return mant[n] >= '5';
  }
  // Keeps n digits. A negative n, or one not below the stored length, changes nothing.
  void Round(int64_t n) {
    if (n < 0 || n >= static_cast<int64_t>(mant.size())) return;
    if (ShouldRoundUp(static_cast<size_t>(n))) {
      RoundUp(n);
    } else {
      RoundDown(n);
    }
  }
  // Nines before the cut are dropped and the carry goes to the digit before them: "1996" cut to
  // three digits becomes "2". If only nines precede the cut, the result is "1" with the exponent
  // one higher. The last digit is then non-zero, so no trimming is needed.
  void RoundUp(int64_t n) {
    if (n < 0 || n >= static_cast<int64_t>(mant.size())) return;
    while (n > 0 && mant[n - 1] >= '9') n--;
    if (n == 0) {
      mant = "1";
      exp++;
      return;
    }
    mant[n - 1]++;
    mant.resize(n);
  }
  void RoundDown(int64_t n) {
    if (n < 0 || n >= static_cast<int64_t>(mant.size())) return;
    mant.resize(n);
    Trim();
  }
};

}  // namespace

void BigFloat::SetRounded(BigInt m, int64_t e, bool sticky) {
  uint64_t bl = m.BitLen();
  // Values below the exponent range become zero before any rounding; the sign is kept.
  if (WrapAdd(e, static_cast<int64_t>(bl)) < kMinExp) {
    form_ = Form::Zero;
    mant_ = BigInt();
    exp_ = 0;
    return;
  }
  // `sticky` matters only when bits are dropped here, so a caller that passes it must supply more
  // than prec_ bits.
  if (bl > prec_) {
    uint64_t r = bl - prec_;
    bool rbit = mpz_tstbit(Mpz(m), r - 1) != 0;
    // The lowest set bit lying under the rounding bit means that the discarded part is not an
    // exact half.
    bool sbit = sticky || (r >= 2 && mpz_scan1(Mpz(m), 0) < r - 1);
    m = m.Rsh(r);
    e += static_cast<int64_t>(r);
    // Rounds to nearest, ties to even. With 3 bits of precision, 1011 (11) drops one bit, leaving
    // 101 with an exact half; 101 is odd, so it becomes 110 with e one higher, which is 12.
    if (rbit && (sbit || mpz_odd_p(Mpz(m)))) {
      m = m + BigInt(1);
      if (m.BitLen() > prec_) {
        // The carry made the mantissa one bit longer, as in 111 + 1 = 1000; the bit shifted out is
        // zero, so nothing is lost.
        m = m.Rsh(1);
        e++;
      }
    }
  }
  // Tested after rounding, because a carry can push the value over the limit.
  if (e + static_cast<int64_t>(m.BitLen()) > kMaxExp) {
    form_ = Form::Inf;
    mant_ = BigInt();
    exp_ = 0;
    return;
  }
  form_ = Form::Finite;
  mant_ = std::move(m);
  exp_ = e;
}

BigFloat BigFloat::FromUint64(uint64_t v, unsigned prec) {
  BigFloat f;
  f.prec_ = prec;
  if (v != 0) f.SetRounded(BigInt::FromUint64(v), 0, false);
  return f;
}

// The target may also be an operand, as in the calls from Pow5: the product and exponent are
// computed before SetRounded overwrites the fields.
void BigFloat::Mul(const BigFloat& x, const BigFloat& y) {
  neg_ = x.neg_ != y.neg_;
  if (x.form_ == Form::Inf || y.form_ == Form::Inf) {
    form_ = Form::Inf;  // the operands here are never zero
    return;
  }
  if (x.form_ == Form::Zero || y.form_ == Form::Zero) {
    form_ = Form::Zero;
    return;
  }
  SetRounded(x.mant_ * y.mant_, x.exp_ + y.exp_, false);
}

// The divisor must not be zero, since no branch handles it before the integer division.
void BigFloat::Quo(const BigFloat& x, const BigFloat& y) {
  neg_ = x.neg_ != y.neg_;
  if (x.form_ == Form::Inf) {
    form_ = Form::Inf;
    return;
  }
  if (y.form_ == Form::Inf || x.form_ == Form::Zero) {
    form_ = Form::Zero;
    return;
  }
  // Enough quotient bits for the rounding bit; the remainder is the sticky bit.
  int64_t k = std::max<int64_t>(0, static_cast<int64_t>(prec_) + 2 +
                                       static_cast<int64_t>(y.mant_.BitLen()) -
                                       static_cast<int64_t>(x.mant_.BitLen()));
  // The shift makes the quotient at least prec_ + 2 bits long, so SetRounded always drops bits and
  // takes the remainder into account.
  BigInt a = x.mant_.Lsh(static_cast<uint64_t>(k));
  BigInt q, r;
  mpz_tdiv_qr(Mpz(q), Mpz(r), Mpz(a), Mpz(y.mant_));
  SetRounded(std::move(q), x.exp_ - k - y.exp_, r.Sign() != 0);
}

// Computes 5^n at the precision already set on the object, which it keeps.
void BigFloat::Pow5(uint64_t n) {
  static constexpr uint64_t kPow5Max = 27;  // 5^27 is the largest power in 64 bits
  uint64_t p = 1;
  for (uint64_t i = 0; i < std::min(n, kPow5Max); i++) p *= 5;
  *this = FromUint64(p, prec_);
  if (n <= kPow5Max) return;
  // The rest is done by repeated squaring. For n = 30 the start is 5^27 and 3 remains: multiply by
  // 5, square to 25, multiply by 25. The factor carries 64 more bits than the result to keep its
  // own rounding errors small.
  n -= kPow5Max;
  BigFloat f = FromUint64(5, prec_ + 64);
  while (n > 0) {
    if (n & 1) Mul(*this, f);
    f.Mul(f, f);
    n >>= 1;
  }
}

Parsed<BigFloat> BigFloat::Parse(std::string_view s, unsigned prec) {
  BigFloat z;
  z.prec_ = prec == 0 ? 64 : prec;
  if (s == "Inf" || s == "inf") {
    z.form_ = Form::Inf;
    return {z, nullptr};
  }
  if (s.size() == 4 && (s[0] == '+' || s[0] == '-') && (s.substr(1) == "Inf" || s.substr(1) == "inf")) {
    z.form_ = Form::Inf;
    z.neg_ = s[0] == '-';
    return {z, nullptr};
  }
  Reader r{s};
  Error err;
  // Failures return a fresh BigFloat, so a partly filled z never escapes.
  if (!ScanSign(r, &z.neg_, &err)) return {BigFloat(), err};
  Mantissa m;
  if (Error e = ScanMantissa(r, &m)) return {BigFloat(), e};
  int64_t exp = 0;
  int ebase = 10;
  if (Error e = ScanExponent(r, &exp, &ebase)) return {BigFloat(), e};

  // Dereferencing is sound because ScanMantissa has delivered at least one digit, all valid in
  // m.base. The base is never 0 here, so leading zeros do not select octal.
  BigInt mant = *BigInt::Parse(m.digits, m.base);
  if (mant.Sign() != 0) {
    // Go keeps the value as 0.mant × 2^exp2 × 5^exp5.
    int64_t exp2 = static_cast<int64_t>(mant.BitLen());
    int64_t exp5 = 0;
    if (m.fcount < 0) {
      int64_t d = m.fcount;
      switch (m.base) {
        case 10:
          // 10^d is 5^d × 2^d, so d enters both exponents. For "1.25" the mantissa 125 has 7 bits,
          // giving exp5 = -2, exp2 = 5 and e = -2: 125 / 4 / 25 = 1.25.
          exp5 = d;
          exp2 = WrapAdd(exp2, d);
          break;
        case 2:
          exp2 = WrapAdd(exp2, d);
          break;
        case 8:
          exp2 = WrapAdd(exp2, WrapMul(d, 3));
          break;
        default:
          // A hexadecimal digit is worth 4 bits. "0x1.8p1" has mantissa 24 (5 bits): exp2 is 5 - 4
          // + 1 = 2, e is -3, and 24 / 8 = 3.
          exp2 = WrapAdd(exp2, WrapMul(d, 4));
          break;
      }
    }
    // A decimal exponent counts for both factors, a binary one only for the power of two added
    // next.
    if (ebase == 10) exp5 = WrapAdd(exp5, exp);
    exp2 = WrapAdd(exp2, exp);
    if (exp2 < kMinExp || exp2 > kMaxExp) return {BigFloat(), NewError("exponent overflow")};
    const int64_t e = exp2 - static_cast<int64_t>(mant.BitLen());
    if (exp5 == 0) {
      z.SetRounded(std::move(mant), e, false);
    } else {
      // The operand keeps every scanned digit; only the products are rounded.
      BigFloat x = z;
      // x inherits the sign and precision from z but takes the unrounded mantissa.
      x.form_ = Form::Finite;
      x.mant_ = std::move(mant);
      x.exp_ = e;
      BigFloat p;
      // The power of five gets 64 extra bits so that its error rarely reaches the final rounding.
      p.prec_ = z.prec_ + 64;
      if (exp5 < 0) {
        p.Pow5(static_cast<uint64_t>(-exp5));
        z.Quo(x, p);
      } else {
        p.Pow5(static_cast<uint64_t>(exp5));
        z.Mul(x, p);
      }
    }
  }
  char ch;
  // This also runs for a zero mantissa, so "0x0z" is still rejected.
  if (r.Read(&ch)) {
    return {BigFloat(), NewError("expected end of string, found " +
                                 strconv::QuoteRune(static_cast<unsigned char>(ch)))};
  }
  return {z, nullptr};
}

std::string BigFloat::Text(char fmt, int prec) const {
  if (form_ == Form::Inf) return neg_ ? "-Inf" : "+Inf";
  Decimal d;
  if (form_ == Form::Finite) d.Init(mant_, exp_);
  int64_t p = prec;
  const bool shortest = prec < 0;
  if (shortest) {
    if (!d.mant.empty()) {
      // The neighbours half an ulp away bound the digits that still identify x.
      BigInt mant = mant_;
      int64_t exp = exp_;
      // Rescales the mantissa to prec_ + 1 bits, so that adding or subtracting 1 moves by half a
      // unit in the last place of the precision.
      int64_t sh = static_cast<int64_t>(mant.BitLen()) - static_cast<int64_t>(prec_ + 1);
      if (sh < 0) {
        mant = mant.Lsh(static_cast<uint64_t>(-sh));
      } else if (sh > 0) {
        mant = mant.Rsh(static_cast<uint64_t>(sh));
      }
      exp += sh;
      Decimal lower, upper;
      lower.Init(mant - BigInt(1), exp);
      upper.Init(mant + BigInt(1), exp);
      // Bit 1 is the lowest bit of the mantissa at its own precision. When it is 0, a tie rounds
      // back to this value, so the bounds themselves may be used as output.
      const bool inclusive = mpz_tstbit(Mpz(mant), 1) == 0;
      for (size_t i = 0; i < d.mant.size(); i++) {
        char l = lower.At(static_cast<int64_t>(i));
        char u = upper.At(static_cast<int64_t>(i));
        char m = d.mant[i];
        // Cutting after digit i is allowed if the result stays above the lower bound, or equals it
        // when bounds are included.
        bool okdown = l != m || (inclusive && i + 1 == lower.mant.size());
        // Rounding up is allowed if the raised digit still leaves the result below the upper
        // bound, or on it when bounds are included.
        bool okup = m != u && (inclusive || m + 1 < u || i + 1 < upper.mant.size());
        if (okdown && okup) {
          // Both directions identify the value, so the nearer one is chosen. If no position
          // qualifies, all the exact digits are kept.
          d.Round(static_cast<int64_t>(i) + 1);
          break;
        }
        if (okdown) {
          d.RoundDown(static_cast<int64_t>(i) + 1);
          break;
        }
        if (okup) {
          d.RoundUp(static_cast<int64_t>(i) + 1);
          break;
        }
      }
    }
  } else {
    switch (fmt) {
      case 'e':
      case 'E':
        // One digit before the point plus p after it.
        d.Round(1 + p);
        break;
      case 'f':
        // d.exp digits stand before the point. For 0.75 with p = 1 this is Round(1), and the exact
        // half after the odd 7 gives 0.8.
        d.Round(d.exp + p);
        break;
      case 'g':
      case 'G':
        if (p == 0) p = 1;
        d.Round(p);
        break;
      default:
        break;
    }
  }
  return FormatDigits(neg_, d.mant, d.exp, fmt, p, shortest);
}

}  // namespace kelvatrix::mathutil
