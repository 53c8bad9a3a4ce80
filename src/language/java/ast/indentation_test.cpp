#include "language/java/ast/indentation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kelvatrix::language::java::ast {
namespace {

IndentationGuess Guess(const std::string& text, bool insertSpacesDefault = false, int tabSizeDefault = 4) {
  std::istringstream in(text);
  return guessIndentation(in, insertSpacesDefault, tabSizeDefault);
}

TEST(GuessIndentation, Files) {
  struct Case {
    const char* name;
    std::string text;
    bool insertSpaces;
    int tabSize;
  };
  const Case cases[] = {
      {"four spaces", "class A {\n    int a;\n    void m() {\n        x();\n    }\n}\n", true, 4},
      {"tabs", "class A {\n\tint a;\n\tvoid m() {\n\t\tx();\n\t}\n}\n", false, 4},
      {"no indentation", "class A {\nint a;\n}\n", false, 4},
      {"two spaces", "class A {\n  int a;\n  void m() {\n    x();\n  }\n}\n", true, 2},
      // Steps of 2 and of 4 counted equally often: 2 comes first.
      {"tie of 2 and 4", "a\n  b\n      c\n", true, 2},
      {"carriage returns", "class A {\r\n    int a;\r\n    int b;\r\n}\r\n", true, 4},
      {"blank lines are skipped", "a\n    b\n\n   \t \n    c\n", true, 4},
      // One tab and two spaces is a tab line; the single space line counts for neither.
      {"tab with spaces", "a\n\t  b\n c\n", false, 4},
      {"long line", "a\n    " + std::string(70000, 'x') + "\n    b\n        c\n", true, 4},
  };
  for (const Case& c : cases) {
    IndentationGuess g = Guess(c.text);
    EXPECT_EQ(g.insertSpaces, c.insertSpaces) << c.name;
    EXPECT_EQ(g.tabSize, c.tabSize) << c.name;
  }
}

TEST(GuessIndentation, DefaultsStandWhereTheTextDoesNotTell) {
  IndentationGuess g = Guess("", true, 3);
  EXPECT_TRUE(g.insertSpaces);
  EXPECT_EQ(g.tabSize, 3);
  // Spaces win, but every step is 1 or above 8: no size is counted.
  g = Guess("a\n           b\n", false, 5);
  EXPECT_TRUE(g.insertSpaces);
  EXPECT_EQ(g.tabSize, 5);
}

TEST(GuessIndentation, SizesAreTriedInTheirOrder) {
  EXPECT_EQ((std::array<int, 7>{2, 4, 6, 8, 3, 5, 7}), allowedTabSizeGuesses);
  // Three steps of 3 against two of 6.
  EXPECT_EQ(Guess("a\n   b\nc\n   d\ne\n   f\ng\n      h\ni\n      j\n").tabSize, 3);
  // Equal counts of 8 and 3: 8 comes first.
  EXPECT_EQ(Guess("a\n        b\nc\n   d\n").tabSize, 8);
}

TEST(DiffSpaces, Cases) {
  struct Case {
    std::string a;
    std::string b;
    int want;
  };
  const Case cases[] = {
      {"\tx", "\t    x", 4},
      {"x", "\t\t      x", 0},  // the second mixes tabs and spaces
      {"x", "\t\tx", 0},        // 0 spaces over 2 tabs
      {"  x", "\tx", 2},        // 2 over 1
      {"   x", "\t\tx", 3},     // 3 does not divide by 2
      {"    x", "        x", 4},
      {"", "  x", 2},
  };
  for (const Case& c : cases) {
    auto indentation = [](const std::string& s) { return static_cast<int>(s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t")); };
    EXPECT_EQ(diffSpaces(c.a, indentation(c.a), c.b, indentation(c.b)), c.want) << c.a << "|" << c.b;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
