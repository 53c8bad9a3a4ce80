// OpenClover's XML report read into whole-line coverage blocks: the captured report of
// a real run, the goals of count, truecount and falsecount, the unnamed package, and
// documents that cannot be decoded.

#include "language/java/execute/clover_report.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::execute {
namespace {

using symbolicexecution::coverage::Data;
using symbolicexecution::coverage::NodeCoverage;
using symbolicexecution::coverage::NodeCoverageFalse;
using symbolicexecution::coverage::NodeCoverageTrue;

// The counts of the whole-line block of `path` at `line`, goal by goal.
std::map<NodeCoverage, uint64_t> Counts(const Data& data, const std::string& path, int64_t line) {
  // The key must have the columns the reader uses, 1 and 99999, or the lookup misses. A missing
  // block gives an empty map, which differs from a reported line that never ran: that one has both
  // goals at 0.
  auto it = data.Blocks().find(Data::Key({{path, line, 1}, {path, line, 99999}}));
  return it == data.Blocks().end() ? std::map<NodeCoverage, uint64_t>{} : it->second.Coverages;
}

// Puts `lines` into a single Foo.java. The "path" attribute deliberately shares nothing with the
// expected paths, which the reader forms from the package name and the file name.
std::string Report(const std::string& packageName, const std::string& lines) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<coverage clover=\"4.5.2\"><project>"
         "<package name=\"" + packageName + "\"><file path=\"/x/Foo.java\" name=\"Foo.java\">" + lines +
         "</file></package></project></coverage>";
}

TEST(CloverReport, CapturedReport) {
  auto read = osutils::ReadFile(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/clover/clover.xml");
  ASSERT_EQ(read.Err, nullptr);
  auto r = ParseCoveredLinesFromCloverXML(read.Bytes);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Data.FilePaths(), (std::set<std::string>{"Plain.java", "com/acme/Calc.java"}));
  // The statement and the condition of line 5 share its block.
  using Goals = std::map<NodeCoverage, uint64_t>;
  EXPECT_EQ(Counts(r.Data, "com/acme/Calc.java", 5), (Goals{{NodeCoverageTrue, 2}, {NodeCoverageFalse, 0}}));
  // A line that never ran still gets its block, so CoveredLines lists it as false instead of
  // leaving it out.
  EXPECT_EQ(Counts(r.Data, "com/acme/Calc.java", 12), (Goals{{NodeCoverageTrue, 0}, {NodeCoverageFalse, 0}}));
  EXPECT_EQ(r.Data.CoveredLines("com/acme/Calc.java"),
            (std::map<int64_t, bool>{{4, true}, {5, true}, {6, true}, {8, false}, {11, false}, {12, false}}));
  EXPECT_EQ(r.Data.CoveredLines("Plain.java"), (std::map<int64_t, bool>{{2, true}, {3, true}}));
}

TEST(CloverReport, LineCounts) {
  struct Case {
    std::string name, packageName, line, path;
    std::map<NodeCoverage, uint64_t> counts;
    bool covered;
  } cases[] = {
      {"statement", "com.acme", R"(<line num="12" count="3" truecount="0" falsecount="0" type="stmt"/>)",
       "com/acme/Foo.java", {{NodeCoverageTrue, 3}, {NodeCoverageFalse, 0}}, true},
      {"unnamed package", "default-pkg", R"(<line num="12" count="3" type="stmt"/>)", "Foo.java",
       {{NodeCoverageTrue, 3}, {NodeCoverageFalse, 0}}, true},
      {"branch taken one way", "a.b", R"(<line num="12" truecount="2" falsecount="0" type="cond"/>)", "a/b/Foo.java",
       {{NodeCoverageTrue, 2}, {NodeCoverageFalse, 0}}, true},
      {"never reached", "a", R"(<line num="12" count="0" type="stmt"/>)", "a/Foo.java",
       {{NodeCoverageTrue, 0}, {NodeCoverageFalse, 0}}, false},
      {"largest count, blanks around", "a", R"(<line num=" 12 " count="18446744073709551615"/>)", "a/Foo.java",
       {{NodeCoverageTrue, 18446744073709551615ULL}, {NodeCoverageFalse, 0}}, true},
  };
  for (const auto& c : cases) {
    auto r = ParseCoveredLinesFromCloverXML(Report(c.packageName, c.line));
    // The streamed text is evaluated only when the assertion fails, so a null Err is not
    // dereferenced.
    ASSERT_EQ(r.Err, nullptr) << c.name << ": " << r.Err->Text();
    EXPECT_EQ(Counts(r.Data, c.path, 12), c.counts) << c.name;
    EXPECT_EQ(r.Data.CoveredLines(c.path), (std::map<int64_t, bool>{{12, c.covered}})) << c.name;
  }
}

// The first two documents fail in the XML parser, the others in the number conversion: a minus
// sign is no part of an unsigned number, 18446744073709551616 is one above the largest uint64_t,
// and "x1" doesn't start with a digit.
TEST(CloverReport, UndecodableDocuments) {
  for (const std::string& report : {std::string(""), std::string("<coverage><project>"),
                                   Report("a", R"(<line num="1" count="-1"/>)"),
                                   Report("a", R"(<line num="1" count="18446744073709551616"/>)"),
                                   Report("a", R"(<line num="x1" count="1"/>)")}) {
    auto r = ParseCoveredLinesFromCloverXML(report);
    ASSERT_NE(r.Err, nullptr) << report;
    EXPECT_NE(r.Err->Text().find("Internal error"), std::string::npos) << r.Err->Text();
    // On an error the reader hands back fresh, empty Data, not the blocks gathered before the
    // fault.
    EXPECT_TRUE(r.Data.Blocks().empty());
  }
  // Elements the reader does not know are passed over.
  auto r = ParseCoveredLinesFromCloverXML(
      "<coverage><project><metrics/><package name=\"a\"><class/></package></project></coverage>");
  // A report without "line" elements is a success without blocks, unlike the empty document above.
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.Data.Blocks().empty());
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
