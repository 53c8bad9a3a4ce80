/*
 * Renders one value at a time and appends it to the caller's string, shaped by the flags, width
 * and precision in d. Most methods build the whole field first and hand it to Pad, which measures
 * it and adds the filler. Hex and the zero-filled branch of Float write to out_ directly. Methods
 * that need other flags for a moment change d and put it back before returning, so d must stay
 * intact between calls.
 */
#include "fmt/field_writer.h"

#include "fmt/float_text.h"
#include "strconv/is_print.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::fmt {

namespace {
constexpr char kLower[] = "0123456789abcdefx";
constexpr char kUpper[] = "0123456789ABCDEFX";
}  // namespace

void FieldWriter::WritePadding(int n) {
  if (n <= 0) return;
  out_.append(static_cast<std::size_t>(n), d.zero ? '0' : ' ');
}

void FieldWriter::Pad(std::string_view s) {
  if (!d.widthPresent || d.width == 0) {
    out_ += s;
    return;
  }
  // Width counts runes, not bytes, so multi-byte text still lines up. Text longer than the width
  // gives a negative count, which WritePadding ignores.
  int width = d.width - static_cast<int>(strconv::RuneCount(s));
  if (!d.minus) {
    WritePadding(width);
    out_ += s;
  } else {
    out_ += s;
    WritePadding(width);
  }
}

void FieldWriter::Integer(uint64_t u, int base, bool isSigned, char32_t verb, bool upper) {
  const char* digits = upper ? kUpper : kLower;
  bool negative = isSigned && static_cast<int64_t>(u) < 0;
  // Negating the unsigned value gives the magnitude even for the smallest int64, which has no
  // positive counterpart.
  if (negative) u = -u;
  // Two ways to ask for leading zeros: %.3d or %03d; with both, blanks pad.
  int prec = 0;
  if (d.precisionPresent) {
    prec = d.precision;
    // Zero with an explicit precision of 0 prints no digits, just blanks for the width.
    if (prec == 0 && u == 0) {
      bool oldZero = d.zero;
      d.zero = false;
      WritePadding(d.width);
      d.zero = oldZero;
      return;
    }
  } else if (d.zero && d.widthPresent) {
    prec = d.width;
    // The sign takes one column of the width: -5 under %03d gets prec 2 and prints as -05.
    if (negative || d.plus || d.space) --prec;
  }
  // Digits come out lowest first, so zeros, prefix and sign are also appended back to front ("x0"
  // for 0x) and the string is reversed at the end.
  std::string buf;
  do {
    buf += digits[u % static_cast<uint64_t>(base)];
    u /= static_cast<uint64_t>(base);
  } while (u != 0);
  while (static_cast<int>(buf.size()) < prec) buf += '0';
  if (d.sharp) {
    if (base == 2) buf += "b0";
    else if (base == 8 && buf.back() != '0') buf += '0';
    else if (base == 16) {
      buf += digits[16];
      buf += '0';
    }
  }
  if (verb == 'O') buf += "o0";
  if (negative) buf += '-';
  else if (d.plus) buf += '+';
  else if (d.space) buf += ' ';
  std::string s(buf.rbegin(), buf.rend());
  bool oldZero = d.zero;
  // Zeros were already added through prec; more from Pad would land before the sign or prefix.
  d.zero = false;
  Pad(s);
  d.zero = oldZero;
}

void FieldWriter::Hex0x(uint64_t u, bool leading0x) {
  bool sharp = d.sharp;
  d.sharp = leading0x;
  Integer(u, 16, false, 'v', false);
  d.sharp = sharp;
}

void FieldWriter::Char(uint64_t c) {
  // The range is checked on all 64 bits before narrowing; otherwise 0x100000041 would turn into
  // 'A'.
  char32_t r = c > strconv::kMaxRune ? strconv::kRuneError : static_cast<char32_t>(c);
  std::string s;
  strconv::AppendRune(s, r);
  Pad(s);
}

void FieldWriter::QuotedChar(uint64_t c) {
  char32_t r = c > strconv::kMaxRune ? strconv::kRuneError : static_cast<char32_t>(c);
  Pad(d.plus ? strconv::QuoteRuneToASCII(r) : strconv::QuoteRune(r));
}

void FieldWriter::Unicode(uint64_t u) {
  std::string hex;
  uint64_t v = u;
  do {
    hex.insert(hex.begin(), kUpper[v % 16]);
    v /= 16;
  } while (v != 0);
  // At least four digits, more if the precision asks: 0x41 gives U+0041, and the sharp flag adds
  // 'A' in quotes after it.
  int prec = d.precisionPresent && d.precision > 4 ? d.precision : 4;
  while (static_cast<int>(hex.size()) < prec) hex.insert(hex.begin(), '0');
  std::string s = "U+" + hex;
  if (d.sharp && u <= strconv::kMaxRune && strconv::IsPrint(static_cast<char32_t>(u))) {
    s += " '";
    strconv::AppendRune(s, static_cast<char32_t>(u));
    s += "'";
  }
  bool oldZero = d.zero;
  d.zero = false;
  Pad(s);
  d.zero = oldZero;
}

void FieldWriter::Float(double v, int bitSize, char verb, int precision) {
  if (d.precisionPresent) precision = d.precision;
  std::string num = FormatFloat(v, verb, precision, bitSize);
  // A leading sign slot: '+' when positive, so that flags can replace it.
  if (num[0] != '-' && num[0] != '+') num.insert(num.begin(), '+');
  if (d.space && num[0] == '+' && !d.plus) num[0] = ' ';
  if (num[1] == 'I' || num[1] == 'N') {
    bool oldZero = d.zero;
    d.zero = false;
    // NaN loses its sign slot unless a flag asked for one, while infinity keeps its plus. Neither
    // is filled with zeros.
    if (num[1] == 'N' && !d.space && !d.plus) num.erase(0, 1);
    Pad(num);
    d.zero = oldZero;
    return;
  }
  if (d.plus || num[0] != '+') {
    if (d.zero && d.widthPresent && d.width > static_cast<int>(num.size())) {
      // The sign goes before the zeros: 3.14 under %+08.2f is "+3.14", five characters, so three
      // zeros follow the plus: +0003.14.
      out_ += num[0];
      WritePadding(d.width - static_cast<int>(num.size()));
      out_.append(num, 1);
      return;
    }
    Pad(num);
    return;
  }
  Pad(std::string_view(num).substr(1));
}

std::string_view FieldWriter::Truncate(std::string_view s) const {
  if (!d.precisionPresent) return s;
  int n = d.precision;
  std::size_t i = 0;
  while (i < s.size()) {
    // Precision counts runes, and the cut falls at the start of one, so no multi-byte sequence is
    // split.
    if (--n < 0) return s.substr(0, i);
    i += strconv::DecodeRune(s.substr(i)).width;
  }
  return s;
}

void FieldWriter::String(std::string_view s) { Pad(Truncate(s)); }

void FieldWriter::Quoted(std::string_view s) {
  s = Truncate(s);
  if (d.sharp && strconv::CanBackquote(s)) {
    std::string q = "`";
    q += s;
    q += '`';
    Pad(q);
    return;
  }
  Pad(d.plus ? strconv::QuoteToASCII(s) : strconv::Quote(s));
}

void FieldWriter::Hex(std::string_view s, bool upper) {
  const char* digits = upper ? kUpper : kLower;
  int length = static_cast<int>(s.size());
  // Here precision limits bytes of input, not runes or output digits.
  if (d.precisionPresent && d.precision < length) length = d.precision;
  int width = 2 * length;
  if (width > 0) {
    if (d.space) {
      // With both flags each byte has its own prefix: three bytes take 3 * 4 characters plus 2
      // blanks, 14 in all.
      if (d.sharp) width *= 2;
      width += length - 1;
    } else if (d.sharp) {
      width += 2;
    }
  } else {
    if (d.widthPresent) WritePadding(d.width);
    return;
  }
  if (d.widthPresent && d.width > width && !d.minus) WritePadding(d.width - width);
  if (d.sharp) {
    out_ += '0';
    out_ += digits[16];
  }
  for (int i = 0; i < length; ++i) {
    if (d.space && i > 0) {
      out_ += ' ';
      if (d.sharp) {
        out_ += '0';
        out_ += digits[16];
      }
    }
    auto c = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    out_ += digits[c >> 4];
    out_ += digits[c & 0xF];
  }
  if (d.widthPresent && d.width > width && d.minus) WritePadding(d.width - width);
}

}  // namespace kelvatrix::fmt
