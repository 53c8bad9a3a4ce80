#include "parser/smtlibv2/string_literal.h"

#include <cstdio>

#include "parser/smtlibv2/errors.h"
#include "strconv/utf16.h"
#include "strconv/utf8.h"

namespace kelvatrix::parser {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether the solver would have written this character as an escape. Printable
// ASCII is written as itself (z3 4.8.12 even leaves a backslash bare), so an escape
// of such a character cannot come from the solver: it is text that merely looks
// like one. The backslash is taken as an escape for solvers that write it so.
bool solverEscapes(char32_t code) { return code < 0x20 || code >= 0x80 || code == '\\'; }

// Reads "\u{h...}" at `i` (the backslash); returns the code or -1 when the text
// there is no escape of the solver.
long readEscape(std::string_view body, std::size_t i, std::size_t& end) {
  if (i + 3 >= body.size() || body[i + 1] != 'u' || body[i + 2] != '{') return -1;
  long code = 0;
  std::size_t j = i + 3;
  std::size_t digits = 0;
  while (j < body.size() && digits < 6 && hexValue(body[j]) >= 0) {
    code = code * 16 + hexValue(body[j]);
    ++j;
    ++digits;
  }
  if (digits < 1 || digits > 5 || j >= body.size() || body[j] != '}') return -1;
  if (!solverEscapes(static_cast<char32_t>(code))) return -1;
  end = j + 1;
  return code;
}

// Writes one character: printable ASCII as itself (a backslash before "u" escaped, so
// that the solver cannot read an escape into it), codes up to 255 as "\u00XX", which
// every alphabet reads, and larger ones as "\u{...}", which only Unicode characters
// hold.
void appendCharacter(std::string& out, char32_t c, bool beforeU) {
  static const char digits[] = "0123456789abcdef";
  if (c == '"') {
    out += "\"\"";
  } else if (c > 255) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(c));
    out += escape;
  } else if (c < 32 || c > 126 || (c == '\\' && beforeU)) {
    out += "\\u00";
    out += digits[c >> 4];
    out += digits[c & 0xF];
  } else {
    out += static_cast<char>(c);
  }
}

// The text of a model's literal. For UTF-16 code units (`units`) a character beyond
// U+FFFF fails, and a surrogate is kept as a code unit.
StringResult stringText(std::string_view in, bool units) {
  if (in.size() < 2 || in.front() != '"' || in.back() != '"') return {"", ErrSMTLibv2IllFormedString};
  std::string_view body = in.substr(1, in.size() - 2);
  std::string out;
  out.reserve(body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    char c = body[i];
    if (c == '"') {
      if (i + 1 >= body.size() || body[i + 1] != '"') return {"", ErrSMTLibv2IllFormedString};
      out += '"';
      i += 2;
      continue;
    }
    if (c == '\\') {
      std::size_t end = 0;
      long code = readEscape(body, i, end);
      if (code >= 0) {
        if (!units) {
          strconv::AppendRune(out, static_cast<char32_t>(code));
        } else if (code > 0xFFFF) {
          return {"", ErrUnsupportedUnicode};
        } else {
          strconv::AppendUTF16Unit(out, static_cast<char16_t>(code));
        }
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return {std::move(out), nullptr};
}

}  // namespace

StringResult SMTLibv2StringFromGo(std::string_view in) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < in.size()) {
    auto decoded = strconv::DecodeRune(in.substr(i));
    char32_t c = decoded.rune;
    i += decoded.width;
    if (c > 255) return {"", ErrUnsupportedUnicode};
    appendCharacter(out, c, i < in.size() && in[i] == 'u');
  }
  out += '"';
  return {std::move(out), nullptr};
}

StringResult SMTLibv2StringFromUCS2(std::string_view in) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < in.size()) {
    strconv::DecodedUnits decoded = strconv::DecodeUTF16Units(in.substr(i));
    if (decoded.count == 0) return {"", ErrUnsupportedUnicode};
    i += decoded.width;
    for (int k = 0; k < decoded.count; ++k) {
      appendCharacter(out, decoded.units[k], k + 1 == decoded.count && i < in.size() && in[i] == 'u');
    }
  }
  out += '"';
  return {std::move(out), nullptr};
}

StringResult SMTLibv2StringToGo(std::string_view in) { return stringText(in, false); }

StringResult SMTLibv2StringToUCS2(std::string_view in) { return stringText(in, true); }

bool SMTLibv2LiteralHoldsCodeAbove(std::string_view literal, char32_t largest) {
  for (std::size_t i = literal.find('\\'); i != std::string_view::npos; i = literal.find('\\', i + 1)) {
    std::size_t end = 0;
    long code = readEscape(literal, i, end);
    if (code > static_cast<long>(largest)) return true;
  }
  return false;
}

}  // namespace kelvatrix::parser
