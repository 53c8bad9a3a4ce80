/*
 * Writes text in Go's quoted form and reads it back. Quoting decodes one rune at a time in
 * `AppendQuoted` and passes it to `AppendEscapedRune`, which rune literals reach through
 * `QuotedRune`. `Unquote` strips the quotes and calls `UnquoteChar` until no tail is left. A byte
 * that is not valid UTF-8 is written as a \x escape, which reads back as that same byte.
 */
#include "strconv/quote.h"

#include "strconv/is_print.h"
#include "strconv/utf8.h"

namespace kelvatrix::strconv {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

// Writes the highest digit first and keeps leading zeros: 7 with two digits shifts by 4, then 0,
// and gives "07".
void AppendHex(std::string& out, uint32_t v, int digits) {
  for (int s = (digits - 1) * 4; s >= 0; s -= 4) out += kLowerHex[(v >> s) & 0xF];
}

void AppendEscapedRune(std::string& out, char32_t r, char quote, bool asciiOnly) {
  // Comes before the printable test, since the quote and the backslash are printable and would
  // otherwise go out bare.
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out += '\\';
    out += static_cast<char>(r);
    return;
  }
  if (asciiOnly ? (r < 0x80 && IsPrint(r)) : IsPrint(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (r < ' ' || r == 0x7f) {
    out += "\\x";
    AppendHex(out, r, 2);
    return;
  }
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x10000) {
    out += "\\u";
    AppendHex(out, r, 4);
  } else {
    out += "\\U";
    AppendHex(out, r, 8);
  }
}

void AppendQuoted(std::string& out, std::string_view s, char quote, bool asciiOnly) {
  out += quote;
  while (!s.empty()) {
    auto d = DecodeRune(s);
    // Width 1 marks a broken byte. A real U+FFFD in the text is three bytes wide and is treated as
    // a character.
    if (d.width == 1 && d.rune == kRuneError) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[0]), 2);
    } else {
      AppendEscapedRune(out, d.rune, quote, asciiOnly);
    }
    s.remove_prefix(d.width);
  }
  out += quote;
}

std::string QuotedRune(char32_t r, bool asciiOnly) {
  if (!ValidRune(r)) r = kRuneError;
  std::string out = "'";
  AppendEscapedRune(out, r, '\'', asciiOnly);
  out += '\'';
  return out;
}

int Unhex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  AppendQuoted(out, s, '"', false);
  return out;
}

void AppendQuote(std::string& out, std::string_view s) { AppendQuoted(out, s, '"', false); }

std::string QuoteToASCII(std::string_view s) {
  std::string out;
  AppendQuoted(out, s, '"', true);
  return out;
}

std::string QuoteRune(char32_t r) { return QuotedRune(r, false); }
std::string QuoteRuneToASCII(char32_t r) { return QuotedRune(r, true); }

// Tells whether the text can stand between backquotes unchanged, where nothing can be escaped. Tab
// is the one control character allowed, so a line break refuses the text.
bool CanBackquote(std::string_view s) {
  while (!s.empty()) {
    auto d = DecodeRune(s);
    s.remove_prefix(d.width);
    if (d.width > 1) {
      if (d.rune == 0xFEFF) return false;
      continue;
    }
    if (d.rune == kRuneError) return false;
    if ((d.rune < ' ' && d.rune != '\t') || d.rune == '`' || d.rune == 0x7F) return false;
  }
  return true;
}

// Reads one character or escape and returns it with the unread tail; nothing is returned for empty
// or malformed input. `multibyte` tells the caller to append the value as UTF-8 and not as one
// byte.
std::optional<UnquotedChar> UnquoteChar(std::string_view s, char quote) {
  if (s.empty()) return std::nullopt;
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"')) return std::nullopt;
  if (c >= 0x80) {
    auto d = DecodeRune(s);
    return UnquotedChar{d.rune, true, s.substr(d.width)};
  }
  if (c != '\\') return UnquotedChar{c, false, s.substr(1)};
  if (s.size() <= 1) return std::nullopt;
  char e = s[1];
  s.remove_prefix(2);
  UnquotedChar out;
  switch (e) {
    case 'a': out.value = '\a'; break;
    case 'b': out.value = '\b'; break;
    case 'f': out.value = '\f'; break;
    case 'n': out.value = '\n'; break;
    case 'r': out.value = '\r'; break;
    case 't': out.value = '\t'; break;
    case 'v': out.value = '\v'; break;
    case 'x':
    case 'u':
    case 'U': {
      std::size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (s.size() < n) return std::nullopt;
      char32_t v = 0;
      for (std::size_t j = 0; j < n; ++j) {
        int x = Unhex(s[j]);
        if (x < 0) return std::nullopt;
        v = (v << 4) | static_cast<char32_t>(x);
      }
      s.remove_prefix(n);
      // \x names a byte, so it skips the rune check and leaves `multibyte` false.
      if (e != 'x') {
        if (!ValidRune(v)) return std::nullopt;
        out.multibyte = true;
      }
      out.value = v;
      break;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      char32_t v = static_cast<char32_t>(e - '0');
      if (s.size() < 2) return std::nullopt;
      for (std::size_t j = 0; j < 2; ++j) {
        int x = s[j] - '0';
        if (x < 0 || x > 7) return std::nullopt;
        v = (v << 3) | static_cast<char32_t>(x);
      }
      s.remove_prefix(2);
      // Three octal digits reach 511, but the value is a byte: \377 is 255 and passes, \400 is 256
      // and fails.
      if (v > 255) return std::nullopt;
      out.value = v;
      break;
    }
    case '\\': out.value = '\\'; break;
    case '\'':
    case '"':
      // Only the enclosing quote may be escaped: \' is refused inside double quotes.
      if (e != quote) return std::nullopt;
      out.value = static_cast<char32_t>(e);
      break;
    default: return std::nullopt;
  }
  out.tail = s;
  return out;
}

std::optional<std::string> Unquote(std::string_view s) {
  // A lone quote character is its own front and back, so the length must be checked first.
  if (s.size() < 2) return std::nullopt;
  char quote = s.front();
  if (quote != s.back()) return std::nullopt;
  s = s.substr(1, s.size() - 2);
  if (quote == '`') {
    if (s.find('`') != std::string_view::npos) return std::nullopt;
    std::string out;
    // Nothing is unescaped between backquotes, but carriage returns are dropped, as Go does for
    // raw strings.
    for (char c : s) {
      if (c != '\r') out += c;
    }
    return out;
  }
  if (quote != '"' && quote != '\'') return std::nullopt;
  // Refuses a real line break; the escape \n is still two characters here and passes.
  if (s.find('\n') != std::string_view::npos) return std::nullopt;
  std::string out;
  while (!s.empty()) {
    auto c = UnquoteChar(s, quote);
    if (!c) return std::nullopt;
    s = c->tail;
    if (c->value < 0x80 || !c->multibyte) out += static_cast<char>(c->value);
    else AppendRune(out, c->value);
    // A rune literal holds one character (Go accepts the empty one, '').
    if (quote == '\'' && !s.empty()) return std::nullopt;
  }
  return out;
}

}  // namespace kelvatrix::strconv
