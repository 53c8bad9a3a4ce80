#pragma once
// Conversion of string literals between SMT-LIB notation and plain text. Characters
// are code points (the text is UTF-8); Go's scripts use codes 0 to 255 only, the
// solver's 8-bit alphabet, Java's the UTF-16 code units 0 to 65535.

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

/// The literal of a text of UTF-16 code units for a solver with Unicode characters:
/// as `SMTLibv2StringFromGo`, with \u{...} escapes for characters 256 to 65535; a
/// character beyond (or a byte that is not UTF-8) fails with `ErrUnsupportedUnicode`.
StringResult SMTLibv2StringFromUCS2(std::string_view in);

/// The text of a literal as the solver prints it in a model: doubled quotes stand
/// for one, \u{...} escapes for characters outside printable ASCII (and for a
/// backslash). Anything else, a bare backslash included, is taken as written.
StringResult SMTLibv2StringToGo(std::string_view in);

/// As `SMTLibv2StringToGo` for a string of UTF-16 code units: a character above 65535
/// or a surrogate, which the text cannot hold as one code unit, fails with
/// `ErrUnsupportedUnicode`.
StringResult SMTLibv2StringToUCS2(std::string_view in);

}  // namespace kelvatrix::parser
