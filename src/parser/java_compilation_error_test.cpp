/*
 * Runs the readers of javac output and Maven build logs over captured logs and short literal ones,
 * and checks both halves of each result: the error value and the list of compilation errors. The
 * literal logs cover the edges, such as a path without a directory, a line number that overflows
 * and a header with nothing after it. The last test feeds damaged copies of its seeds to both
 * readers and passes if neither crashes.
 */
#include "parser/java_compilation_error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::parser {
namespace {

std::string Fixture(const std::string& name) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ParserJavaCompilationError, CapturedJavac) {
  auto r = ParseJavaCompilationError(Fixture("javac/errors.log"));
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Errors.size(), 2u);
  EXPECT_EQ(r.Errors[0].String(), "FooTest.java:5:0: cannot find symbol");
  EXPECT_EQ(r.Errors[1].FileName, "FooTest.java");
  EXPECT_EQ(r.Errors[1].Location->Line, 7);
  EXPECT_EQ(r.Errors[1].Message, "incompatible types: int cannot be converted to String");
}

TEST(ParserJavaCompilationError, Lines) {
  auto r = ParseJavaCompilationError("/tmp/p/src/test/java/com/x/FooTest.java:12: error: cannot find symbol\n"
                                     "FooTest.java:13: error: no directory\n");
  // The second path has no directory part and is not counted, so one error is left of two lines.
  ASSERT_EQ(r.Errors.size(), 1u);
  EXPECT_EQ(r.Errors[0].Text(), "FooTest.java:12:0: cannot find symbol");
  auto none = ParseJavaCompilationError("Note: nothing\n");
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_TRUE(none.Errors.empty());
  // The line number is beyond a signed 64-bit integer and must end in an error, not in a wrapped
  // value.
  EXPECT_TRUE(ContainsError(ParseJavaCompilationError("/a/B.java:99999999999999999999: error: x").Err,
                            ErrMalformedData));
}

TEST(ParserMavenBuildError, Logs) {
  // The header form (a real offline Maven cannot compile here: its compiler plugin is
  // not in the local repository); with colour codes as Maven prints them.
  auto r = ParseMavenBuildError(
      "[INFO] x\n\x1b[1;31m[ERROR] COMPILATION ERROR :\x1b[0m\n[INFO] -------------\n"
      "[ERROR] /p/src/test/java/FooTest.java:[12,8] cannot find symbol\n[ERROR]   symbol: variable x\n"
      "[ERROR] /p/src/test/java/BarTest.java:[3,1] not read\n");
  ASSERT_EQ(r.Err, nullptr);
  // BarTest.java comes after the symbol line and is not expected. The column 8 of [12,8] is
  // dropped and prints as 0.
  ASSERT_EQ(r.Errors.size(), 1u);
  EXPECT_EQ(r.Errors[0].String(), "FooTest.java:12:0: cannot find symbol");
  // A header without a readable entry after it is malformed, not an empty success.
  EXPECT_TRUE(ContainsError(ParseMavenBuildError("[ERROR] COMPILATION ERROR : \n----").Err, ErrMalformedData));
  EXPECT_TRUE(ContainsError(ParseMavenBuildError("[INFO] fine\n").Err, ErrMalformedData));

  auto g = ParseMavenBuildError(Fixture("maven/offline_generic.log"));
  ASSERT_EQ(g.Err, nullptr);
  ASSERT_EQ(g.Errors.size(), 6u);  // "[ERROR] " lines give empty messages
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(g.Errors[0].String().rfind("Plugin org.apache.maven.plugins:maven-resources-plugin:2.6 or one", 0), 0u);
  EXPECT_EQ(g.Errors[2].String(), "To see the full stack trace of the errors, re-run Maven with the -e switch.");
  for (auto& e : g.Errors) {
    EXPECT_FALSE(e.Location.has_value());
    EXPECT_EQ(e.Message.find("Re-run Maven using the -X"), std::string::npos);
  }
}

TEST(ParserJavaCompilationError, FuzzGivesNoCrash) {
  std::string seeds[] = {Fixture("javac/errors.log"), Fixture("maven/offline_generic.log"),
                         "[ERROR] COMPILATION ERROR :\n---\n[ERROR] /p/A.java:[1,2] m\n"};
  // The fixed seed repeats the same inputs on every run. The results are ignored, since a damaged
  // log may or may not still parse.
  std::mt19937 rng(11);
  for (int i = 0; i < 1500; ++i) {
    std::string s = seeds[i % 3];
    for (int k = 0; k < 6; ++k) s[rng() % s.size()] = "\n[]:/0123456789 ERROR.javax\x1b"[rng() % 30];
    ParseJavaCompilationError(s);
    ParseMavenBuildError(s);
  }
}

}  // namespace
}  // namespace kelvatrix::parser
