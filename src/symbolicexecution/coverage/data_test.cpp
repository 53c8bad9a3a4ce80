/*
 * Checks the text forms and set operations of coverage goals, then the counting, JSON form and
 * line view of the coverage data. The expected strings are compared exactly, so a change in goal
 * names, key format, escaping or row order shows up here.
 */
#include "symbolicexecution/coverage/data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kelvatrix::symbolicexecution::coverage {
namespace {

FileRange R(const std::string& f, int64_t l1, int64_t c1, int64_t l2, int64_t c2) {
  return {{f, l1, c1}, {f, l2, c2}};
}

TEST(CoverageNodeCoverage, TextForms) {
  EXPECT_EQ(String(NodeCoverage(3)), "NodeCoverage(3)");
  // 3 is 1 + 2, a combination without a name of its own: String falls back to the number, while
  // StringGo lists the parts.
  EXPECT_EQ(StringGo(NodeCoverage(3)), "coverage.NodeCoverageTrue|coverage.NodeCoverageFalse");
  EXPECT_EQ(String(NodeCoverageSetError), "NodeCoverageSetError");
  EXPECT_EQ(String(NodeCoverageFullyCovered), "NodeCoverageFullyCovered");
  EXPECT_EQ(StringGo(NodeCoverageFullyCovered), "");
}

TEST(CoverageNodeCoverage, SetOperations) {
  EXPECT_FALSE(HasNonErrorKind(NodeCoverageSetError));
  EXPECT_TRUE(HasNonErrorKind(NodeCoverageMultipleExecutions));
  EXPECT_TRUE(IsSetIn(NodeCoverageFullyCovered, NodeCoverageTrue));
  EXPECT_FALSE(IsSetIn(NodeCoverage(3), NodeCoverageTrue));
  // 257 is 1 + 256, so the split gives the lowest and the highest single goal.
  EXPECT_EQ(Split(NodeCoverage(257)),
            (std::vector<NodeCoverage>{NodeCoverageTrue, NodeCoverageMultipleExecutions}));
  EXPECT_TRUE(Split(NodeCoverageFullyCovered).empty());
  // The powers of two from 1 to 256; the combined error set and the end marker are not among them.
  EXPECT_EQ(AllNodeCoverageTypes().size(), 9u);
}

TEST(CoverageData, CountsAndJSON) {
  Data d = NewData();
  EXPECT_TRUE(std::isnan(d.SummaryAsPercentage()));
  EXPECT_EQ(d.MarshalJSON(), "null");

  auto r = R("pkg/a.go", 3, 2, 3, 9);
  d.Visit(r, NodeCoverageTrue);
  d.Visit(r, NodeCoverageTrue);
  d.Visit(r, NodeCoverageFalse);
  ASSERT_EQ(d.Blocks().size(), 1u);
  EXPECT_EQ(d.Blocks().begin()->first, "pkg/a.go:3:2-pkg/a.go:3:9");
  // Three visits give two rows, with False first because rows sort by goal text.
  EXPECT_EQ(d.MarshalJSON(),
            R"([{"FileRange":"pkg/a.go:3:2-pkg/a.go:3:9","CoverageType":"NodeCoverageFalse","Count":1},)"
            R"({"FileRange":"pkg/a.go:3:2-pkg/a.go:3:9","CoverageType":"NodeCoverageTrue","Count":2}])");
  std::ostringstream out;
  EXPECT_EQ(d.WriteJSON(out), nullptr);
  EXPECT_EQ(out.str(), d.MarshalJSON());
}

TEST(CoverageData, ZeroCountsSortingAndLines) {
  Data d;
  d.AddCoverage(R("a.go", 9, 1, 9, 5), NodeCoverageTrue, 1);
  d.AddCoverage(R("a.go", 10, 1, 12, 5), NodeCoverageTrue, 0);
  d.AddCoverage(R("b<&>.go", 0, 0, 0, 0), NodeCoverageTrue, 0);
  // One of three blocks has a count above zero.
  EXPECT_DOUBLE_EQ(d.SummaryAsPercentage(), 100.0 / 3);
  auto lines = d.CoveredLines("a.go");
  EXPECT_EQ(lines, (std::map<int64_t, bool>{{9, true}, {10, false}, {11, false}, {12, false}}));
  EXPECT_EQ(d.FilePaths(), (std::set<std::string>{"a.go", "b<&>.go"}));
  std::string j = d.MarshalJSON();
  // Line 10 sorts before line 9: byte order of the keys.
  EXPECT_LT(j.find("a.go:10:1"), j.find("a.go:9:1"));
  // Line and column are 0 and drop out of the key, and the HTML characters come out escaped.
  EXPECT_NE(j.find(R"("b\u003c\u0026\u003e.go-b\u003c\u0026\u003e.go")"), std::string::npos);
  EXPECT_NE(j.find(R"("Count":0)"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution::coverage
