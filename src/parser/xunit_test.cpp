/*
 * Checks the report reader and the one-test converter against captured JUnit files and small
 * inline documents. Fixture text goes through Read into ParseXUnitXML, and the suites it returns
 * feed the converter. The directory test builds its own tree under the temporary directory and
 * removes it, and the last test feeds damaged reports to the parser.
 */
#include "parser/xunit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kelvatrix::parser {
namespace {

namespace fs = std::filesystem;
// KVX_SOURCE_DIR has to be defined by the build. The trailing slash matters, since the tests
// append bare file names.
const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/junit5/";

// A file that cannot be opened gives an empty string and no failure here; it shows up later in the
// parsed result.
std::string Read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ParserXUnit, CapturedReport) {
  // Root "testsuite": one class per report, as the console launcher writes it.
  auto r = ParseXUnitXML(Read(kFixtures + "testBar.xml"));
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.TestSuites.size(), 1u);
  const auto& s = r.TestSuites[0];
  EXPECT_EQ(s.Name, "JUnit Jupiter");
  EXPECT_EQ(s.Failures, 1);
  EXPECT_DOUBLE_EQ(s.ExecutionTimeSeconds, 0.517);
  ASSERT_EQ(s.TestCases.size(), 1u);
  // The parser keeps the brackets; the converter is what removes them, as the next test expects.
  EXPECT_EQ(s.TestCases[0].Name, "testBar()");
  EXPECT_EQ(s.TestCases[0].ClassName, "com.example.FooTest");
  EXPECT_EQ(s.TestCases[0].Failure.Message, "expected: <1> but was: <2>");
  EXPECT_EQ(s.TestCases[0].Failure.Type, "org.opentest4j.AssertionFailedError");
  EXPECT_NE(s.TestCases[0].Failure.Output.find("FooTest.java:9"), std::string::npos);
}

TEST(ParserXUnit, OneTestResult) {
  auto suites = ParseXUnitXML(Read(kFixtures + "testBar.xml")).TestSuites;
  auto r = ConvertXUnitTestSuitesToJavaTestCaseResult(suites, std::vector<std::string>{"org.junit."});
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Result.Name, "com.example.FooTest::testBar");
  EXPECT_EQ(r.Result.Status, "failed");
  EXPECT_EQ(r.Result.Exception->FileName, "FooTest.java");
  EXPECT_EQ(r.Result.Exception->Location->Line, 9);
  EXPECT_EQ(r.Result.Exception->Package, "JUnit Jupiter");
  EXPECT_EQ(r.Result.Exception->Message, "expected: <1> but was: <2>");
  // The {} is an empty optional, so no frame is filtered.
  auto ok = ConvertXUnitTestSuitesToJavaTestCaseResult(ParseXUnitXML(Read(kFixtures + "testOk.xml")).TestSuites, {});
  ASSERT_EQ(ok.Err, nullptr);
  EXPECT_EQ(ok.Result.Status, "passed");
  // One test case, but the counts add up to 2, so the converter must refuse it.
  auto two = ParseXUnitXML(R"(<testsuite failures="1" errors="1"><testcase name="a"/></testsuite>)").TestSuites;
  EXPECT_NE(ConvertXUnitTestSuitesToJavaTestCaseResult(two, {}).Err, nullptr);
  // The delimiter x is needed because a()" contains the two characters that would end a plain raw
  // string. The text "no frame" matches no stack frame, so conversion must fail.
  auto err = ParseXUnitXML(R"x(<testsuite errors="1"><testcase name="a()" classname="C"><error message="m">no frame</error></testcase></testsuite>)x").TestSuites;
  EXPECT_NE(ConvertXUnitTestSuitesToJavaTestCaseResult(err, {}).Err, nullptr);
}

TEST(ParserXUnit, SuitesAndErrors) {
  auto r = ParseXUnitXML(R"(<testsuites><testsuite name="a" errors="1"><testcase name="t"><error message="m">x</error></testcase></testsuite><testsuite name="b"/></testsuites>)");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.TestSuites.size(), 2u);
  EXPECT_EQ(r.TestSuites[0].TestCases[0].Error.Message, "m");
  EXPECT_EQ(r.TestSuites[0].TestCases[0].Error.Output, "x");
  EXPECT_NE(ParseXUnitXML("<testsuite").Err, nullptr);
  // An external entity is not fetched: the document's text stays without it.
  auto e = ParseXUnitXML(R"(<?xml version="1.0"?><!DOCTYPE t [<!ENTITY x SYSTEM "file:///etc/passwd">]><testsuite name="&x;"/>)");
  // Two outcomes pass: a parse error, or a name without "root", a word the file's content would
  // bring in.
  if (!e.Err) {
    EXPECT_EQ(e.TestSuites[0].Name.find("root"), std::string::npos);
  }
}

TEST(ParserXUnit, Directory) {
  // The process id keeps parallel runs apart.
  fs::path d = fs::temp_directory_path() / ("kvx-xunit-" + std::to_string(getpid()));
  fs::create_directories(d / "sub");
  std::ofstream(d / "a.xml") << R"(<testsuite name="a"/>)";
  std::ofstream(d / "b.txt") << "x";
  std::ofstream(d / "sub/c.xml") << R"(<testsuite name="c"/>)";
  // Must end up in Err without costing the suites around it.
  std::ofstream(d / "sub/d.xml") << "<broken";
  // Go's walk visits "sub/" before "sub-e.xml" (tests/golden/conversions "Walk").
  std::ofstream(d / "sub-e.xml") << R"(<testsuite name="e"/>)";
  auto r = ParseXUnitXMLDirectory(d.string());
  ASSERT_EQ(r.TestSuites.size(), 3u);
  // Order is by name within a directory: "sub" precedes "sub-e.xml". Comparing whole paths would
  // swap c and e, as '-' (0x2d) sorts before '/' (0x2f).
  EXPECT_EQ(r.TestSuites[0].Name, "a");
  EXPECT_EQ(r.TestSuites[1].Name, "c");
  EXPECT_EQ(r.TestSuites[2].Name, "e");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("error parsing \"" + (d / "sub/d.xml").string() + "\""), std::string::npos);
  // The removed directory then serves as the missing one.
  fs::remove_all(d);
  auto none = ParseXUnitXMLDirectory(d.string());
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_TRUE(none.TestSuites.empty());
}

TEST(ParserXUnit, FuzzGivesNoCrash) {
  std::string seed = Read(kFixtures + "testThrows.xml");
  // The fixed seed repeats the same 500 inputs on every run.
  std::mt19937 rng(3);
  for (int i = 0; i < 500; ++i) {
    std::string s = seed;
    // Overwrites up to eight positions with one of 11 characters, mostly markup. The seed text
    // must not be empty, as its size is the divisor.
    for (int k = 0; k < 8; ++k) s[rng() % s.size()] = "<>/&;\"= a!?"[rng() % 11];
    ParseXUnitXML(s);
  }
}

}  // namespace
}  // namespace kelvatrix::parser
