/*
 * Runs the syntax-only loading on small projects written to a temporary directory and looks at the
 * three parts of its result together: the program, the file paths by package and the problems. The
 * cases separate what costs a single file, such as a syntax error or too large a size, from what
 * ends the whole loading.
 */
#include "language/golang/ast/parse_files_for_filter.h"

#include <gtest/gtest.h>

#include "language/adapter.h"
#include "language/golang/ast/package_of.h"
#include "language/golang/ast/parse_test_support.h"
#include "model/errors/problem.h"
#include "model/filter.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::WriteTree;

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// directory.
class ParseFilesForFilterTest : public testing::WithBuildTreeHelper {
 protected:
  osutils::testing::TemporaryDirectory tmp_;
};

TEST_F(ParseFilesForFilterTest, GroupsFilesByPackageAndReportsSyntaxErrors) {
  WriteTree(tmp_.Path(), {{"src/corp/lib/a.go", "package lib\n"},
                          {"src/corp/lib/b.go", "package lib\n\nfunc B() {}\n"},
                          {"src/corp/lib/a_test.go", "package lib\n"},
                          {"src/bad/bad.go", "package bad\n\nfunc {\n"}});
  auto r = ParseFilesForFilter(tmp_.Path(), model::FilterNone, ParserOptionIgnoreTestFiles);
  ASSERT_NE(r.Program, nullptr);
  // Only corp/lib is left, because the sole file of package bad has a syntax error and creates no
  // entry.
  ASSERT_EQ(r.Program->Packages.size(), 1u);
  const auto& lib = *r.Program->Packages.at("corp/lib");
  EXPECT_EQ(lib.Name, "lib");
  // Null types mark a program that was loaded without type checking.
  EXPECT_EQ(lib.Types, nullptr);
  EXPECT_EQ(lib.Files.size(), 2u);
  // The paths stay absolute and in order, and a_test.go is missing because of the option passed
  // above.
  EXPECT_EQ(r.Packages.at("corp/lib"), (std::vector<std::string>{tmp_ / "src/corp/lib/a.go", tmp_ / "src/corp/lib/b.go"}));
  ASSERT_FALSE(r.Problems.empty());
  // The number of problems is left open, since a parser may report more than one error for "func
  // {", but all of them must point to that file and line.
  for (const auto& e : r.Problems) {
    const auto* p = AsProblem(e);
    ASSERT_NE(p, nullptr) << e->Text();
    EXPECT_EQ(p->File, "src/bad/bad.go");
    EXPECT_EQ(p->Location.Start.File, tmp_ / "src/bad/bad.go");
    EXPECT_EQ(p->Location.Start.Line, 3);
    EXPECT_EQ(p->Severity, ProblemSeverityError);
    EXPECT_EQ(p->Category, ProblemCategorySourceCode);
    // This loading puts a syntax error's text into Message, unlike ConvertGoErrorToProblem, which
    // puts it into Err.
    EXPECT_FALSE(p->Message.empty());
  }
}

TEST_F(ParseFilesForFilterTest, FilterMatchingNothingGivesAnEmptyProgram) {
  WriteTree(tmp_.Path(), {{"src/p/p.go", "package p\n"}});
  // The file written above is valid Go, so the empty result can come only from the filter.
  auto [arguments, err] = model::ParseFilterArguments({"nothing/*.go"});
  ASSERT_EQ(err, nullptr);
  model::Filter filter(arguments);
  auto r = ParseFilesForFilter(tmp_.Path(), &filter, ParserOptionIgnoreTestFiles);
  ASSERT_NE(r.Program, nullptr);
  EXPECT_TRUE(r.Program->Packages.empty());
  EXPECT_TRUE(r.Packages.empty());
  EXPECT_TRUE(r.Problems.empty());
}

// The file must lie directly in the data directory, since only there is its clause needed for the
// import path. Below src the same text would load under its directory's path.
TEST_F(ParseFilesForFilterTest, UnreadablePackageClauseEndsTheLoading) {
  // Go accepts a tab after "package"; the package clause reader does not.
  WriteTree(tmp_.Path(), {{"main.go", "package\tmain\n"}});
  auto r = ParseFilesForFilter(tmp_.Path(), model::FilterNone, ParserOptionIgnoreTestFiles);
  EXPECT_EQ(r.Program, nullptr);
  EXPECT_TRUE(r.Packages.empty());
  ASSERT_EQ(r.Problems.size(), 1u);
  const auto* p = AsProblem(r.Problems[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->File, "main.go");
  // The problem has to carry the shared error value itself, not a copy of its text.
  EXPECT_EQ(p->Err, ErrNoPackageStatementFound);
}

// A file above the size limit is a problem of that file; the rest still loads.
TEST_F(ParseFilesForFilterTest, FileAboveTheSizeLimitIsAProblemAndLeftOut) {
  // This makes 215 bytes (14 before the run of x, 200 of them and a line break), above the limit
  // of 100, while small.go has 10.
  const std::string big = "package p\n\n// " + std::string(200, 'x') + "\n";
  WriteTree(tmp_.Path(), {{"src/p/big.go", big}, {"src/p/small.go", "package p\n"}});
  auto r = ParseFilesForFilter(tmp_.Path(), model::FilterNone, ParserOptionIgnoreTestFiles, 100);
  ASSERT_NE(r.Program, nullptr);
  EXPECT_EQ(r.Packages.at("p"), std::vector<std::string>{tmp_ / "src/p/small.go"});
  ASSERT_EQ(r.Problems.size(), 1u);
  const auto* p = AsProblem(r.Problems[0]);
  ASSERT_NE(p, nullptr) << r.Problems[0]->Text();
  EXPECT_EQ(p->File, "src/p/big.go");
  EXPECT_EQ(p->Category, ProblemCategorySourceCode);
  // The text must name the actual size as well as the limit, so it is built from the string's
  // length.
  EXPECT_NE(r.Problems[0]->Text().find("big.go: file of " + std::to_string(big.size()) +
                                       " bytes is larger than the limit of 100 bytes"),
            std::string::npos)
      << r.Problems[0]->Text();
  // The same tree without an explicit limit yields both files, which shows that the size alone
  // kept big.go out.
  EXPECT_EQ(ParseFilesForFilter(tmp_.Path(), model::FilterNone, ParserOptionIgnoreTestFiles).Packages.at("p").size(),
            2u);
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
