/*
 * Pins the exact output of the text helpers on small literals, with the edge cases of empty text,
 * a missing final line break and malformed input. Lazy sequences are copied into vectors and
 * panics are turned into text, so that both can be compared with plain equality. The file
 * replacement tests share a fixture that writes a real temporary file, lets the helper rewrite it
 * and reads it back.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bytesutil/format_to_go_object.h"
#include "bytesutil/guarded_blocks.h"
#include "bytesutil/lines.h"
#include "bytesutil/search_and_replace_file.h"
#include "bytesutil/split.h"
#include "bytesutil/trim_indentations.h"
#include "bytesutil/words.h"
#include "model/errors/panic.h"

namespace kelvatrix::bytesutil {
namespace {

std::vector<std::string> Parts(std::string_view text, char sep) {
  std::vector<std::string> out;
  // The parts are views, and emplace_back makes the explicit conversion to an owned string.
  for (std::string_view p : Split(text, sep)) out.emplace_back(p);
  return out;
}

TEST(Split, PartsInOrder) {
  using V = std::vector<std::string>;
  // Three separators give four parts, so the two adjacent commas yield an empty one.
  EXPECT_EQ(Parts("a,b,,c", ','), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Parts("abc", ','), (V{"abc"}));
  EXPECT_EQ(Parts("", ','), (V{""}));
  EXPECT_EQ(Parts("a,", ','), (V{"a", ""}));
  EXPECT_EQ(Parts(",", ','), (V{"", ""}));
  // Stopping early leaves nothing behind.
  for (std::string_view p : Split("x,y,z", ',')) {
    EXPECT_EQ(p, "x");
    break;
  }
}

TEST(Lines, PrefixAndMeasure) {
  EXPECT_EQ(PrefixLines("a\n\nb\n", "> "), "> a\n\n> b\n");
  EXPECT_EQ(PrefixLines("", "> "), "");
  // The first 0 fills index 0; 2 and 3 leave out their terminators, and the last 0 is the empty
  // text after the final line break.
  EXPECT_EQ(LineLengths("ab\r\ncde\n"), (std::vector<uint64_t>{0, 2, 3, 0}));
  EXPECT_EQ(LineLengths(""), (std::vector<uint64_t>{0, 0}));
  // A carriage return counts as content when no "\n" follows it.
  EXPECT_EQ(LineLengths("x\r"), (std::vector<uint64_t>{0, 2}));
  EXPECT_EQ(PrefixContinuationLinesWith("a\nb\n", "\t"), "a\n\tb\n");
  EXPECT_EQ(PrefixContinuationLinesWith("a\nb", "\t"), "a\n\tb");
  EXPECT_EQ(PrefixContinuationLinesWith("", "\t"), "");
}

TEST(Words, WordAfterFirstMatchAndWhitespace) {
  EXPECT_EQ(WordAfterFirstMatch("package foo bar", "package"), "foo");
  // The match needs a blank after it, and "bar" ends the text.
  EXPECT_EQ(WordAfterFirstMatch("package foo bar", "bar"), "");
  EXPECT_EQ(WordAfterFirstMatch("package foo", "foo"), "");
  // The second blank ends the word at once, so the word is empty.
  EXPECT_EQ(WordAfterFirstMatch("a package  x", "package"), "");
  EXPECT_TRUE(IsWhitespace(""));
  EXPECT_TRUE(IsWhitespace(" \t\r\n\f"));
  EXPECT_FALSE(IsWhitespace(" x "));
  EXPECT_FALSE(IsWhitespace("\v"));
}

std::string PanicText(const std::string& text) {
  try {
    TrimIndentations(text);
  } catch (const Panic& p) {
    return p.what();
  }
  // Returned when nothing is thrown, so that a missing panic shows as a text mismatch.
  return "no panic";
}

TEST(TrimIndentations, Blocks) {
  EXPECT_EQ(TrimIndentations(""), "");
  // The first line sets the width at two tabs: the third tab before "bar" stays, and the closing
  // line must hold one.
  EXPECT_EQ(TrimIndentations("\n\t\tfoo\n\t\t\tbar\n\n\t\tbaz\n\t"), "foo\n\tbar\n\nbaz\n");
  EXPECT_EQ(TrimIndentations("\nfoo\n"), "foo\n");
  EXPECT_EQ(TrimIndentations("\n\n\tfoo\n"), "\nfoo\n");
  EXPECT_EQ(StringTrimIndentations("\n\t\tx\n\t"), "x\n");
}

TEST(TrimIndentations, MalformedBlocksCrashWithTheirMessages) {
  EXPECT_EQ(PanicText("foo"), "input must start with a newline");
  EXPECT_EQ(PanicText("\n\t\tfoo\n"), "last line of input must be indented exactly one less than all other lines");
  EXPECT_EQ(PanicText("\n\t\tfoo\n\t\t"), "last line of input must be indented exactly one less than all other lines");
  // "x" is shorter than the two tabs to be cut, and numbering starts after the opening line break.
  EXPECT_EQ(PanicText("\n\t\tfoo\nx\n\t"), "missing indentation in line 2");
}

TEST(GuardedBlocks, FencedBlocks) {
  RE2 fence("```");
  std::string text = "intro\n```go\ncode\n```\nmiddle\n```\nopen";
  // The third fence opens a block that nothing closes, so "open" is dropped.
  EXPECT_EQ(GuardedBlocks(text, fence, nullptr), (std::vector<std::string>{"```go\ncode\n```\n"}));
  EXPECT_EQ(GuardedBlocks("```\na\n```", fence, nullptr), (std::vector<std::string>{"```\na\n```"}));
  RE2 begin("^BEGIN"), end("^END");
  EXPECT_EQ(GuardedBlocks("BEGIN 1\nx\nEND\nBEGIN\nEND", begin, &end),
            (std::vector<std::string>{"BEGIN 1\nx\nEND\n", "BEGIN\nEND"}));
}

class SearchAndReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side off each other's file.
    path_ = std::string(::testing::TempDir()) + "/kvx_replace_" + std::to_string(getpid()) + ".txt";
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // helper opens the file.
  void Write(const std::string& s) { std::ofstream(path_) << s; }
  std::string Read() {
    std::ifstream in(path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string path_;
};

TEST_F(SearchAndReplaceFileTest, ReplacesWithGroupsAndKeepsMode) {
  Write("version 1.2\nname: x\nversion 3.4\n");
  chmod(path_.c_str(), 0640);
  // For "version 1.2" the named group gives 2, "$1" gives 1 and "$$" a dollar sign: "v2.1$".
  ASSERT_EQ(SearchAndReplaceFile(path_, R"(version (\d+)\.(?P<minor>\d+))", "v${minor}.$1$$"), nullptr);
  EXPECT_EQ(Read(), "v2.1$\nname: x\nv4.3$\n");
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SearchAndReplaceFileTest, EmptyMatchesAsGo) {
  Write("abc");
  ASSERT_EQ(SearchAndReplaceFile(path_, "x*", "-"), nullptr);
  // "x*" matches emptily at offsets 0 to 3, the end of the text included, which makes four dashes.
  EXPECT_EQ(Read(), "-a-b-c-");
}

TEST_F(SearchAndReplaceFileTest, MissingFileIsAnInternalErrorWithThePath) {
  Error err = SearchAndReplaceFile(path_ + ".missing", "a", "b");
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("open " + path_ + ".missing: no such file or directory"), std::string::npos)
      << err->Text();
}

TEST(FormatToGoObject, LazyQuotedGoSource) {
  EXPECT_EQ(FormatToGoObject(reflect::Any(std::string("a\"b"))), "\"a\\\"b\"");
  EXPECT_EQ(FormatToGoObject(reflect::Any(int64_t{5})), "int64(5)");
}

}  // namespace
}  // namespace kelvatrix::bytesutil
