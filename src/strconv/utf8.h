#pragma once
// UTF-8 decoding and encoding with Go's rules: an invalid byte decodes as U+FFFD
// of width one, so that every byte of a text is accounted for.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvatrix::strconv {

/// The replacement rune that stands for invalid UTF-8.
inline constexpr char32_t kRuneError = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

/// A decoded rune and the number of bytes it took.
struct DecodedRune {
  char32_t rune;
  std::size_t width;
};

/// Decodes the first rune of s: (U+FFFD, 1) for an invalid or short sequence
/// (overlong forms and surrogates included), (U+FFFD, 0) for an empty text.
DecodedRune DecodeRune(std::string_view s);

/// Appends the UTF-8 form of r; invalid runes (surrogates, beyond U+10FFFF) as U+FFFD.
void AppendRune(std::string& out, char32_t r);

/// Whether r is a Unicode scalar value (not a surrogate, at most U+10FFFF).
bool ValidRune(char32_t r);

/// Whether s is entirely valid UTF-8.
bool ValidString(std::string_view s);

/// The number of runes in s, each invalid byte counting as one.
std::size_t RuneCount(std::string_view s);

}  // namespace kelvatrix::strconv
