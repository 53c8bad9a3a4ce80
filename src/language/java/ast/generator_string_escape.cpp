/*
 * Converts between UTF-8 text and the escaped content of Java literals. Escaping is a single pass
 * that decodes one character at a time. Reading back takes two passes in Java's order, Unicode
 * escapes first and the backslash escapes over that result, because a backslash may itself be
 * written as a Unicode escape. A failed read returns an empty text with the error.
 */
#include "language/java/ast/generator_string_escape.h"

#include <cstdio>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "strconv/utf16.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::ast {

namespace {

// The unit must not exceed 0xFFFF: %04x sets only a minimum width, and a fifth digit would be read
// by Java as a separate character.
void AppendUnicodeEscape(std::string& out, char32_t unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(unit));
  out += buf;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A Unicode escape at `at` (the backslash) that is not escaped itself: its code unit
// and the offset behind it. Java reads any number of u's after the backslash; four
// bytes that are not all hexadecimal digits give 0.
struct UnicodeEscape {
  bool found = false;
  char32_t unit = 0;
  std::size_t end = 0;
  Error err;
};

// When no escape starts at the offset, found stays false and the caller keeps the byte. On an
// error end stays 0, so err has to be checked before end is used.
UnicodeEscape ReadUnicodeEscape(std::string_view text, std::size_t at) {
  UnicodeEscape e;
  if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') return e;
  e.found = true;
  std::size_t digits = at + 1;
  while (digits < text.size() && text[digits] == 'u') ++digits;
  if (text.size() - digits < 4) {
    e.err = NewInternalError(ErrIncompleteUnicodeSequence, std::string(text.substr(at + 2)));
    return e;
  }
  char32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    int d = HexDigit(text[digits + i]);
    if (d < 0) {
      value = 0;
      break;
    }
    value = value * 16 + static_cast<char32_t>(d);
  }
  e.unit = value;
  e.end = digits + 4;
  return e;
}

}  // namespace

std::pair<std::string, Error> StringLiteralEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // Java's text holds code units: a lone surrogate is its own escape.
    strconv::DecodedUnits units = strconv::DecodeUTF16Units(text);
    // This test has to come before DecodeRune, because a surrogate is not valid UTF-8 and would be
    // lost as U+FFFD. The count matters too: a character above U+FFFF also starts with a surrogate
    // but yields two units.
    if (units.count == 1 && strconv::IsSurrogate(units.units[0])) {
      AppendUnicodeEscape(out, units.units[0]);
      text.remove_prefix(units.width);
      continue;
    }
    auto [r, width] = strconv::DecodeRune(text);
    text.remove_prefix(width);
    // Quotes and the backslash are printable ASCII, so they must be caught before the range test
    // below copies them as they are. Each continue goes on with the while loop.
    switch (r) {
      case 0x08: out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case 0x0C: out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      case '"': out += "\\\""; continue;
      case '\'': out += "\\'"; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (r >= 0x20 && r <= 0x7E) {
      out += static_cast<char>(r);
    } else if (r > 0xFFFF) {
      // Java escapes are UTF-16 code units: a longer escape would read as another
      // character followed by a digit.
      char32_t v = r - 0x10000;
      // For U+1F600, v is 0xF600: the upper bits give 0xD800 + 0x3D = 0xD83D, the lower ten 0xDC00
      // + 0x200 = 0xDE00.
      AppendUnicodeEscape(out, 0xD800 + (v >> 10));
      AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnicodeEscape(out, r);
    }
  }
  return {std::move(out), nullptr};
}

std::pair<std::string, Error> resolveUnicodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool escaped = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!escaped) {
      UnicodeEscape e = ReadUnicodeEscape(text, i);
      if (e.err) return {{}, e.err};
      if (e.found) {
        char32_t code = e.unit;
        i = e.end;
        if (IsHighSurrogate(code)) {
          UnicodeEscape low = ReadUnicodeEscape(text, i);
          if (low.err) return {{}, low.err};
          if (low.found && IsLowSurrogate(low.unit)) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low.unit - 0xDC00);
            i = low.end;
          }
        }
        // AppendRune writes a lone surrogate as U+FFFD.
        strconv::AppendRune(out, code);
        continue;
      }
    }
    char c = text[i++];
    out += c;
    escaped = c == '\\' ? !escaped : false;
  }
  return {std::move(out), nullptr};
}

std::pair<std::string, Error> StringLiteralUnescape(std::string_view escaped) {
  auto [text, err] = resolveUnicodeEscapes(escaped);
  if (err) return {{}, err};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return {{}, NewInternalError(ErrMalformedData)};
    c = text[i];
    switch (c) {
      case '"':
      case '\'':
      case '\\': out += c; continue;
      case 'b': out += '\b'; continue;
      case 'f': out += '\f'; continue;
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      default: break;
    }
    if (c < '0' || c > '7') return {{}, NewInternalError(ErrMalformedData)};
    // Three digits only while the value stays within one byte (first digit 0 to 3).
    std::size_t maxDigits = c <= '3' ? 3 : 2;
    char32_t value = 0;
    std::size_t n = 0;
    // \477 starts above 3 and may take two digits: 4 * 8 + 7 = 39, an apostrophe, and the last 7
    // stays as text.
    while (n < maxDigits && i < text.size() && text[i] >= '0' && text[i] <= '7') {
      value = value * 8 + static_cast<char32_t>(text[i] - '0');
      ++i;
      ++n;
    }
    // The digit loop stops behind the escape, and the for loop's own step would skip a character.
    --i;
    strconv::AppendRune(out, value);
  }
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::language::java::ast
