/*
 * Lays out decimal digits that the caller has already rounded. FormatDigits settles the precision
 * and the form, then hands the string that holds the sign to FmtE or FmtF, which append to it.
 * Neither helper rounds: places past the given digits become '0', and empty digits stand for zero.
 */
#include "mathutil/format_digits.h"

#include <algorithm>

namespace kelvatrix::mathutil {

namespace {

// Go's fmtE: d.ddd...e±dd.
void FmtE(std::string& dst, std::string_view digits, int64_t dp, int64_t prec, char fmt) {
  dst.push_back(digits.empty() ? '0' : digits[0]);
  if (prec > 0) {
    dst.push_back('.');
    int64_t i = 1;
    int64_t m = std::min<int64_t>(digits.size(), prec + 1);
    if (i < m) {
      dst.append(digits, i, m - i);
      i = m;
    }
    for (; i <= prec; i++) dst.push_back('0');
  }
  dst.push_back(fmt);
  // The value is 0.d × 10^dp but the text has one digit before the point, hence dp - 1: "12345"
  // with dp 7 ends in e+06.
  int64_t exp = digits.empty() ? 0 : dp - 1;
  dst.push_back(exp < 0 ? '-' : '+');
  if (exp < 0) exp = -exp;
  if (exp < 10) dst.push_back('0');
  dst += std::to_string(exp);
}

// Go's fmtF: ddd.ddd.
void FmtF(std::string& dst, std::string_view digits, int64_t dp, int64_t prec) {
  const int64_t nd = static_cast<int64_t>(digits.size());
  if (dp > 0) {
    int64_t m = std::min(nd, dp);
    dst.append(digits, 0, m);
    for (; m < dp; m++) dst.push_back('0');
  } else {
    dst.push_back('0');
  }
  if (prec > 0) {
    dst.push_back('.');
    for (int64_t i = 0; i < prec; i++) {
      // A negative j is a zero between the point and the first digit: "5" with dp -1 and prec 3
      // gives 0.050.
      int64_t j = dp + i;
      dst.push_back(j >= 0 && j < nd ? digits[j] : '0');
    }
  }
}

}  // namespace

std::string FormatDigits(bool neg, std::string_view digits, int64_t dp, char fmt, int64_t prec, bool shortest) {
  const int64_t nd = static_cast<int64_t>(digits.size());
  if (shortest) {
    switch (fmt) {
      case 'e':
      case 'E':
        prec = std::max<int64_t>(nd - 1, 0);
        break;
      case 'f':
        prec = std::max<int64_t>(nd - dp, 0);
        break;
      default:
        prec = nd;
    }
  }
  std::string dst = neg ? "-" : "";
  switch (fmt) {
    case 'e':
    case 'E':
      FmtE(dst, digits, dp, prec, fmt);
      return dst;
    case 'f':
      FmtF(dst, digits, dp, prec);
      return dst;
    case 'g':
    case 'G': {
      int64_t eprec = prec;
      if (eprec > nd && nd >= dp) eprec = nd;
      // The shortest digits choose between the forms as precision 6 would.
      if (shortest) eprec = 6;
      // Shortest digits "1" with dp 7 have exp 6, which reaches eprec 6, and print as 1e+06; at
      // precision 10 they stay 1000000.
      int64_t exp = dp - 1;
      if (exp < -4 || exp >= eprec) {
        if (prec > nd) prec = nd;
        FmtE(dst, digits, dp, prec - 1, static_cast<char>(fmt + 'e' - 'g'));
        return dst;
      }
      // Capping at nd keeps padding zeros out of the fraction.
      if (prec > dp) prec = nd;
      FmtF(dst, digits, dp, std::max<int64_t>(prec - dp, 0));
      return dst;
    }
    default:
      return std::string("%") + fmt;
  }
}

}  // namespace kelvatrix::mathutil
