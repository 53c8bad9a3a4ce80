/*
 * Replays a recorded table of Go's results against the C++ patterns and checks how invalid UTF-8
 * is read. Each line of the table holds a quoted issue URL, a pattern name, a quoted text and,
 * after a tab, the expected submatches or `nil`. The name picks one pattern of the set built for
 * that URL, and both FindSubmatch and Matches must agree with the record.
 */
#include "scripts/kelvatrix-lint/golang/patterns.h"

#include <re2/re2.h>

#include <fstream>

#include "strconv/quote.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// Splits "a b c" of quoted Go strings.
std::vector<std::string> Unquoted(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    // Starts behind the opening quote and steps two bytes over a backslash, so an escaped quote
    // does not end the string: in `"a\"b"` it goes 1, 2, 4 and stops at 5.
    std::size_t end = 1;
    while (end < list.size() && list[end] != '"') end += list[end] == '\\' ? 2 : 1;
    auto s = strconv::Unquote(list.substr(0, end + 1));
    EXPECT_TRUE(s.has_value()) << list;
    out.push_back(s.value_or(""));
    // Drops the closing quote and the space behind it; the last string has no such space, hence
    // the cap.
    list.remove_prefix(std::min(list.size(), end + 2));
  }
  return out;
}

const re2::RE2& PatternNamed(const Patterns& p, std::string_view name) {
  if (name == "codeTagFormatRe") return *p.CodeTagFormatRe;
  if (name == "codeTagsCaseInsensitiveRe") return *p.CodeTagsCaseInsensitiveRe;
  if (name == "lineOrBlockComment") return *p.LineOrBlockComment;
  if (name == "multipleSentencesRe") return *p.MultipleSentencesRe;
  if (name == "multipleSpacesRe") return *p.MultipleSpacesRe;
  if (name == "urlNotAtTheEndRe") return *p.URLNotAtTheEndRe;
  EXPECT_EQ(name, "urlAtTheEndRe");
  return *p.URLAtTheEndRe;
}

// Go's regexp on the same patterns and texts, recorded by tests/golden/lintpatterns.
TEST(Patterns, MatchAsGoRegexpDoes) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/golden/lintpatterns/golden.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::map<std::string, Patterns> compiled;
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    std::size_t tab = line.rfind('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string head = line.substr(0, tab), want = line.substr(tab + 1);
    // "url" name "text"
    std::size_t nameStart = head.find("\" ", 1) + 2;
    std::size_t nameEnd = head.find(' ', nameStart);
    std::string url = Unquoted(head.substr(0, nameStart - 1))[0];
    std::string name = head.substr(nameStart, nameEnd - nameStart);
    std::string text = Unquoted(head.substr(nameEnd + 1))[0];
    // Lines with the same URL share one compiled set.
    if (!compiled.count(url)) compiled.emplace(url, InitRules(Settings{"", url}));
    const re2::RE2& re = PatternNamed(compiled.at(url), name);
    std::vector<std::string> got = FindSubmatch(re, text);
    if (want == "nil") {
      EXPECT_TRUE(got.empty()) << line;
      EXPECT_FALSE(Matches(re, text)) << line;
    } else {
      EXPECT_EQ(got, Unquoted(want)) << line;
      EXPECT_TRUE(Matches(re, text)) << line;
    }
    ++cases;
  }
  // A truncated table fails here instead of passing with few cases.
  EXPECT_GT(cases, 700);
}

TEST(Patterns, InvalidBytesReadAsReplacementCharacters) {
  // The literal is split because `\xe9b` would be read as one longer hex escape.
  EXPECT_EQ(AsGoReadsIt("a\xe9" "b"), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(AsGoReadsIt("caf\xc3\xa9"), "caf\xc3\xa9");
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
