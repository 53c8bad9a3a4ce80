/*
 * Runs TranslateUnicodeEscapes on small sources and compares the whole result, padding included.
 */
#include "language/java/ast/treesitter/unicode_escapes.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::ast::treesitter {
namespace {

std::string Pad(std::size_t n) { return std::string(n, ' '); }

// A surrogate pair turns twelve bytes into four and needs eight spaces. Escapes in literals,
// malformed ones and one whose backslash follows another backslash stay as written, without
// padding.
TEST(JavaUnicodeEscapes, TranslatedOutsideLiteralsKeepingEachLinesLength) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"class C\\u0041ls {}\n", "class CAls {}" + Pad(5) + "\n"},
      // javac reads the escaped line break as one: the assignment is code.
      {"// \\u000a x = x + 1;\nint y;", "// \n x = x + 1;" + Pad(5) + "\nint y;"},
      {"char c = '\\u0041'; String s = \"\\u0041\\\\u0042\";", "char c = '\\u0041'; String s = \"\\u0041\\\\u0042\";"},
      {"int \\uuu0061 = 1;", "int a = 1;" + Pad(7)},
      {"int \\\\u0061;", "int \\\\u0061;"},
      {"/* \\u002a/ int x; */", "/* */ int x; */" + Pad(5)},
      {"String t = \"\"\"\n  \\u0041\n  \"\"\"; int \\u0062;", "String t = \"\"\"\n  \\u0041\n  \"\"\"; int b;" + Pad(5)},
      {"int \\ud835\\udc9c;", "int \xf0\x9d\x92\x9c;" + Pad(8)},
      {"int \\u00e9;", "int \xc3\xa9;" + Pad(4)},
      {"no escapes \\n here", "no escapes \\n here"},
      {"bad \\u12 and \\uZZZZ", "bad \\u12 and \\uZZZZ"},
      {"x = '\\\\'; // \\u0041\r\ny", "x = '\\\\'; // A" + Pad(5) + "\r\ny"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateUnicodeEscapes(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
