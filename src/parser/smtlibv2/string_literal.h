#pragma once
// Conversion of string literals between SMT-LIB notation and plain text. Go's strings
// use codes 0 to 255 only, the solver's 8-bit alphabet; Java's are UTF-16 code units
// (their text as `strconv/utf16.h` holds it), whose codes above 255 only a solver
// with Unicode characters reads.

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::parser {

struct StringResult {
  std::string text;
  Error err;
};

/// The SMT-LIB literal of a text: doubled quotes, and \uXXXX escapes for characters
/// outside the printable ASCII range and for a backslash before "u". A character
/// above 255 (or a byte that is not UTF-8) fails with `ErrUnsupportedUnicode`.
StringResult SMTLibv2StringFromGo(std::string_view in);

/// The literal of a text of UTF-16 code units: as `SMTLibv2StringFromGo`, each code
/// unit one character (a character beyond U+FFFF is its two surrogates), units above
/// 255 written "\u{...}". A byte that is no character fails with `ErrUnsupportedUnicode`.
StringResult SMTLibv2StringFromUCS2(std::string_view in);

/// The text of a literal as the solver prints it in a model: doubled quotes stand
/// for one, \u{...} escapes for characters outside printable ASCII (and for a
/// backslash). Anything else, a bare backslash included, is taken as written.
StringResult SMTLibv2StringToGo(std::string_view in);

/// As `SMTLibv2StringToGo` for a string of UTF-16 code units: each character is a
/// code unit (two surrogates in a row make one character of the text, a lone one
/// keeps its three-byte form); a character beyond U+FFFF, which no code unit holds,
/// fails with `ErrUnsupportedUnicode`.
StringResult SMTLibv2StringToUCS2(std::string_view in);

/// Whether a literal as the solver prints it holds a character above `largest`.
bool SMTLibv2LiteralHoldsCodeAbove(std::string_view literal, char32_t largest);

}  // namespace kelvatrix::parser
