/*
 * Builds the text from right to left: the unit first, then fraction digits, then whole numbers put
 * in front. Below one second a single unit is used; from there on seconds, minutes and hours are
 * split off in turn.
 */
#include "executil/duration_text.h"

#include <cstdint>

namespace kelvatrix::executil {

namespace {

// Prepends the `prec` fractional digits of v (trailing zeros dropped) and returns
// v without them.
std::uint64_t PrependFraction(std::string& out, std::uint64_t v, int prec) {
  // Turns true at the first non-zero digit from the right: 1500000000 with 9 digits gives ".5" and
  // returns 1.
  bool print = false;
  std::string digits;
  for (int i = 0; i < prec; ++i) {
    int digit = static_cast<int>(v % 10);
    print = print || digit != 0;
    if (print) digits.insert(digits.begin(), static_cast<char>('0' + digit));
    v /= 10;
  }
  if (print) out.insert(0, "." + digits);
  return v;
}

void PrependInt(std::string& out, std::uint64_t v) { out.insert(0, std::to_string(v)); }

}  // namespace

std::string DurationText(std::chrono::nanoseconds d) {
  std::int64_t n = d.count();
  bool neg = n < 0;
  // Negated as unsigned, since the smallest int64 has no positive counterpart.
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string out;
  if (u < 1000000000ULL) {
    if (u == 0) return "0s";
    int prec;
    if (u < 1000ULL) {
      prec = 0;
      out = "ns";
    } else if (u < 1000000ULL) {
      prec = 3;
      out = "\xC2\xB5s";  // µs
    } else {
      prec = 6;
      out = "ms";
    }
    u = PrependFraction(out, u, prec);
    PrependInt(out, u);
  } else {
    out = "s";
    u = PrependFraction(out, u, 9);
    PrependInt(out, u % 60);
    u /= 60;
    if (u > 0) {
      out.insert(0, "m");
      PrependInt(out, u % 60);
      u /= 60;
      // 10801 seconds give "1s", then "0m", then "3h".
      if (u > 0) {
        out.insert(0, "h");
        PrependInt(out, u);
      }
    }
  }
  if (neg) out.insert(0, "-");
  return out;
}

}  // namespace kelvatrix::executil
