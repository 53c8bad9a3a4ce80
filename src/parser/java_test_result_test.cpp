/*
 * Checks the JUnit console reader against captured runs of both frameworks and against short texts
 * written for its error paths. The captured cases go through one table that lists the expected
 * status, name and exception fields. Separate tests cover the hash replacement and damaged input,
 * where only the absence of a crash counts.
 */
#include "parser/java_test_result.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::parser {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ParserJavaTestResult, CapturedRuns) {
  // An empty message in a failed case means that the message is not compared, as for testThrows.
  // Passed cases use only the status and name, so their remaining columns are fillers.
  struct Case {
    std::string fixture, framework, status, name, message, file, package;
    int64_t line;
  } cases[] = {
      {"junit4/pass.log", "JUnit4", "passed", "", "", "", "", 0},
      {"junit4/fail.log", "JUnit4", "failed", "testBar(com.example.FooTest)",
       "java.lang.AssertionError: expected:<1> but was:<2>", "FooTest.java", "com.example.FooTest.testBar", 9},
      {"junit5/testOk.log", "JUnit5", "passed", "", "", "", "", 0},
      {"junit5/testBar.log", "JUnit5", "failed", "com.example.FooTest:testBar",
       "org.opentest4j.AssertionFailedError: expected: <1> but was: <2>", "FooTest.java",
       "com.example.FooTest.testBar", 9},
      {"junit5/testThrows.log", "JUnit5", "failed", "com.example.FooTest:testThrows", "", "FooTest.java",
       "com.example.FooTest.testThrows", 16},
  };
  for (const auto& c : cases) {
    auto r = ParseJavaTestResult(Fixture(c.fixture), c.framework);
    // The streamed text is evaluated only when the check fails, so Err is not dereferenced while
    // it is null.
    ASSERT_EQ(r.Err, nullptr) << c.fixture << ": " << r.Err->Text();
    EXPECT_EQ(r.Result.Status, c.status) << c.fixture;
    EXPECT_EQ(r.Result.Name, c.name) << c.fixture;
    if (c.status == "passed") {
      EXPECT_FALSE(r.Result.Exception.has_value());
      continue;
    }
    ASSERT_TRUE(r.Result.Exception.has_value()) << c.fixture;
    if (!c.message.empty()) {
      EXPECT_EQ(r.Result.Exception->Message, c.message) << c.fixture;
    }
    EXPECT_EQ(r.Result.Exception->FileName, c.file) << c.fixture;
    EXPECT_EQ(r.Result.Exception->Package, c.package) << c.fixture;
    EXPECT_EQ(r.Result.Exception->Location->Line, c.line) << c.fixture;
  }
}

TEST(ParserJavaTestResult, Errors) {
  // Compared by identity, unlike the wrapped errors below, which have to be searched with
  // ContainsError.
  EXPECT_EQ(ParseJavaTestResult("OK (2 tests)\n", "JUnit4").Err, ErrMultipleTestCaseRuns);
  EXPECT_TRUE(ContainsError(ParseJavaTestResult("", "JUnit3").Err, ErrUnsupportedTestFramework));
  EXPECT_TRUE(ContainsError(ParseJavaTestResult("nothing\n", "JUnit4").Err, ErrMalformedData));
  // The frame matches the pattern but has no line number, so the trace is refused instead of
  // giving a location of 0.
  EXPECT_TRUE(ContainsError(ParseJavaTestResult("Exception\n\tat Foo.bar(Foo.java)\n", "JUnit4").Err,
                            ErrMalformedData));
  // A failure block on the last line has no exception lines to read.
  EXPECT_TRUE(ContainsError(
      ParseJavaTestResult("Tests run: 1,  Failures: 1\n1) testBar(com.example.FooTest)\n", "JUnit4").Err,
      ErrMalformedData));
  // There is no summary line here, only a stack trace, which gives "invalid" and not "failed". The
  // object hash in the message is replaced on the way.
  auto inv = ParseJavaTestResult("java.lang.NoClassDefFoundError: X@1b6d\n\tat Foo.bar(Foo.java:3)\n", "JUnit4");
  ASSERT_EQ(inv.Err, nullptr);
  EXPECT_EQ(inv.Result.Status, "invalid");
  EXPECT_EQ(inv.Result.Exception->Message, "java.lang.NoClassDefFoundError: X@HASH");
}

TEST(ParserJavaTestResult, ObjectHashes) {
  EXPECT_EQ(ReplaceJavaObjectHashes("Foo@1b6d"), "Foo@HASH");
  // The $1 of the inner class belongs to the hash and goes with it.
  EXPECT_EQ(ReplaceJavaObjectHashes("Foo$1@7a81"), "Foo@HASH");
  // After a space or a hyphen the same text is not taken for an object hash and stays as it is.
  EXPECT_EQ(ReplaceJavaObjectHashes("a @1b6d -@1b6d"), "a @1b6d -@1b6d");
}

TEST(ParserJavaTestResult, FuzzGivesNoCrash) {
  std::string seeds[] = {Fixture("junit4/fail.log"), Fixture("junit5/testBar.log")};
  std::mt19937 rng(5);
  for (int i = 0; i < 600; ++i) {
    // Even rounds damage the JUnit 4 log and odd ones the JUnit 5 log, which matches the framework
    // chosen below. Both fixtures must be non-empty, as the size is used as a divisor.
    std::string s = seeds[i % 2];
    for (int k = 0; k < 6; ++k) s[rng() % s.size()] = "\n()[]:0123456789 at.java@"[rng() % 25];
    ParseJavaTestResult(s, i % 2 ? "JUnit5" : "JUnit4");
  }
}

}  // namespace
}  // namespace kelvatrix::parser
