#include "parser/smtlibv2/string_literal.h"

#include "parser/smtlibv2/errors.h"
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

}  // namespace

StringResult SMTLibv2StringFromGo(std::string_view in) {
  std::string out = "\"";
  std::size_t i = 0;
  static const char digits[] = "0123456789abcdef";
  while (i < in.size()) {
    auto decoded = strconv::DecodeRune(in.substr(i));
    char32_t c = decoded.rune;
    i += decoded.width;
    if (c > 255) return {"", ErrUnsupportedUnicode};
    if (c == '"') {
      out += "\"\"";
    } else if (c < 32 || c > 126 || (c == '\\' && i < in.size() && in[i] == 'u')) {
      out += "\\u00";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return {std::move(out), nullptr};
}

StringResult SMTLibv2StringToGo(std::string_view in) {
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
        strconv::AppendRune(out, static_cast<char32_t>(code));
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::parser
