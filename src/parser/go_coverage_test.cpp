/*
 * Tests the readers of Go coverage profiles and of verbose go test logs, on short texts written
 * here and on output captured in the fixtures directory. The last test feeds both readers damaged
 * copies of the captured files. Fixture paths are built from the KVX_SOURCE_DIR macro, which the
 * build must define as a string.
 */
#include "parser/go_coverage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "parser/go_test_result.h"

namespace kelvatrix::parser {
namespace {

using model::ast::location::Location;
using symbolicexecution::coverage::NodeCoverageTrue;

const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/go/";

Range Rg(int64_t l1, int64_t c1, int64_t l2, int64_t c2) { return {{l1, c1}, {l2, c2}}; }

GoCoverageTable Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseGoCoverage(in);
}

TEST(ParserGoCoverage, Profiles) {
  // The block at 6.1 has count 0 and adds no range, while c.go keeps an entry although nothing in
  // it ran.
  EXPECT_EQ(Parse("mode: set\na/b.go:3.14,5.2 1 1\na/b.go:6.1,7.2 1 0\nc.go:1.1,2.2 1 0\n"),
            (GoCoverageTable{{"a/b.go", {Rg(3, 14, 5, 2)}}, {"c.go", {}}}));
  // Overlapping blocks merge into one range.
  EXPECT_EQ(Parse("a.go:3.1,6.2 1 1\na.go:5.1,9.2 1 3\n"), (GoCoverageTable{{"a.go", {Rg(3, 1, 9, 2)}}}));
  // A line far beyond 64 KiB does not end the read.
  std::string longLine = "// " + std::string(200000, 'x');
  EXPECT_EQ(Parse("mode: set\n" + longLine + "\na.go:1.1,2.2 1 1\n"), (GoCoverageTable{{"a.go", {Rg(1, 1, 2, 2)}}}));
}

TEST(ParserGoCoverage, CapturedProfile) {
  // The prefix "/home/p/" is cut from the target, leaving "example.com/calc/calc.go", the name
  // under which the profile lists the file.
  auto r = ParseGoCoverageForFileFromFile(kFixtures + "count.coverprofile", "/home/p/",
                                          "/home/p/example.com/calc/calc.go");
  ASSERT_EQ(r.Err, nullptr);
  // 3.21-4.11 and 4.11-6.3 touch at 4:11 and merge; the Div block never ran.
  EXPECT_EQ(r.Ranges, (std::vector<Range>{Rg(3, 21, 6, 3), Rg(7, 2, 7, 10)}));
  // An unknown file is no error, unlike a profile that cannot be opened.
  auto none = ParseGoCoverageForFileFromFile(kFixtures + "count.coverprofile", "", "other.go");
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_TRUE(none.Ranges.empty());
  EXPECT_NE(ParseGoCoverageForFileFromFile(kFixtures + "missing", "", "a.go").Err, nullptr);

  auto full = ParseFullGoCoverageFromFile(kFixtures + "count.coverprofile",
                                          [](const std::string& p) { return "renamed/" + p; });
  ASSERT_EQ(full.Err, nullptr);
  // One block per merged range, matching the two ranges found above, and each under the renamed
  // path.
  ASSERT_EQ(full.Data.Blocks().size(), 2u);
  for (const auto& [key, block] : full.Data.Blocks()) {
    EXPECT_EQ(block.FileRange.Start.File, "renamed/example.com/calc/calc.go");
    EXPECT_EQ(block.FileRange.End.File, "renamed/example.com/calc/calc.go");
    EXPECT_EQ(block.Coverages, (std::map<symbolicexecution::coverage::NodeCoverage, uint64_t>{{NodeCoverageTrue, 1}}));
  }
  EXPECT_NE(ParseFullGoCoverageFromFile(kFixtures + "missing").Err, nullptr);
}

TEST(ParserGoTestResult, CapturedLog) {
  std::ifstream in(kFixtures + "test_v.log");
  std::string log((std::istreambuf_iterator<char>(in)), {});
  auto r = ParseGoTestResult(log, "/tmp/rdfx/gocov/calc_test.go");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Cases.size(), 6u);
  EXPECT_EQ(r.Cases[0].Name, "TestAbs");
  // Subtests are cases of their own, listed in log order under their full names.
  EXPECT_EQ(r.Cases[1].Name, "TestAbs/case");
  EXPECT_EQ(r.Cases[2].Name, "TestAbs/case#01");
  EXPECT_EQ(r.Cases[3].Name, "TestAbsWrong");
  EXPECT_EQ(r.Cases[3].Status, GoTestCaseStatusFailed);
  EXPECT_EQ(r.Cases[4].Status, GoTestCaseStatusSkipped);
  const auto& p = r.Cases[5];
  EXPECT_EQ(p.Name, "TestDivPanics");
  EXPECT_EQ(p.Status, GoTestCaseStatusFailed);
  EXPECT_EQ(p.Panic, "runtime error: integer divide by zero");
  // The log gives a line but no column, so the column is 0.
  EXPECT_EQ(p.Location, (Location{24, 0}));
}

TEST(ParserGoTestResult, Lines) {
  auto r = ParseGoTestResult(
      "--- FAIL: TestX (0.00s)\npanic: boom [recovered]\n\tpanic: boom\n\t/p/x_test.go:17 +0x1d\n"
      "\t/p/x_test.go:30 +0x1d\n\x1b[32m--- PASS: TestY (0.01 seconds)\x1b[0m\n",
      "/p/x_test.go");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Cases.size(), 2u);
  // The second panic line replaces the first, and both give "boom" once the mark is removed.
  EXPECT_EQ(r.Cases[0].Panic, "boom");
  EXPECT_EQ(r.Cases[0].Location, (Location{17, 0}));
  // Both forms of the duration, "s" and " seconds", are accepted.
  EXPECT_EQ(r.Cases[1].Name, "TestY");
  EXPECT_EQ(r.Cases[1].Status, GoTestCaseStatusPassed);
  // Go 1.23 and later print a repanicked value once, marked.
  auto once = ParseGoTestResult("--- FAIL: TestX (0.00s)\npanic: boom [recovered, repanicked]\n", "");
  ASSERT_EQ(once.Cases.size(), 1u);
  EXPECT_EQ(once.Cases[0].Panic, "boom");

  // A panic or a test-file line needs a result line before it, since it is attached to the latest
  // case. The empty path switches the search for file lines off.
  EXPECT_EQ(ParseGoTestResult("panic: boom\n", "").Err->Text(), "no test case for found panic");
  EXPECT_EQ(ParseGoTestResult("a.go:3\n", "a.go").Err->Text(), "no test case for error line number");
  // The number does not fit 64 bits, which is an error rather than a line left out.
  EXPECT_NE(ParseGoTestResult("--- PASS: T (0.1s)\na.go:99999999999999999999\n", "a.go").Err, nullptr);
  // Metacharacters of the path are taken literally.
  auto m = ParseGoTestResult("--- FAIL: T (0.1s)\naXgo:4\na.go:5\n", "a.go");
  EXPECT_EQ(m.Cases[0].Location.Line, 5);
}

TEST(ParserGoReaders, FuzzGivesNoCrash) {
  std::ifstream a(kFixtures + "test_v.log"), b(kFixtures + "count.coverprofile");
  std::string seeds[] = {std::string((std::istreambuf_iterator<char>(a)), {}),
                         std::string((std::istreambuf_iterator<char>(b)), {})};
  // The fixed seed makes each run try the same inputs, so a crash can be repeated.
  std::mt19937 rng(14);
  for (int i = 0; i < 2000; ++i) {
    std::string s = seeds[i % 2];
    // Overwrites up to eight bytes and keeps the length. The fixtures must not be empty, or the
    // remainder would divide by zero.
    for (int k = 0; k < 8; ++k) s[rng() % s.size()] = char(rng() % 256);
    std::istringstream in(s);
    ParseGoCoverage(in);
    ParseGoTestResult(s, "/tmp/rdfx/gocov/calc_test.go");
  }
}

}  // namespace
}  // namespace kelvatrix::parser
