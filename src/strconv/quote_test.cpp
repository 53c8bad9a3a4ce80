#include "strconv/quote.h"

#include <gtest/gtest.h>

#include "strconv/is_print.h"
#include "strconv/utf8.h"

// Quote, QuoteRune and Unquote are compared with Go's output in
// src/pretty/go_reference_test.cpp; these cover the decoding rules beneath them.
namespace kelvatrix::strconv {
namespace {

TEST(Utf8Test, InvalidSequencesDecodeAsOneReplacementByte) {
  struct Case {
    std::string in;
    char32_t rune;
    std::size_t width;
  };
  const Case cases[] = {
      {"", kRuneError, 0},
      {"a", 'a', 1},
      {"\xc3\xa9", 0xe9, 2},
      {"\xe2\x82\xac", 0x20ac, 3},
      {"\xf0\x9f\x98\x80", 0x1f600, 4},
      {"\xef\xbf\xbd", kRuneError, 3},  // a real U+FFFD is three bytes wide
      {"\xc0\xaf", kRuneError, 1},      // overlong
      {"\xe0\x80\xaf", kRuneError, 1},  // overlong
      {"\xed\xa0\x80", kRuneError, 1},  // surrogate
      {"\xf4\x90\x80\x80", kRuneError, 1},  // beyond U+10FFFF
      {"\xe2\x82", kRuneError, 1},      // short
      {"\x80", kRuneError, 1},
      {"\xff", kRuneError, 1},
  };
  for (const auto& c : cases) {
    auto d = DecodeRune(c.in);
    EXPECT_EQ(d.rune, c.rune) << Quote(c.in);
    EXPECT_EQ(d.width, c.width) << Quote(c.in);
  }
  EXPECT_TRUE(ValidString("h\xc3\xa9llo"));
  EXPECT_FALSE(ValidString("a\xff"));
  EXPECT_EQ(RuneCount("h\xc3\xa9\xff"), 3u);
  std::string s;
  AppendRune(s, 0xd800);
  EXPECT_EQ(s, "\xef\xbf\xbd");
}

TEST(IsPrintTest, FollowsGosTables) {
  EXPECT_TRUE(IsPrint(' '));
  EXPECT_FALSE(IsPrint('\t'));
  EXPECT_FALSE(IsPrint(0x7f));
  EXPECT_FALSE(IsPrint(0xa0));   // no-break space is not ASCII space
  EXPECT_FALSE(IsPrint(0xad));   // soft hyphen
  EXPECT_TRUE(IsPrint(0xe9));
  EXPECT_TRUE(IsPrint(0x4e16));
  EXPECT_FALSE(IsPrint(0x200b));
  EXPECT_TRUE(IsPrint(0x1f600));
  EXPECT_FALSE(IsPrint(0x378));  // unassigned
  EXPECT_FALSE(IsPrint(0x10ffff));
  EXPECT_FALSE(IsPrint(0x110000));
}

TEST(UnquoteCharTest, EscapesAndTails) {
  auto c = UnquoteChar("\\x41rest", '"');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->value, U'A');
  EXPECT_FALSE(c->multibyte);
  EXPECT_EQ(c->tail, "rest");
  c = UnquoteChar("\\u00e9", '"');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->value, 0xe9u);
  EXPECT_TRUE(c->multibyte);
  EXPECT_FALSE(UnquoteChar("\\'", '"'));
  EXPECT_FALSE(UnquoteChar("\"", '"'));
  EXPECT_FALSE(UnquoteChar("\\", '"'));
  EXPECT_FALSE(UnquoteChar("\\400", '"'));
  // Round trip through Quote for every byte value.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Unquote(Quote(all)), all);
  EXPECT_TRUE(CanBackquote("tab\tok"));
  EXPECT_FALSE(CanBackquote("a`b"));
  EXPECT_FALSE(CanBackquote("\xef\xbb\xbf"));
}

}  // namespace
}  // namespace kelvatrix::strconv
