/*
 * Tests the escaping of Java literal text in both directions, against fixed tables and against the
 * JDK. For the JDK tests, literals are pasted into a small Java class that is compiled and run,
 * and the bytes it prints are compared with the C++ side. Texts are compared as hex where they may
 * hold unprintable bytes. The JDK tests need javac and java on the path.
 */
#include "language/java/ast/generator_string_escape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::ast {
namespace {

// The loop variable is unsigned on purpose: a negative char would be widened to ffffffc3 instead
// of c3. The format matches the one in the Java printer.
std::string Hex(std::string_view s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// Inputs with a zero byte state their length, since a string built from a plain literal would end
// there. The last row is a cut-off surrogate: its two bytes are invalid one by one, so it gives
// two replacement characters.
TEST(StringLiteralEscape, Table) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {"a\tb", "a\\tb"},
      {"\"'", "\\\"\\'"},
      {"\\", "\\\\"},
      {"\b\n\f\r", "\\b\\n\\f\\r"},
      {"\xc3\xa9", "\\u00e9"},
      {std::string("\x01", 1), "\\u0001"},
      {"\x7f", "\\u007f"},
      {std::string("\0", 1), "\\u0000"},
      {"~ ", "~ "},
      // Invalid UTF-8 counts as U+FFFD.
      {"\xff", "\\ufffd"},
      // Beyond U+FFFF: the UTF-16 surrogate pair.
      {"\xf0\x9f\x98\x80", "\\ud83d\\ude00"},
      {"\xf4\x8f\xbf\xbf", "\\udbff\\udfff"},
      // A lone surrogate of a Java string (its three-byte form) is its own escape.
      {"a\xed\xa0\x80\xed\xbf\xbf", "a\\ud800\\udfff"},
      {"\xed\xa0", "\\ufffd\\ufffd"},
  };
  for (const auto& c : cases) {
    auto [got, err] = StringLiteralEscape(c.in);
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(got, c.want) << Hex(c.in);
  }
}

TEST(StringLiteralUnescape, Table) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"\\101", "A"},
      {"\\47", "'"},
      {"\\477", "'7"},
      {"\\400", " 0"},
      {"\\0", std::string("\0", 1)},
      {"\\377", "\xc3\xbf"},
      {"\\u0041", "A"},
      {"\\\\u0041", "\\u0041"},
      {"\\u005cn", "\n"},
      // Java reads any number of u's.
      {"\\uu0041", "A"},
      {"\\uuuu00e9", "\xc3\xa9"},
      {"\\uZZZZ", std::string("\0", 1)},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
      {"\\ud83d\\u0041", "\xef\xbf\xbd" "A"},
      {"\\ud83dx", "\xef\xbf\xbd" "x"},
      {"\\ude00", "\xef\xbf\xbd"},
      {"\\ude00\\ud83d", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"a\\tb\\\"\\'\\\\\\b\\f\\r", "a\tb\"'\\\b\f\r"},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto [got, err] = StringLiteralUnescape(c.in);
    EXPECT_EQ(err, nullptr) << c.in;
    EXPECT_EQ(Hex(got), Hex(c.want)) << c.in;
  }
}

// In the third row the first escape is complete and only the second is short, so the error has to
// come from the look-ahead for a low surrogate. The text must be empty on failure, even when
// readable characters came first.
TEST(StringLiteralUnescape, Errors) {
  struct Case {
    std::string in;
    const Error& want;
  } cases[] = {
      {"ab\\u00", ErrIncompleteUnicodeSequence},
      {"\\uuu", ErrIncompleteUnicodeSequence},
      {"\\ud83d\\ude0", ErrIncompleteUnicodeSequence},
      {"\\q", ErrMalformedData},
      {"abc\\", ErrMalformedData},
      {"\\8", ErrMalformedData},
  };
  for (const auto& c : cases) {
    auto [got, err] = StringLiteralUnescape(c.in);
    EXPECT_TRUE(ContainsError(err, c.want)) << c.in << ": " << (err ? err->Text() : "no error");
    EXPECT_EQ(got, "");
  }
  // The message has to show the digits that were found, so the reader can locate the broken
  // escape.
  auto [_, err] = resolveUnicodeEscapes("x\\u00");
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("00"), std::string::npos) << err->Text();
}

// Random valid UTF-8 texts from every plane, with the characters that need escapes.
std::vector<std::string> RandomTexts() {
  // The fixed seed gives the same texts on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 rng(53);
  std::vector<std::string> texts = {"", "\"'\\", "\t\n\r\b\f"};
  std::uniform_int_distribution<int> lengths(1, 24);
  std::uniform_int_distribution<int> planes(0, 16);
  for (int t = 0; t < 200; ++t) {
    std::string s;
    int n = lengths(rng);
    for (int i = 0; i < n; ++i) {
      char32_t r;
      // A quarter of the characters is ASCII, a quarter comes from the first plane, and the other
      // half from any of the 17 planes.
      switch (rng() % 4) {
        case 0: r = rng() % 0x80; break;
        case 1: r = rng() % 0x10000; break;
        default: r = static_cast<char32_t>(planes(rng)) * 0x10000 + rng() % 0x10000; break;
      }
      // Draws can land in the surrogate range, which has no valid UTF-8 form. The highest code
      // point takes their place.
      if (!strconv::ValidRune(r)) r = 0x10FFFF;
      strconv::AppendRune(s, r);
    }
    texts.push_back(std::move(s));
  }
  return texts;
}

// Runs one class that prints the UTF-8 bytes of each literal as one hex line.
std::vector<std::string> RunPrinter(const std::vector<std::string>& literals, std::string& log) {
  osutils::testing::TemporaryDirectory dir;
  std::string source = "public class P {\n  static void p(String s) {\n"
                       "    StringBuilder b = new StringBuilder(\"=\");\n"
                       "    for (byte x : s.getBytes(java.nio.charset.StandardCharsets.UTF_8)) b.append(String.format(\"%02x\", x));\n"
                       "    System.out.println(b);\n  }\n  public static void main(String[] a) {\n";
  // The literals go into the source as they are, so they must already be escaped; a bare quote
  // would end the Java string.
  for (const auto& l : literals) source += "    p(\"" + l + "\");\n";
  source += "  }\n}\n";
  std::ofstream(dir / "P.java") << source;
  // Error output is merged into the normal output, so compiler messages reach the log that the
  // tests print.
  auto out = osutils::testing::RunShell("cd '" + dir.Path() + "' && javac -encoding UTF-8 -nowarn P.java 2>&1 && java -cp . P 2>&1");
  log = out.Output;
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < out.Output.size()) {
    std::size_t nl = out.Output.find('\n', at);
    std::string line = out.Output.substr(at, nl - at);
    // The leading = tells result lines from messages of the compiler or the JVM, and it gives an
    // empty literal a line of its own.
    if (line.starts_with("=")) lines.push_back(line.substr(1));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return lines;
}

TEST(StringLiteralEscape, JavaPrintsEscapedTextsUnchanged) {
  std::vector<std::string> texts = RandomTexts();
  std::vector<std::string> literals;
  for (const auto& t : texts) literals.push_back(StringLiteralEscape(t).first);
  std::string log;
  std::vector<std::string> lines = RunPrinter(literals, log);
  // A failed compilation prints no result lines, so the count is checked before any line is
  // indexed.
  ASSERT_EQ(lines.size(), texts.size()) << log;
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(lines[i], Hex(texts[i])) << literals[i];
}

TEST(StringLiteralUnescape, EqualsWhatCompiledLiteralsHold) {
  // No lone surrogate is listed here: Java encodes one as a question mark, while
  // StringLiteralUnescape gives U+FFFD.
  std::vector<std::string> literals = {
      "\\101\\47\\477\\400\\0\\377\\7", "\\u0041\\u00e9\\uu0041", "\\ud83d\\ude00", "\\uD83D\\uDE00x",
      "\\\\u0041", "\\u005c\\u005c", "a\\tb\\n\\\"\\'\\\\", "\\uffff\\u0080\\u07ff\\u0800",
  };
  for (const auto& t : RandomTexts()) literals.push_back(StringLiteralEscape(t).first);
  std::string log;
  std::vector<std::string> lines = RunPrinter(literals, log);
  ASSERT_EQ(lines.size(), literals.size()) << log;
  for (std::size_t i = 0; i < literals.size(); ++i) {
    auto [text, err] = StringLiteralUnescape(literals[i]);
    ASSERT_EQ(err, nullptr) << literals[i];
    EXPECT_EQ(Hex(text), lines[i]) << literals[i];
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
