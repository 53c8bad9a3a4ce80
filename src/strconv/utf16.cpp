/*
 * Converts between UTF-8 text and UTF-16 code units, one character or one unit at a time. Decoding
 * looks for a three-byte surrogate form before it hands the text to `DecodeRune`, which rejects
 * that form. Appending keeps no state besides the output: its last three bytes tell whether a high
 * surrogate still waits for its partner.
 */
#include "strconv/utf16.h"

#include "strconv/utf8.h"

namespace kelvatrix::strconv {

namespace {

bool isHighSurrogateUnit(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogateUnit(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The surrogate of a three-byte form at the start of s (ED A0 80 to ED BF BF), or 0.
char16_t surrogateForm(std::string_view s) {
  if (s.size() < 3) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (b(0) != 0xED || b(1) < 0xA0 || b(1) > 0xBF || b(2) < 0x80 || b(2) > 0xBF) return 0;
  // ED A0 BD gives 0xD000 | 0x800 | 0x3D = 0xD83D.
  return static_cast<char16_t>(0xD000 | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
}

}  // namespace

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

DecodedUnits DecodeUTF16Units(std::string_view s) {
  DecodedUnits out;
  if (s.empty()) return out;
  if (char16_t surrogate = surrogateForm(s)) {
    out.units[0] = surrogate;
    out.count = 1;
    out.width = 3;
    return out;
  }
  auto decoded = DecodeRune(s);
  out.width = decoded.width;
  // The width tells an invalid byte from a real U+FFFD, which takes three bytes and yields a unit.
  if (decoded.rune == kRuneError && decoded.width == 1) return out;
  if (decoded.rune < 0x10000) {
    out.units[0] = static_cast<char16_t>(decoded.rune);
    out.count = 1;
  } else {
    // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give 0xDE00.
    char32_t v = decoded.rune - 0x10000;
    out.units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
    out.units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    out.count = 2;
  }
  return out;
}

void AppendUTF16Unit(std::string& out, char16_t unit) {
  if (isLowSurrogateUnit(unit) && out.size() >= 3) {
    // ED is never a continuation byte, so a match cannot start inside another character.
    char16_t high = surrogateForm(std::string_view(out).substr(out.size() - 3));
    if (isHighSurrogateUnit(high)) {
      out.resize(out.size() - 3);
      AppendRune(out, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
      return;
    }
  }
  if (!IsSurrogate(unit)) {
    AppendRune(out, unit);
    return;
  }
  // Written by hand because `AppendRune` would turn a surrogate into U+FFFD.
  out += static_cast<char>(0xED);
  out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (unit & 0x3F));
}

}  // namespace kelvatrix::strconv
