/*
 * Checks the conversion between text and UTF-16 units in both directions over one table. `unitsOf`
 * walks a text by the width of each decoded character, and `textOf` builds a text unit by unit.
 * Invalid, empty and non-canonical inputs are checked apart from the table.
 */
#include "strconv/utf16.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvatrix::strconv {
namespace {

std::vector<char16_t> unitsOf(std::string_view s) {
  std::vector<char16_t> out;
  while (!s.empty()) {
    DecodedUnits d = DecodeUTF16Units(s);
    for (int k = 0; k < d.count; ++k) out.push_back(d.units[k]);
    // A NUL character also yields 0, so the mark is clear only in texts without one.
    if (d.count == 0) out.push_back(0);  // marks an invalid byte
    // The width is at least 1 while text remains, even for an invalid byte, so the loop ends.
    s.remove_prefix(d.width);
  }
  return out;
}

std::string textOf(const std::vector<char16_t>& units) {
  std::string out;
  for (char16_t u : units) AppendUTF16Unit(out, u);
  return out;
}

TEST(UTF16Units, BothWays) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<char16_t> units;
  };
  // Each text must be exactly what `AppendUTF16Unit` writes; a pair spelled as two three-byte
  // forms would come back as four bytes.
  const Case cases[] = {
      {"ascii and latin-1", "a\xc3\xa9", {u'a', 0xE9}},
      {"basic plane", "\xe4\xb8\xad\xef\xbf\xbf", {0x4E2D, 0xFFFF}},
      {"beyond the basic plane: a pair", "\xf0\x9f\x98\x80", {0xD83D, 0xDE00}},
      {"lone high surrogate", "\xed\xa0\x80", {0xD800}},
      {"lone low surrogate before a character", "\xed\xbf\xbf" "a", {0xDFFF, u'a'}},
      {"low before high stays two", "\xed\xb8\x80\xed\xa0\xbd", {0xDE00, 0xD83D}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unitsOf(c.text), c.units) << c.name;
    EXPECT_EQ(textOf(c.units), c.text) << c.name;
  }
  // Two surrogates written apart read as the pair's character.
  EXPECT_EQ(unitsOf("\xed\xa0\xbd\xed\xb8\x80"), (std::vector<char16_t>{0xD83D, 0xDE00}));
  EXPECT_EQ(DecodeUTF16Units("\xff").count, 0);
  EXPECT_EQ(DecodeUTF16Units("\xff").width, 1u);
  EXPECT_EQ(DecodeUTF16Units("\xed\xa0").count, 0);  // cut short
  EXPECT_EQ(DecodeUTF16Units("").width, 0u);
}

}  // namespace
}  // namespace kelvatrix::strconv
