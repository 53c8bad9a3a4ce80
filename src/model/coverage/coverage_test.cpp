/*
 * Checks how lines are measured, ranges merged, covered lines counted and statements matched,
 * using small ranges with results worked out by hand. One test runs the Go toolchain on a tiny
 * module, reads the coverage profile it writes and passes it through the same merge and count; it
 * is skipped when that run fails. Ranges are written as start line and column, then end line and
 * column, both counted from 1.
 */
#include "model/coverage/coverage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "model/ast/location/errors.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::coverage {
namespace {

TEST(CoverageRanges, Lines) {
  EXPECT_EQ(Ranges("  a  \n"), (std::vector<Range>{Range{{1, 3}, {1, 3}}, Range{}}));
  EXPECT_EQ(Ranges(""), (std::vector<Range>{Range{}}));
  // The tab puts the text at column 2, and the line's 7 bytes end it at 7. A line of just a
  // no-break space is blank, as is the one after the last newline.
  EXPECT_EQ(Ranges("\tx := 1\n\xc2\xa0\n"), (std::vector<Range>{Range{{1, 2}, {1, 7}}, Range{}, Range{}}));
}

TEST(CoverageRanges, Merge) {
  std::vector<Range> touching = {Range{{1, 5}, {2, 1}}, Range{{1, 1}, {1, 5}}};
  EXPECT_EQ(MergeRanges(touching), (std::vector<Range>{Range{{1, 1}, {2, 1}}}));
  // Columns 5 and 6 are neighbours but share no position, so the ranges stay apart.
  std::vector<Range> apart = {Range{{1, 1}, {1, 5}}, Range{{1, 6}, {1, 9}}};
  EXPECT_EQ(MergeRanges(apart).size(), 2u);
  std::vector<Range> none;
  EXPECT_TRUE(MergeRanges(none).empty());
}

TEST(CoverageCount, Rules) {
  // Lines 1..8, all with text from column 2 to 9.
  std::vector<Range> lines;
  for (int64_t l = 1; l <= 8; ++l) lines.push_back(Range{{l, 2}, {l, 9}});
  EXPECT_EQ(CoveredLineCount(lines, {Range{{5, 5}, {8, 3}}}).count, 2);  // lines 6 and 7
  EXPECT_EQ(CoveredLineCount(lines, {Range{{3, 3}, {3, 9}}}).count, 0);  // part of a line
  EXPECT_EQ(CoveredLineCount(lines, {Range{{3, 1}, {3, 9}}}).count, 1);
  EXPECT_EQ(CoveredLineCount(lines, {Range{{2, 2}, {4, 9}}}).count, 3);

  // A range past the file counts as uncovered and is reported; the others count.
  LineCount beyond = CoveredLineCount(lines, {Range{{3, 1}, {3, 9}}, Range{{7, 1}, {12, 4}}});
  EXPECT_EQ(beyond.count, 1);
  EXPECT_TRUE(ContainsError(beyond.err, ast::location::ErrMalformedData));
}

// A covered range as the Go coverage profile gives it: "file:l.c,l.c stmts count".
std::vector<Range> ReadProfile(const std::string& text) {
  std::vector<Range> covered;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("mode:", 0) == 0 || line.empty()) continue;
    long long sl, sc, el, ec, stmts, count;
    // The last colon is taken because the file path before it may contain colons too.
    std::size_t colon = line.rfind(':');
    if (std::sscanf(line.c_str() + colon + 1, "%lld.%lld,%lld.%lld %lld %lld", &sl, &sc, &el, &ec, &stmts, &count) != 6)
      continue;
    if (count > 0) covered.push_back(Range{{sl, sc}, {el, ec}});
  }
  return covered;
}

TEST(CoverageCount, RealGoProfile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kvx-cover-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string source =
      "package tiny\n"
      "\n"
      "func Abs(x int) int {\n"
      "\tif x < 0 {\n"
      "\t\treturn -x\n"
      "\t}\n"
      "\treturn x\n"
      "}\n"
      "\n"
      "func Sign(x int) int {\n"
      "\tif x < 0 { return -1 }\n"
      "\treturn 1\n"
      "}\n";
  std::ofstream(dir / "go.mod") << "module tiny\n\ngo 1.19\n";
  std::ofstream(dir / "tiny.go") << source;
  std::ofstream(dir / "tiny_test.go") << "package tiny\n\nimport \"testing\"\n\n"
                                         "func TestAbs(t *testing.T) {\n\tif Abs(-2) != 2 || Sign(3) != 1 {\n"
                                         "\t\tt.Fail()\n\t}\n}\n";
  std::string cmd = "cd '" + dir.string() + "' && GOCACHE='" + std::string(kvxGoBuildCache()) +
                    "' GOFLAGS=-mod=mod GOPROXY=off go test -coverprofile=c.out . >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    // GTEST_SKIP returns from the test, so the directory has to be removed first.
    fs::remove_all(dir);
    GTEST_SKIP() << "go test did not run";
  }
  std::ifstream in(dir / "c.out");
  std::stringstream profile;
  profile << in.rdbuf();
  std::vector<Range> covered = ReadProfile(profile.str());
  fs::remove_all(dir);
  ASSERT_FALSE(covered.empty()) << profile.str();

  // By hand: Go 1.19 reports as covered 3.21-4.11, 4.11-6.3 (Abs(-2) takes the
  // branch), 10.22-11.11 and 12.2-12.10 (Sign(3) skips its branch). Merged, 3.21-6.3
  // takes lines 4 and 5 (inside) and 6 (ends at or after its last column 2), not 3
  // (starts after column 1); 10.22-11.11 takes neither line; 12.2-12.10 takes line 12
  // ("\treturn 1" spans columns 2 to 9). Four lines.
  std::vector<Range> lines = Ranges(source);
  MergeRanges(covered);
  LineCount n = CoveredLineCount(lines, covered);
  ASSERT_EQ(n.err, nullptr);
  EXPECT_EQ(n.count, 4) << profile.str();
}

TEST(CoverageAdapt, LeafTouchingCoveredRangeIsCovered) {
  ast::location::Function f;
  f.Location = Range{{1, 1}, {4, 2}};
  f.Lines = std::make_shared<std::vector<Uint>>(std::vector<Uint>{0, 20, 10, 10, 2});
  f.Block = std::make_shared<ast::location::Statement>();
  f.Block->Location = Range{{1, 20}, {4, 2}};
  auto a = std::make_shared<ast::location::Statement>();
  a->Location = Range{{2, 2}, {2, 10}};
  auto b = std::make_shared<ast::location::Statement>();
  b->Location = Range{{3, 2}, {3, 10}};
  f.Block->Statements = std::vector<std::shared_ptr<ast::location::Statement>>{a, b};

  // Touching the last column of the first statement covers all of it, but the second stays
  // uncovered, so the result is the first statement alone.
  EXPECT_EQ(AdaptCoverageToAST(f, {Range{{2, 10}, {2, 10}}}), (std::vector<Range>{Range{{2, 2}, {2, 10}}}));
  // Both statements are hit, so the result is the function's range from 1.1 and not the block's
  // from 1.20.
  EXPECT_EQ(AdaptCoverageToAST(f, {Range{{2, 1}, {3, 10}}}), (std::vector<Range>{f.Location}));

  std::vector<Range> none = {Range{{9, 1}, {9, 2}}};
  EXPECT_TRUE(ExpandFullyCoveredLines(f, none).empty());
  // The range ends within the second statement at 3.4, yet reaching it is enough to make the whole
  // function covered.
  std::vector<Range> all = {Range{{2, 2}, {3, 4}}};
  EXPECT_EQ(ExpandFullyCoveredLines(f, all), (std::vector<Range>{f.Location}));
}

}  // namespace
}  // namespace kelvatrix::model::coverage
