#pragma once
// Java's strings as UTF-8 text: a string is a sequence of UTF-16 code units, and its
// text holds each character as UTF-8 (a pair of surrogates as the one character they
// form), and a surrogate without its partner in the three-byte form UTF-8 would give
// it (as WTF-8 does), which `DecodeRune` takes for invalid bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvatrix::strconv {

/// The code units of the first character of a text and the bytes it took: one unit,
/// or two for a character beyond U+FFFF; none (width 1) for a byte that is neither
/// UTF-8 nor a lone surrogate's form, and none of width 0 for an empty text.
struct DecodedUnits {
  char16_t units[2] = {0, 0};
  int count = 0;
  std::size_t width = 0;
};

DecodedUnits DecodeUTF16Units(std::string_view s);

/// Appends one code unit: a low surrogate right after a lone high one joins it into
/// their character; any other surrogate stays alone in its three-byte form.
void AppendUTF16Unit(std::string& out, char16_t unit);

bool IsSurrogate(char32_t c);

}  // namespace kelvatrix::strconv
