#pragma once
// Go's quoting of strings and runes (strconv.Quote and friends): the literal forms
// that error texts, logs and generated Go code use.

#include <optional>
#include <string>
#include <string_view>

namespace kelvatrix::strconv {

/// A double-quoted Go string literal of s: non-printable runes and invalid UTF-8
/// bytes escaped (\n, \x.., \u...., \U........).
std::string Quote(std::string_view s);
/// Appends `Quote(s)` to out.
void AppendQuote(std::string& out, std::string_view s);
/// Like `Quote`, with every non-ASCII rune escaped as well.
std::string QuoteToASCII(std::string_view s);

/// A single-quoted Go rune literal; an invalid rune is quoted as U+FFFD.
std::string QuoteRune(char32_t r);
/// Like `QuoteRune`, with non-ASCII runes escaped.
std::string QuoteRuneToASCII(char32_t r);

/// Whether s can stand unchanged between back quotes (no control characters other
/// than tab, no back quote, valid UTF-8, no byte order mark).
bool CanBackquote(std::string_view s);

/// The value of a Go string or rune literal (double, single or back quoted);
/// empty when s is not valid literal syntax.
std::optional<std::string> Unquote(std::string_view s);

/// One decoded character of an escaped literal body.
struct UnquotedChar {
  char32_t value = 0;
  bool multibyte = false;  // value is a rune to encode as UTF-8, not a single byte
  std::string_view tail;   // the rest of the input
};

/// Decodes the first character or escape of s inside a literal quoted with `quote`
/// (Go's strconv.UnquoteChar); empty on a syntax error.
std::optional<UnquotedChar> UnquoteChar(std::string_view s, char quote);

}  // namespace kelvatrix::strconv
