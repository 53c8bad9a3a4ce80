/*
 * Checks the lower, letter and number answers for a few runes from ASCII, Latin-1 and beyond, one
 * table row per rune.
 */
#include "mathutil/unicode_class.h"

#include <gtest/gtest.h>

namespace kelvatrix::mathutil {
namespace {

// Latin-1 bytes of multi-byte UTF-8 sequences are where the lint's comment rules
// depend on these categories.
TEST(UnicodeCategories, MatchGo) {
  struct Case {
    char32_t r;
    bool lower, letter, number;
  };
  // A letter need not be lower case: 0xAA and 0x4E2D are letters with lower false. Number is wider
  // than the decimal digits, as 0xB2 and 0x2167 show.
  const Case cases[] = {
      {U'a', true, true, false},   {U'A', false, true, false}, {U'7', false, false, true},
      {U'-', false, false, false}, {0xB2, false, false, true}, {0xAA, false, true, false},
      {0xB5, true, true, false},   {0xD7, false, false, false}, {0xDF, true, true, false},
      {0xE9, true, true, false},   {0xC3, false, true, false}, {0x2167, false, false, true},
      {0x4E2D, false, true, false}, {0xFFFD, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLower(c.r), c.lower) << std::hex << static_cast<uint32_t>(c.r);
    EXPECT_EQ(IsLetter(c.r), c.letter) << std::hex << static_cast<uint32_t>(c.r);
    EXPECT_EQ(IsNumber(c.r), c.number) << std::hex << static_cast<uint32_t>(c.r);
  }
}

}  // namespace
}  // namespace kelvatrix::mathutil
