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

}  // namespace
}  // namespace kelvatrix::parser
