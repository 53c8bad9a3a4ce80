/*
 * Tests how a Result derives data from its own lists: AddProblem turns a Problem or a bare error
 * into an entry of Problems, UpdateProjectSummary counts tests, files and problems, and
 * CalculateCoverageForFiles works out coverage from TestResults. Each test builds the lists by
 * hand, calls the method and reads the derived fields back.
 */
#include "model/result.h"

#include <gtest/gtest.h>

#include "model/coverage/coverage.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model {
namespace {

TEST(ResultProblems, AddProblemDerivesSeverity) {
  Result r;
  auto p = std::make_shared<Problem>();
  // No severity is set, so it follows from the error: "boom" gives Internal, "unsupported loop"
  // below gives Unsupported.
  p->Err = NewError("boom");
  r.AddProblem(p);
  EXPECT_EQ(p->Severity, ProblemSeverityInternal);
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_EQ(r.Problems[0]->Severity, ProblemSeverityInternal);
  EXPECT_EQ(r.Problems[0]->Message, "boom");
  EXPECT_EQ(r.Problems[0]->Err, nullptr);
  r.AddProblem(NewError("unsupported loop"));
  EXPECT_EQ(r.Problems[1]->Severity, ProblemSeverityUnsupported);
}

TEST(ResultSummary, CountsTestsAndProblems) {
  Result r;
  auto test = std::make_shared<ProjectTest>();
  auto other = std::make_shared<ProjectTest>();
  // The same test is added twice and kept twice. Its one warning therefore makes 2 entries errored
  // and leaves 1 passed.
  r.AddTests({test, other, test});
  EXPECT_EQ(r.Tests.size(), 3u);
  auto p = std::make_shared<AnalyzeProblem>();
  p->Severity = ProblemSeverityWarning;
  p->Origin.Test = test;
  r.Problems.push_back(p);
  auto file = std::make_shared<ProjectFile>();
  file->Language = "golang";
  r.Files.push_back(file);
  r.UpdateProjectSummary();
  EXPECT_EQ(r.ProjectSummary->Problems.Warning, 1);
  EXPECT_EQ(r.ProjectSummary->Tests.Errored, 2);
  EXPECT_EQ(r.ProjectSummary->Tests.Passed, 1);
  EXPECT_EQ(r.ProjectSummary->Files.at("golang"), 1);
}

TEST(ResultCoverage, RangeBeyondFileIsAProblemNotACrash) {
  Result r;
  auto file = std::make_shared<ProjectFile>();
  file->Path = "a.go";
  file->Coverage = std::make_shared<ProjectFileCoverage>();
  file->Coverage->CoverableLines = coverage::Ranges("a\nb\n");
  auto untested = std::make_shared<ProjectFile>();
  untested->Coverage = std::make_shared<ProjectFileCoverage>();
  // A stale count, which has to be reset to 0 because no test result touches this file.
  untested->Coverage->Covered = 5;
  untested->Coverage->CoverableLines = coverage::Ranges("x\n");
  r.Files = {file, untested};

  auto symbol = std::make_shared<Symbol>();
  symbol->File = file;
  symbol->Function = ast::MakeNode<ast::Function>();
  auto test = std::make_shared<ProjectTest>();
  test->Symbol = symbol;
  auto result = std::make_shared<ProjectTestResult>();
  result->Test = test;
  result->CodeCoverage = {ast::location::Range{{1, 1}, {1, 1}}, ast::location::Range{{2, 1}, {40, 1}}};
  r.TestResults = {result};

  r.CalculateCoverageForFiles();
  EXPECT_EQ(file->Coverage->Covered, 1);
  EXPECT_TRUE(file->Coverage->CoverableLines.empty());
  EXPECT_EQ(untested->Coverage->Covered, 0);
  EXPECT_TRUE(untested->Coverage->CoverableLines.empty());
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_NE(r.Problems[0]->Message.find("malformed data"), std::string::npos) << r.Problems[0]->Message;
  EXPECT_EQ(r.Problems[0]->Origin.File, file);
}

}  // namespace
}  // namespace kelvatrix::model
