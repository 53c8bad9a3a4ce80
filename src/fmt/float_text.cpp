/*
 * Turns floating-point numbers into text in two ways. FormatFloatShortest extracts the shortest
 * digits that read back as the same value, then lays them out in fixed or exponent form.
 * FormatFloat passes its arguments on to mathutil. Digits joins the two steps of the first way and
 * carries no sign, which is added last.
 */
#include "fmt/float_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mathutil/go_float.h"

namespace kelvatrix::fmt {

namespace {

// Shortest digits of |v| as d1 d2 ... dn with value 0.d1...dn * 10^point.
struct Digits {
  // 123.45 is held as d "12345" with point 3.
  std::string d;
  int point = 0;
};

Digits ShortestDigits(double v, int bitSize) {
  char buf[64];
  std::to_chars_result r;
  // Narrowing to float first gives the digits a float needs: 0.1f yields "1", not the longer
  // expansion of its double value.
  if (bitSize == 32) r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(v)), std::chars_format::scientific);
  else r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, r.ptr - buf);
  auto e = s.find('e');
  Digits out;
  for (char c : s.substr(0, e)) {
    if (c != '.') out.d += c;
  }
  // Scientific text has one digit before the dot, and point counts from before it, hence the + 1:
  // 1.2345e+02 gives 3.
  out.point = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
  if (out.d == "0") out.point = 1;  // zero has no exponent of its own
  while (out.d.size() > 1 && out.d.back() == '0') out.d.pop_back();
  return out;
}

std::string ExponentForm(const Digits& g, char e) {
  std::string out(1, g.d[0]);
  if (g.d.size() > 1) {
    out += '.';
    out.append(g.d, 1);
  }
  int exp = g.d == "0" ? 0 : g.point - 1;
  out += e;
  out += exp < 0 ? '-' : '+';
  int a = std::abs(exp);
  // The exponent has at least two digits, as in 1e+06.
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

std::string FixedForm(const Digits& g) {
  std::string out;
  int nd = static_cast<int>(g.d.size());
  if (g.point <= 0) {
    out = "0";
    out += '.';
    // Digits "5" with point -2 become 0.005; below, "12" with point 4 becomes 1200.
    out.append(static_cast<std::size_t>(-g.point), '0');
    out += g.d;
    return out;
  }
  if (g.point >= nd) {
    out = g.d;
    out.append(static_cast<std::size_t>(g.point - nd), '0');
    return out;
  }
  out = g.d.substr(0, g.point);
  out += '.';
  out.append(g.d, g.point);
  return out;
}

std::string Special(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "+Inf" : "-Inf";
}

}  // namespace

std::string FormatFloatShortest(double v, int bitSize, int exponentLimit) {
  if (std::isnan(v) || std::isinf(v)) return Special(v);
  Digits g = ShortestDigits(v, bitSize);
  int exp = g.point - 1;
  // With a limit of 21, 1e20 is written out in full and 1e21 as 1e+21; 0.0001 stays fixed and
  // 0.00001 becomes 1e-05.
  std::string body = (g.d != "0" && (exp < -4 || exp >= exponentLimit)) ? ExponentForm(g, 'e') : FixedForm(g);
  // signbit, unlike v < 0, keeps the sign of negative zero.
  return std::signbit(v) ? "-" + body : body;
}

std::string FormatFloat(double v, char format, int precision, int bitSize) {
  return mathutil::FormatGoFloat(v, format, precision, bitSize);
}

}  // namespace kelvatrix::fmt
