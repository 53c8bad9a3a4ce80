/*
 * Checks the summary text that summaryFromResult builds from a Result, the file sets that
 * RunFilesOf derives from it, and the bytes that PrintResults writes. The summary tests fill
 * Files, Tests and Problems by hand and compare either the whole text or just the lines their rule
 * is about. Two small helpers build the problems and files, so that a case states only message,
 * severity, category and path. Headings, plurals and descriptions are spelled out here, so a
 * change of wording in the summary has to be made in these strings too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/result/result.h"

namespace kelvatrix::model::result {
namespace {

// Without a path Origin.File stays null and the problem belongs to no file. With one, a fresh
// ProjectFile is made, so a problem and an entry of Files that name the same path are different
// objects, equal only in Path.
std::shared_ptr<AnalyzeProblem> ProblemOf(const std::string& message, ProblemSeverity severity,
                                          ProblemCategory category = ProblemCategoryNone, const std::string& file = "") {
  auto p = std::make_shared<AnalyzeProblem>();
  p->Message = message;
  p->Severity = severity;
  p->Category = category;
  if (!file.empty()) {
    p->Origin.File = std::make_shared<ProjectFile>();
    p->Origin.File->Path = file;
  }
  return p;
}

std::shared_ptr<ProjectFile> FileOf(const std::string& path) {
  auto f = std::make_shared<ProjectFile>();
  f->Path = path;
  return f;
}

TEST(Summary, OneFileOneTestGivesFourLines) {
  Result r;
  r.Files = {FileOf("a.go")};
  r.Tests = {std::make_shared<ProjectTest>()};
  // Pins the plural rule, "1 test" beside "0 errors", and the short form: with no issue to list,
  // the text stops after the fourth line without a line feed.
  EXPECT_EQ(summaryFromResult(r).Text,
            "Analyzed 1 out of 1 source files\nHad 0 errors that block a full analysis\nGenerated 1 test\n"
            "Found 0 potential problems");
}

TEST(Summary, KindsByCountThenAlphabeticallyWithDescriptions) {
  Result r;
  r.Files = {FileOf("a.go")};
  // The kind is found inside the message: the text before "Internal error:" and after "unsupported
  // type" does not matter. Three paths occur here but the count of files is 2, so not each path a
  // problem names is taken for a source file.
  r.Problems = {ProblemOf("x Internal error: unsupported type y", ProblemSeverityInternal),
                ProblemOf("Internal error: unknown type T", ProblemSeverityInternal),
                ProblemOf("Internal error: unknown type U", ProblemSeverityInternal),
                ProblemOf("bad call", ProblemSeverityError, ProblemCategoryUser, "b.go"),
                ProblemOf("missing", ProblemSeverityWarning, ProblemCategorySourceCodeDependency, "c.go"),
                ProblemOf("nil deref", ProblemSeverityCritical)};
  // Two cases of "unknown type" come before the kinds with one. "other issues" stands last, though
  // it also has one case and would come before "unsupported type" in the alphabet. With a list of
  // issues the text does end in a line feed.
  EXPECT_EQ(summaryFromResult(r).Text,
            "Analyzed 1 out of 2 source files\n"
            "Had 1 error that blocks a full analysis\n"
            "Generated 0 tests\n"
            "Found 1 potential problem\n"
            "The following issues prevent a full analysis:\n"
            "\n"
            "* 2 cases of \"unknown type\"\n"
            "\tDescription: Types could not be resolved. This could be because of missing dependencies\n"
            "  or a consequence of some other problem.\n"
            "* 1 case of \"unsupported type\"\n"
            "\tDescription: Types required for analysis are not supported. This can include raw generics,\n"
            "  or reflection types like \"java.lang.Class\".\n"
            "* 1 case of \"other issues\"\n"
            "\tDescription: Uncategorized problems.\n");
}

// A file that cannot be parsed is found but not analysed; a test file that cannot be
// written blocks the run whatever its message says.
TEST(Summary, FilesWithErrorsThatBlockAreNotAnalysed) {
  Result r;
  r.Files = {FileOf("a.go"), FileOf("b.go")};
  r.Problems = {ProblemOf("missing ','", ProblemSeverityError, ProblemCategorySourceCode, "b.go"),
                ProblemOf("Internal error: unknown type T", ProblemSeverityError, ProblemCategoryUser),
                ProblemOf("Internal error: unknown type U", ProblemSeverityError, ProblemCategoryNone, "a.go"),
                ProblemOf("Internal error: name already defined", ProblemSeverityError, ProblemCategoryNone, "a.go")};
  // Only the start is compared, because the list of issues that follows is not the subject here.
  EXPECT_TRUE(summaryFromResult(r).Text.starts_with(
      "Analyzed 1 out of 2 source files\nHad 2 errors that block a full analysis\n"))
      << summaryFromResult(r).Text;
  // b.go is in Files but its parse error takes it out of Analyzed. a.go stays in, although two
  // errors have it as their origin: having an error is not enough to drop a file.
  RunFiles files = RunFilesOf(r);
  EXPECT_EQ(files.Found, (std::set<std::string>{"a.go", "b.go"}));
  EXPECT_EQ(files.Analyzed, (std::set<std::string>{"a.go"}));
}

// A translator's refusal that names its kind first is counted under it and blocks
// nothing, as its internal error did; words that only begin alike are other issues.
TEST(Summary, ARefusalNamingItsKindFirstIsCountedUnderIt) {
  Result r;
  r.Files = {FileOf("a.java")};
  // The kind ends at the colon in the first message and at the end of the text in the second. In
  // the third an "s" follows "unknown function", so it does not match. The first two are source
  // code errors in a.java, yet the file still counts as analysed.
  r.Problems = {ProblemOf("unknown function: [p.Base super(...)] (in p.Sub.Sub)", ProblemSeverityError,
                          ProblemCategorySourceCode, "a.java"),
                ProblemOf("unknown type", ProblemSeverityError, ProblemCategorySourceCode, "a.java"),
                ProblemOf("unknown functions everywhere", ProblemSeverityInternal)};
  const std::string text = summaryFromResult(r).Text;
  EXPECT_TRUE(text.starts_with("Analyzed 1 out of 1 source files\nHad 0 errors that block a full analysis\n")) << text;
  EXPECT_NE(text.find("* 1 case of \"unknown function\""), std::string::npos) << text;
  EXPECT_NE(text.find("* 1 case of \"unknown type\""), std::string::npos) << text;
  EXPECT_NE(text.find("* 1 case of \"other issues\""), std::string::npos) << text;
}

// An int that wraps as Java defines it is information: no potential problem and no
// issue of the analysis; the same overflow reported as critical (Go) still counts,
// and so does other information of the analysis (a loop bound reached).
TEST(Summary, AWrappedOverflowIsNeitherAPotentialProblemNorAnIssue) {
  Result r;
  r.Files = {FileOf("A.java")};
  r.Problems = {ProblemOf("overflow of addition", ProblemSeverityInfo, ProblemCategoryAnalysisResultDynamic),
                ProblemOf("overflow of subtraction", ProblemSeverityInfo, ProblemCategoryAnalysisResultDynamic),
                ProblemOf("overflow of multiplication", ProblemSeverityInfo, ProblemCategoryAnalysisResultDynamic)};
  // Three problems went in, but the text is the short form with no list of issues.
  EXPECT_EQ(summaryFromResult(r).Text,
            "Analyzed 1 out of 1 source files\nHad 0 errors that block a full analysis\nGenerated 0 tests\n"
            "Found 0 potential problems");
  // The new list replaces the three earlier problems while A.java stays in Files. The first entry
  // differs from its earlier form only in severity, so it is the severity and not the message that
  // decides.
  r.Problems = {ProblemOf("overflow of addition", ProblemSeverityCritical, ProblemCategoryAnalysisResultDynamic),
                ProblemOf("maximum loop depth reached", ProblemSeverityInfo, ProblemCategoryAnalysisResultDynamic)};
  const std::string text = summaryFromResult(r).Text;
  EXPECT_NE(text.find("Found 1 potential problem\n"), std::string::npos) << text;
  EXPECT_NE(text.find("* 1 case of \"other issues\""), std::string::npos) << text;
}

// The count of errors agrees with the exit status: a run that analysed no file, or
// found none, did not do its job, whatever kept the files out.
TEST(Summary, ARunThatAnalysedNoFileCountsWhatStoppedIt) {
  // An empty Result holds no problem at all, so the one error reported stands for the missing
  // files themselves.
  Result none;
  EXPECT_TRUE(summaryFromResult(none).Text.starts_with(
      "Analyzed 0 out of 0 source files\nHad 1 error that blocks a full analysis\n"));
  Result cache;
  // An internal error blocks nothing once a file was analysed, as the refusal test shows with its
  // third problem. With no file analysed it does count, and these three problems give 2 errors.
  cache.Problems = {ProblemOf("Internal error: mkdir /c: not a directory", ProblemSeverityInternal),
                    ProblemOf("Internal error: mkdir /c: not a directory", ProblemSeverityInternal),
                    ProblemOf("missing", ProblemSeverityError, ProblemCategorySourceCodeDependency)};
  EXPECT_TRUE(summaryFromResult(cache).Text.starts_with(
      "Analyzed 0 out of 0 source files\nHad 2 errors that block a full analysis\n"))
      << summaryFromResult(cache).Text;
}

TEST(Summary, EqualCountsKeepAlphabeticalOrder) {
  Result r;
  // A file was analysed: the refusals are kinds of problems, not a run that failed.
  r.Files = {FileOf("a.go")};
  // Added in the reverse of the expected order, so the order in the text cannot come from the
  // order of insertion.
  r.Problems = {ProblemOf("Internal error: unsupported type", ProblemSeverityInternal),
                ProblemOf("Internal error: unknown type", ProblemSeverityInternal)};
  std::string text = summaryFromResult(r).Text;
  EXPECT_LT(text.find("\"unknown type\""), text.find("\"unsupported type\""));
  // Both messages end right after the kind and are still recognised, so nothing is left over for
  // "other issues".
  EXPECT_EQ(text.find("other issues"), std::string::npos);
}

TEST(PrintResults, SortsSoThatTwoRunsPrintTheSameBytes) {
  for (const char* encoding : {"go", "json"}) {
    Result a, b;
    a.Files = {FileOf("b.go"), FileOf("a.go")};
    b.Files = {FileOf("a.go"), FileOf("b.go")};
    std::ostringstream outA, outB;
    ASSERT_EQ(PrintResults(outA, encoding, a), nullptr);
    ASSERT_EQ(PrintResults(outB, encoding, b), nullptr);
    // Equal output shows that the order of Files has no influence; the next check also pins which
    // order is used, ascending by path.
    EXPECT_EQ(outA.str(), outB.str()) << encoding;
    EXPECT_LT(outA.str().find("a.go"), outA.str().find("b.go")) << encoding;
  }
  Result r;
  std::ostringstream none;
  // An encoding that is not known is no error: like "none" it returns null and writes nothing.
  // Both calls share one stream, so the single check for empty output covers them both.
  EXPECT_EQ(PrintResults(none, "xml", r), nullptr);
  EXPECT_EQ(PrintResults(none, "none", r), nullptr);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(Complete("j"), std::vector<std::string>{"json"});
}

}  // namespace
}  // namespace kelvatrix::model::result
