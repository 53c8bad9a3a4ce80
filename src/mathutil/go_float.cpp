/*
 * Reads and prints floats the way Go does, leaving the numeric work to the C and C++ libraries.
 * ParseGoFloat first tries the named values through Special, then has ReadFloat check the syntax,
 * and only then converts a copy without underscores. FormatGoFloat either takes the library's
 * fixed-precision text as it is or breaks scientific text into digits and a decimal point position
 * for FormatDigits. Errors carry the caller's original text, underscores included.
 */
#include "mathutil/go_float.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "mathutil/format_digits.h"

namespace kelvatrix::mathutil {

namespace {

constexpr std::string_view kParseFloat = "ParseFloat";

// Sets the bit by which ASCII lower case differs from upper case. Only letters can land in 'a' to
// 'z', so comparing the result with a letter is exact.
char Lower(char c) { return static_cast<char>(c | ('x' - 'X')); }

Error NumErr(std::string_view s, Error err) {
  return std::make_shared<NumError>(std::string(kParseFloat), std::string(s), std::move(err));
}

// The prefix must be in lower case, since only s is folded.
size_t CommonPrefixLenIgnoreCase(std::string_view s, std::string_view prefix) {
  size_t n = std::min(s.size(), prefix.size());
  for (size_t i = 0; i < n; i++) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 'a' - 'A');
    if (c != prefix[i]) return i;
  }
  return n;
}

// The infinities and NaN; n is the length read.
bool Special(std::string_view s, double* f, size_t* n) {
  if (s.empty()) return false;
  int sign = 1;
  size_t nsign = 0;
  char c = s[0];
  if (c == '+' || c == '-') {
    if (c == '-') sign = -1;
    nsign = 1;
    s.remove_prefix(1);
    c = 'i';  // only the infinities may carry a sign
  }
  if (c == 'i' || c == 'I') {
    size_t k = CommonPrefixLenIgnoreCase(s, "infinity");
    // A partial "infinity" counts as "inf" only: "+infi" matches 4 letters, is cut to 3 and
    // reports length 4, so ParseGoFloat sees a rest and refuses the text.
    if (k > 3 && k < 8) k = 3;
    if (k == 3 || k == 8) {
      *f = sign * std::numeric_limits<double>::infinity();
      *n = nsign + k;
      return true;
    }
  } else if (c == 'n' || c == 'N') {
    if (CommonPrefixLenIgnoreCase(s, "nan") == 3) {
      *f = std::numeric_limits<double>::quiet_NaN();
      *n = 3;
      return true;
    }
  }
  return false;
}


// Go's syntax check of a float text; returns the length of the valid prefix, or
// npos when the text does not start with a float.
size_t ReadFloat(std::string_view s) {
  constexpr size_t npos = std::string_view::npos;
  bool underscores = false;
  size_t i = 0;
  if (i >= s.size()) return npos;
  if (s[i] == '+' || s[i] == '-') i++;
  bool hex = false;
  char expChar = 'e';
  // Something must follow the prefix. A bare "0x" is read as the digit 0 with length 1, which the
  // caller then rejects.
  if (i + 2 < s.size() && s[i] == '0' && Lower(s[i + 1]) == 'x') {
    i += 2;
    expChar = 'p';
    hex = true;
  }
  bool sawdot = false, sawdigits = false;
  for (; i < s.size(); i++) {
    char c = s[i];
    if (c == '_') {
      underscores = true;
    } else if (c == '.') {
      if (sawdot) break;
      // The point is only noted here; ".5" and "5." both pass because one digit on either side is
      // enough.
      sawdot = true;
    } else if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      sawdigits = true;
    } else {
      break;
    }
  }
  if (!sawdigits) return npos;
  // In hexadecimal 'e' is a digit and was consumed above, so the exponent letter there is 'p'.
  if (i < s.size() && Lower(s[i]) == expChar) {
    i++;
    if (i >= s.size()) return npos;
    if (s[i] == '+' || s[i] == '-') i++;
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return npos;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '_'); i++) {
      if (s[i] == '_') underscores = true;
    }
  } else if (hex) {
    // A hexadecimal mantissa needs its exponent: "0x1.8p1" reads as 3, while "0x1.8" is refused.
    return npos;
  }
  if (underscores && !UnderscoreOK(s.substr(0, i))) return npos;
  return i;
}

// The process locale may use another decimal separator; a fixed "C" locale keeps '.' valid. It is
// created once, on first use, and kept for the life of the process.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

Parsed<double> ParseGoFloat(std::string_view s, int bitSize) {
  double special;
  size_t n;
  if (Special(s, &special, &n)) {
    if (n != s.size()) return {0, NumErr(s, ErrSyntax)};
    return {special, nullptr};
  }
  n = ReadFloat(s);
  if (n == std::string_view::npos || n != s.size()) return {0, NumErr(s, ErrSyntax)};
  // The C readers know no underscores and need a terminated string, which a string_view does not
  // promise.
  std::string clean;
  clean.reserve(s.size());
  for (char c : s) {
    if (c != '_') clean.push_back(c);
  }
  // glibc's readers round correctly for decimal and hexadecimal input; the text was
  // checked against Go's syntax above.
  double f;
  // Reading straight to float rounds once; going through double and narrowing could round twice
  // and miss the nearest float.
  if (bitSize == 32) {
    f = strtof_l(clean.c_str(), nullptr, CLocale());
  } else {
    f = strtod_l(clean.c_str(), nullptr, CLocale());
  }
  // Infinity texts returned earlier, so an infinity here can only mean overflow. A value too small
  // for the type comes back as zero or a subnormal without an error.
  if (std::isinf(f)) return {f, NumErr(s, ErrRange)};
  return {f, nullptr};
}

namespace {

// Decimal digits d (no leading zeros, trailing zeros trimmed) with the value
// 0.d × 10^dp, as Go's formatter sees them.
struct Digits {
  std::string d;
  int dp = 0;
};

// Digits from the scientific text of std::to_chars ("1.2345e+06", "5e-324").
Digits FromScientific(std::string_view t) {
  Digits r;
  size_t e = t.find('e');
  std::string_view mant = t.substr(0, e);
  int exp = 0;
  // std::from_chars takes a minus sign but not a plus, so a '+' is stepped over first.
  std::from_chars(t.data() + e + 1 + (t[e + 1] == '+'), t.data() + t.size(), exp);
  for (char c : mant) {
    if (c != '.') r.d.push_back(c);
  }
  while (!r.d.empty() && r.d.back() == '0') r.d.pop_back();
  if (r.d.empty()) {
    r.dp = 0;
  } else {
    // Moving the point before the first digit adds one: "1.2345e+06" becomes digits "12345" with
    // dp 7. Zero keeps no digits and dp 0.
    r.dp = exp + 1;
  }
  return r;
}

// A negative prec asks for the shortest digits. They must be sought at the value's own width: the
// float nearest 0.1 gives 1e-01, but the same value as a double needs 1.0000000149011612e-01.
std::string Scientific(double f, int bitSize, int prec) {
  char buf[1100];
  std::to_chars_result res;
  if (bitSize == 32) {
    float g = static_cast<float>(f);
    res = prec < 0 ? std::to_chars(buf, buf + sizeof buf, g, std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, g, std::chars_format::scientific, prec);
  } else {
    res = prec < 0 ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, prec);
  }
  return std::string(buf, res.ptr);
}

}  // namespace

std::string FormatGoFloat(double f, char fmt, int prec, int bitSize) {
  if (bitSize == 32) f = static_cast<float>(f);
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Inf" : "+Inf";
  // signbit also catches negative zero, which f < 0 would miss, so it prints as "-0".
  const bool neg = std::signbit(f);
  if (neg) f = -f;
  const bool shortest = prec < 0;
  if (!shortest && (fmt == 'e' || fmt == 'E' || fmt == 'f')) {
    // Fixed precision in these layouts is the C layout, correctly rounded.
    char buf[1100];
    auto format = fmt == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
    auto res = bitSize == 32 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(f), format, prec)
                             : std::to_chars(buf, buf + sizeof buf, f, format, prec);
    std::string t(buf, res.ptr);
    if (fmt == 'E') std::replace(t.begin(), t.end(), 'e', 'E');
    return neg ? "-" + t : t;
  }
  if (fmt == 'g' || fmt == 'G') {
    // In the 'g' forms the precision counts significant digits, and there is at least one.
    if (!shortest && prec == 0) prec = 1;
  }
  // Scientific counts digits after the point, hence prec - 1: 1234.5 at 'g' and precision 3 yields
  // "1.23e+03", then digits "123" with dp 4.
  Digits d = FromScientific(Scientific(f, bitSize, shortest ? -1 : prec - 1));
  return FormatDigits(neg, d.d, d.dp, fmt, prec, shortest);
}

}  // namespace kelvatrix::mathutil
