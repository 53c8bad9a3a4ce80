#pragma once
// Conversion of string literals between SMT-LIB notation and plain text. Characters
// are code points (the text is UTF-8); scripts use codes 0 to 255 only, which is the
// solver's alphabet.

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

/// The text of a literal as the solver prints it in a model: doubled quotes stand
/// for one, \u{...} escapes for characters outside printable ASCII (and for a
/// backslash). Anything else, a bare backslash included, is taken as written.
StringResult SMTLibv2StringToGo(std::string_view in);

}  // namespace kelvatrix::parser
