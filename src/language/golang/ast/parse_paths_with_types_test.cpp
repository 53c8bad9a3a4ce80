#include "language/golang/ast/parse_paths_with_types.h"

#include <gtest/gtest.h>

#include "language/adapter.h"
#include "language/golang/ast/errors.h"
#include "language/golang/ast/parse_test_support.h"
#include "model/analysis.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::WriteTree;

std::string Texts(const std::vector<Error>& errs) {
  std::string out;
  for (const auto& e : errs) out += e->Text() + "\n";
  return out;
}

class ParsePathsWithTypesTest : public testing::WithBuildTreeHelper {
 protected:
  LoadingResult Load(const std::vector<std::string>& rel) {
    std::vector<std::string> paths;
    for (const auto& r : rel) paths.push_back(tmp_ / r);
    return ParsePathsWithTypes(DefaultBuildContext(tmp_.Path()), paths, ParserOptionIgnoreTestFiles);
  }
  osutils::testing::TemporaryDirectory tmp_;
};

TEST_F(ParsePathsWithTypesTest, PackageImportingFmtLoadsWithTypes) {
  WriteTree(tmp_.Path(), {{"src/hello/hello.go", "package hello\n\nimport \"fmt\"\n\nfunc Hi() string { return fmt.Sprint(1) }\n"},
                          {"src/hello/hello_test.go", "package hello\n"}});
  auto r = Load({"src/hello"});
  EXPECT_TRUE(r.Problems.empty()) << Texts(r.Problems);
  ASSERT_NE(r.Program, nullptr);
  ASSERT_EQ(r.Program->Packages.count("hello"), 1u);
  const auto& info = *r.Program->Packages.at("hello");
  EXPECT_EQ(info.Name, "hello");
  EXPECT_TRUE(info.Errors.empty());
  ASSERT_EQ(info.Files.size(), 1u);
  ASSERT_NE(info.Types, nullptr);
  EXPECT_FALSE(info.Types->Types.empty());
  // fmt has no directory below the source root: found, with no files.
  EXPECT_EQ(r.Packages.at("fmt"), std::vector<std::string>{});
  EXPECT_EQ(r.Packages.at("hello"), std::vector<std::string>{tmp_ / "src/hello/hello.go"});
  EXPECT_EQ(r.Program->Packages.count("fmt"), 0u);
}

TEST_F(ParsePathsWithTypesTest, ImportsBelowTheSourceRootLoadInRounds) {
  WriteTree(tmp_.Path(), {{"src/a/a.go", "package a\n\nimport \"b\"\n\nfunc A() int { return b.B() }\n"},
                          {"src/b/b.go", "package b\n\nimport \"c\"\n\nfunc B() int { return c.C }\n"},
                          {"src/c/c.go", "package c\n\nconst C = 3\n"}});
  auto r = Load({"src/a"});
  EXPECT_TRUE(r.Problems.empty()) << Texts(r.Problems);
  ASSERT_NE(r.Program, nullptr);
  for (const char* p : {"a", "b", "c"}) {
    ASSERT_EQ(r.Program->Packages.count(p), 1u) << p;
    EXPECT_TRUE(r.Program->Packages.at(p)->Errors.empty()) << p;
    EXPECT_EQ(r.Packages.at(p).size(), 1u) << p;
  }
}

TEST_F(ParsePathsWithTypesTest, MissingImportKeepsCouldNotImportForTheImporter) {
  WriteTree(tmp_.Path(), {{"src/a/a.go", "package a\n\nimport \"corp/missing\"\n\nvar X = missing.Y\n"},
                          {"src/a/b.go", "package a\n\nimport \"corp/missing\"\n\nvar Z = missing.Y\n"},
                          {"src/ok/ok.go", "package ok\n"}});
  auto r = Load({"src"});
  ASSERT_NE(r.Program, nullptr);
  const auto& a = *r.Program->Packages.at("a");
  ASSERT_FALSE(a.Errors.empty());
  for (const auto& e : a.Errors) EXPECT_NE(e.Text.find("could not import corp/missing"), std::string::npos) << e.Text;
  EXPECT_TRUE(r.Program->Packages.at("ok")->Errors.empty());
  EXPECT_EQ(r.Packages.at("corp/missing"), std::vector<std::string>{});
  // The type checker's report joins the problems once.
  ASSERT_EQ(r.Problems.size(), 1u) << Texts(r.Problems);
  EXPECT_NE(r.Problems[0]->Text().find("could not import corp/missing"), std::string::npos);
}

TEST_F(ParsePathsWithTypesTest, SyntaxAndTypeErrorsBecomeProblemsAtTheirPositions) {
  std::string typed = "package t\n\nvar x int = \"s\"\n\n//line :100:1\nvar y string = 1\n";
  WriteTree(tmp_.Path(), {{"src/t/t.go", typed}, {"src/s/s.go", "package s\n\nfunc {\n"}});
  auto r = Load({"src"});
  ASSERT_NE(r.Program, nullptr);
  struct Want {
    std::string file;
    int64_t line;
    bool hasErr;  // syntax errors wrap a plain error, type errors carry the message
  };
  std::vector<Want> wants = {{tmp_ / "src/s/s.go", 3, true}, {tmp_ / "src/t/t.go", 3, false},
                             {tmp_ / "src/t/t.go", 100, false}};
  ASSERT_EQ(r.Problems.size(), wants.size()) << Texts(r.Problems);
  for (std::size_t i = 0; i < wants.size(); ++i) {
    const auto* p = dynamic_cast<const model::AnalyzeProblem*>(r.Problems[i].get());
    ASSERT_NE(p, nullptr) << r.Problems[i]->Text();
    EXPECT_EQ(p->File, wants[i].file);
    EXPECT_EQ(p->Location.Start.File, wants[i].file);
    EXPECT_EQ(p->Location.Start.Line, wants[i].line);
    EXPECT_EQ(p->Location.Start, p->Location.End);
    EXPECT_EQ(p->Severity, ProblemSeverityError);
    EXPECT_EQ(p->Category, ProblemCategorySourceCode);
    EXPECT_EQ(p->Err != nullptr, wants[i].hasErr);
  }
  EXPECT_FALSE(r.Program->Packages.at("t")->Errors.empty());
  EXPECT_FALSE(r.Program->Packages.at("s")->Errors.empty());
}

// The type errors of the loading are those of the last round; a further load of
// the same configuration reports the same.
TEST_F(ParsePathsWithTypesTest, LastRoundReportsWhatASecondLoadReports) {
  WriteTree(tmp_.Path(), {{"src/a/a.go", "package a\n\nimport (\n\t\"b\"\n\t\"nowhere/x\"\n)\n\nvar A int = b.B\n"},
                          {"src/b/b.go", "package b\n\nvar B string = 1\n"}});
  LoadRequest req;
  req.GOPATH = tmp_.Path();
  req.Packages = {{"a", {tmp_ / "src/a/a.go"}}, {"b", {tmp_ / "src/b/b.go"}}};
  auto first = testing::BuildTreeHelper()->Load(req);
  auto second = testing::BuildTreeHelper()->Load(req);
  ASSERT_EQ(first.Err, nullptr);
  ASSERT_GE(first.Reported.size(), 3u);
  ASSERT_EQ(second.Reported.size(), first.Reported.size());
  for (std::size_t i = 0; i < first.Reported.size(); ++i) EXPECT_EQ(second.Reported[i].Text, first.Reported[i].Text);
  auto r = Load({"src/a"});
  ASSERT_EQ(r.Problems.size(), first.Reported.size()) << Texts(r.Problems);
}

TEST_F(ParsePathsWithTypesTest, NothingToLoad) {
  WriteTree(tmp_.Path(), {{"src/p/p_test.go", "package p\n"}, {"src/p/readme", ""}});
  auto r = Load({"src/p"});
  EXPECT_EQ(r.Program, nullptr);
  EXPECT_TRUE(r.Packages.empty());
  EXPECT_TRUE(r.Problems.empty());
}

TEST_F(ParsePathsWithTypesTest, EmptyGopath) {
  auto r = ParsePathsWithTypes(DefaultBuildContext(""), {tmp_.Path()}, ParserOptionIgnoreTestFiles);
  EXPECT_EQ(r.Program, nullptr);
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_NE(r.Problems[0]->Text().find("empty GOPATH"), std::string::npos);
}

TEST_F(ParsePathsWithTypesTest, FailingHelperIsOneInternalError) {
  WriteTree(tmp_.Path(), {{"src/p/p.go", "package p\n"}, {"fail.sh", "#!/bin/sh\necho broken >&2\nexit 3\n"}});
  ASSERT_EQ(::chmod((tmp_ / "fail.sh").c_str(), 0755), 0);
  for (auto helper : {std::make_shared<const GoHelper>(tmp_ / "fail.sh"),
                      std::make_shared<const GoHelper>(KVX_GOHELPER_PATH, std::chrono::nanoseconds(1))}) {
    BuildContext context = DefaultBuildContext(tmp_.Path());
    context.Helper = helper;
    auto r = ParsePathsWithTypes(context, {tmp_ / "src"}, ParserOptionIgnoreTestFiles);
    EXPECT_EQ(r.Program, nullptr);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_TRUE(ContainsError(r.Problems[0], ErrGoHelperFailed)) << r.Problems[0]->Text();
  }
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
