#include "parser/smtlibv2/string_literal.h"

#include <gtest/gtest.h>

#include "parser/smtlibv2/errors.h"

namespace kelvatrix::parser {
namespace {

TEST(SMTLibv2StringFromGo, Literals) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\"b", "\"a\"\"b\""},
      {"\\n", "\"\\n\""},
      {"\\u", "\"\\u005cu\""},
      {"\n", "\"\\u000a\""},
      {"\xc3\xa9", "\"\\u00e9\""},  // é
      {"\x7f", "\"\\u007f\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    StringResult r = SMTLibv2StringFromGo(c.in);
    EXPECT_EQ(r.err, nullptr);
    EXPECT_EQ(r.text, c.out) << c.in;
  }
  EXPECT_EQ(SMTLibv2StringFromGo("\xc4\x80").err, ErrUnsupportedUnicode);  // U+0100
  EXPECT_EQ(SMTLibv2StringFromGo("\xff").err, ErrUnsupportedUnicode);      // no UTF-8: U+FFFD
}

TEST(SMTLibv2StringToGo, Literals) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"\"a\"\"b\"", "a\"b"},
      {"\"\\u{e9}\"", "\xc3\xa9"},
      {"\"\\u{1F600}\"", "\xf0\x9f\x98\x80"},
      {"\"\\u{0}\\u{1f}\"", std::string("\0\x1f", 2)},
      {"\"\\u{}\"", "\\u{}"},
      {"\"\\u{123456}\"", "\\u{123456}"},
      {"\"\\u{e9\"", "\\u{e9"},
      {"\"\\\"", "\\"},            // z3 4.8.12 leaves a backslash bare
      {"\"a\\nb\\\\c\"", "a\\nb\\\\c"},
      // Printable ASCII is never escaped by the solver: such text is taken as written.
      {"\"\\u{41}\"", "\\u{41}"},
      {"\"\\u0041\"", "\\u0041"},
      {"\"\\u{5c}u0041\"", "\\u0041"},  // an escaped backslash, as later solvers write it
  };
  for (const auto& c : cases) {
    StringResult r = SMTLibv2StringToGo(c.in);
    EXPECT_EQ(r.err, nullptr) << c.in;
    EXPECT_EQ(r.text, c.out) << c.in;
  }
  for (const char* bad : {"\"", "", "abc", "\"a\"b\""}) {
    EXPECT_EQ(SMTLibv2StringToGo(bad).err, ErrSMTLibv2IllFormedString) << bad;
  }
}

// Java's strings: UTF-16 code units, which a solver with Unicode characters reads and
// writes as "\u{...}".
TEST(SMTLibv2StringUCS2, CodeUnitsBothWays) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"\xe4\xb8\xad", "\"\\u{4e2d}\""},  // 中
      {"a\xc4\x80\"b", "\"a\\u{100}\"\"b\""},
      {"\xef\xbf\xbf", "\"\\u{ffff}\""},
      {"\xf0\x9f\x98\x80", "\"\\u{d83d}\\u{de00}\""},  // two code units in Java
      {"\xed\xa0\x80", "\"\\u{d800}\""},                  // a lone surrogate
  };
  for (const auto& c : cases) {
    StringResult written = SMTLibv2StringFromUCS2(c.text);
    EXPECT_EQ(written.err, nullptr);
    EXPECT_EQ(written.text, c.literal) << c.text;
    StringResult read = SMTLibv2StringToUCS2(c.literal);
    EXPECT_EQ(read.err, nullptr);
    EXPECT_EQ(read.text, c.text) << c.literal;
  }
  // Codes up to 255 as in Go's scripts, which every alphabet reads.
  EXPECT_EQ(SMTLibv2StringFromUCS2("\xc3\xa9\n\\u").text, "\"\\u00e9\\u000a\\u005cu\"");
  EXPECT_EQ(SMTLibv2StringFromUCS2("\xff").err, ErrUnsupportedUnicode);
  EXPECT_EQ(SMTLibv2StringToUCS2("\"\\u{dfff}\\u{e9}\"").text, "\xed\xbf\xbf\xc3\xa9");
  // Beyond one code unit: no Java char holds it.
  for (const char* bad : {"\"\\u{10000}\"", "\"a\\u{2ffff}\""}) {
    EXPECT_EQ(SMTLibv2StringToUCS2(bad).err, ErrUnsupportedUnicode) << bad;
  }
  EXPECT_EQ(SMTLibv2StringToGo("\"\\u{10000}\"").text, "\xf0\x90\x80\x80");
}

}  // namespace
}  // namespace kelvatrix::parser
