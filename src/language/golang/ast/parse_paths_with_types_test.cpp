/*
 * Loads small Go trees from a temporary directory with ParsePathsWithTypes and checks the three
 * things it returns: the typed program, the map from import path to files, and the problems. A
 * test first writes its tree, then loads it through the fixture's Load or with a BuildContext of
 * its own when it needs another limit, helper or GOPATH. The fixture's base class installs the
 * build tree's helper before the test body runs. Checks on pointers and sizes use ASSERT so that
 * the lines after them can dereference and index.
 */
#include "language/golang/ast/parse_paths_with_types.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "language/adapter.h"
#include "language/golang/ast/errors.h"
#include "language/golang/ast/parse_test_support.h"
#include "model/analysis.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::WriteTree;

// Joins the texts of the errors, one per line, as the message of a failed check. It dereferences
// each entry, so the list must hold no null error.
std::string Texts(const std::vector<Error>& errs) {
  std::string out;
  for (const auto& e : errs) out += e->Text() + "\n";
  return out;
}

// GoogleTest creates a new fixture object for each test, so the trees of two tests never share a
// directory.
class ParsePathsWithTypesTest : public testing::WithBuildTreeHelper {
 protected:
  // Takes paths relative to the temporary directory, which also serves as GOPATH; a package
  // "hello" therefore has to be written to "src/hello" to be found under that import path.
  LoadingResult Load(const std::vector<std::string>& rel) {
    std::vector<std::string> paths;
    for (const auto& r : rel) paths.push_back(tmp_ / r);
    return ParsePathsWithTypes(DefaultBuildContext(tmp_.Path()), paths, ParserOptionIgnoreTestFiles);
  }
  osutils::testing::TemporaryDirectory tmp_;
};

TEST_F(ParsePathsWithTypesTest, PackageImportingFmtLoadsWithTypes) {
  // The second file is there to be ignored: Load passes ParserOptionIgnoreTestFiles, so the checks
  // below expect hello.go as the only file.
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
  // An import without files of its own appears in the path map but gets no package in the program.
  EXPECT_EQ(r.Program->Packages.count("fmt"), 0u);
}

// A package with thousands of records, which its streamed line carries and the reader
// takes in chunks side by side: every record keeps its number, so each function's
// signature still names its own parameters and result.
TEST_F(ParsePathsWithTypesTest, ThousandsOfRecordsKeepTheirNumbers) {
  // Large enough for the package to exceed 9000 objects, as each function brings itself, two
  // parameters and one named result.
  constexpr int kFunctions = 3000;
  std::string src = "package many\n";
  for (int i = 0; i < kFunctions; ++i) {
    std::string n = std::to_string(i);
    // The number is part of all four names, so a record that moved by even one place shows: F17
    // must lead to a17, b17 and r17. The named result also lets the bare return compile.
    src += "\nfunc F" + n + "(a" + n + " int, b" + n + " string) (r" + n + " bool) { return }\n";
  }
  WriteTree(tmp_.Path(), {{"src/many/many.go", src}});
  auto r = Load({"src/many"});
  EXPECT_TRUE(r.Problems.empty()) << Texts(r.Problems);
  ASSERT_NE(r.Program, nullptr);
  ASSERT_EQ(r.Program->Packages.count("many"), 1u);
  const auto& tables = *r.Program->Packages.at("many")->Types;
  // A lower bound only: 3000 functions with four objects each give 12000, well above the 9000
  // asked for here.
  ASSERT_GT(tables.Objects.size(), 3u * kFunctions);
  int functions = 0;
  auto name = [&](ObjectID id) {
    const ObjectRecord* o = tables.Object(id);
    return o ? o->Name : std::string("<none>");
  };
  for (const auto& o : tables.Objects) {
    // Parameters and results are in the same table, so the kind and the leading F pick out the
    // generated functions.
    if (o.Kind != "func" || o.Name.empty() || o.Name[0] != 'F') continue;
    ++functions;
    std::string n = o.Name.substr(1);
    const TypeRecord* signature = tables.Type(o.Type);
    ASSERT_NE(signature, nullptr) << o.Name;
    ASSERT_EQ(signature->Kind, "signature") << o.Name;
    ASSERT_EQ(signature->Params.size(), 2u) << o.Name;
    EXPECT_EQ(name(signature->Params[0]), "a" + n);
    EXPECT_EQ(name(signature->Params[1]), "b" + n);
    ASSERT_EQ(signature->Results.size(), 1u) << o.Name;
    EXPECT_EQ(name(signature->Results[0]), "r" + n);
  }
  // Without this count the loop would pass on a table that lost some functions or holds none.
  EXPECT_EQ(functions, kFunctions);
}

TEST_F(ParsePathsWithTypesTest, ImportsBelowTheSourceRootLoadInRounds) {
  // Only "a" is requested. Its import leads to "b", and "c" becomes known only once b.go has been
  // read, so a single look at the imports of the requested package would not be enough.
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
  // Two files of one package import the same missing path, which lets the test see whether the
  // failure is reported once or once per file. Package "ok" shows that an unrelated package stays
  // free of errors.
  WriteTree(tmp_.Path(), {{"src/a/a.go", "package a\n\nimport \"corp/missing\"\n\nvar X = missing.Y\n"},
                          {"src/a/b.go", "package a\n\nimport \"corp/missing\"\n\nvar Z = missing.Y\n"},
                          {"src/ok/ok.go", "package ok\n"}});
  auto r = Load({"src"});
  ASSERT_NE(r.Program, nullptr);
  const auto& a = *r.Program->Packages.at("a");
  ASSERT_FALSE(a.Errors.empty());
  // Every error of the package must name the import, so the uses missing.Y may not add errors of
  // their own.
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
  // The problems are compared by index, so their order is part of what is expected here.
  std::vector<Want> wants = {{tmp_ / "src/s/s.go", 3, true}, {tmp_ / "src/t/t.go", 3, false},
                             {tmp_ / "src/t/t.go", 100, false}};
  ASSERT_EQ(r.Problems.size(), wants.size()) << Texts(r.Problems);
  for (std::size_t i = 0; i < wants.size(); ++i) {
    const auto* p = dynamic_cast<const model::AnalyzeProblem*>(r.Problems[i].get());
    ASSERT_NE(p, nullptr) << r.Problems[i]->Text();
    EXPECT_EQ(p->File, wants[i].file);
    EXPECT_EQ(p->Location.Start.File, wants[i].file);
    EXPECT_EQ(p->Location.Start.Line, wants[i].line);
    // A problem marks a point, not a range.
    EXPECT_EQ(p->Location.Start, p->Location.End);
    EXPECT_EQ(p->Severity, ProblemSeverityError);
    EXPECT_EQ(p->Category, ProblemCategorySourceCode);
    EXPECT_EQ(p->Err != nullptr, wants[i].hasErr);
  }
  // Packages with errors stay in the program and keep their own error lists next to the problems.
  EXPECT_FALSE(r.Program->Packages.at("t")->Errors.empty());
  EXPECT_FALSE(r.Program->Packages.at("s")->Errors.empty());
}

// The type errors of the loading are those of the last round; a further load of
// the same configuration reports the same.
TEST_F(ParsePathsWithTypesTest, LastRoundReportsWhatASecondLoadReports) {
  WriteTree(tmp_.Path(), {{"src/a/a.go", "package a\n\nimport (\n\t\"b\"\n\t\"nowhere/x\"\n)\n\nvar A int = b.B\n"},
                          {"src/b/b.go", "package b\n\nvar B string = 1\n"}});
  // Spells out the request with both packages, as it stands once "b" has been found through the
  // import in a.go. The path nowhere/x has no files to list.
  LoadRequest req;
  req.GOPATH = tmp_.Path();
  req.Packages = {{"a", {tmp_ / "src/a/a.go"}}, {"b", {tmp_ / "src/b/b.go"}}};
  auto first = testing::BuildTreeHelper()->Load(req);
  auto second = testing::BuildTreeHelper()->Load(req);
  ASSERT_EQ(first.Err, nullptr);
  // At least three errors are due: the import that does not exist, the string b.B assigned to an
  // int, and the number assigned to the string B.
  ASSERT_GE(first.Reported.size(), 3u);
  ASSERT_EQ(second.Reported.size(), first.Reported.size());
  for (std::size_t i = 0; i < first.Reported.size(); ++i) EXPECT_EQ(second.Reported[i].Text, first.Reported[i].Text);
  auto r = Load({"src/a"});
  // Load starts from "a" alone and must end with as many problems as the direct request; errors of
  // earlier rounds would raise the number.
  ASSERT_EQ(r.Problems.size(), first.Reported.size()) << Texts(r.Problems);
}

TEST_F(ParsePathsWithTypesTest, NothingToLoad) {
  // One file is a test file and the other no Go file, so no input remains. That is an empty result
  // and not a problem.
  WriteTree(tmp_.Path(), {{"src/p/p_test.go", "package p\n"}, {"src/p/readme", ""}});
  auto r = Load({"src/p"});
  EXPECT_EQ(r.Program, nullptr);
  EXPECT_TRUE(r.Packages.empty());
  EXPECT_TRUE(r.Problems.empty());
}

// A file the helper refuses to read (above the size limit, or no regular file, which
// would hold the load until its deadline) is a problem of its own and left out; the
// rest of its package and the project load.
TEST_F(ParsePathsWithTypesTest, UnreadableFilesAreProblemsAndLeftOut) {
  // The padding alone has 3 + 200 + 1 = 204 bytes, which puts each file that contains it above the
  // limit of 150; small.go and q.go stay far below.
  const std::string padding = "// " + std::string(200, 'x') + "\n";
  const std::string big = "package p\n\n" + padding + "func Big() int { return 1 }\n";
  const std::string only = "package only\n\n" + padding;
  WriteTree(tmp_.Path(), {{"src/p/big.go", big},
                          {"src/p/small.go", "package p\n\nfunc Small() int { return 2 }\n"},
                          {"src/q/q.go", "package q\n\nimport \"p\"\n\nvar Q = p.Small()\n"},
                          {"src/only/only.go", only}});
  // Needs the directory src/p, so it has to follow WriteTree. The name ends in .go so that the
  // loader picks the pipe up as a source file.
  ASSERT_EQ(::mkfifo((tmp_ / "src/p/fifo.go").c_str(), 0644), 0);
  // Builds the expected text from the real length: only.go has 14 + 204 = 218 bytes, big.go 11 +
  // 204 + 28 = 243.
  auto tooLarge = [](const std::string& name, const std::string& content) {
    return name + ": file of " + std::to_string(content.size()) + " bytes is larger than the limit of 150 bytes";
  };
  struct Case {
    const char* path;
    // With 0 the large files load too, as the second case expects no size problem.
    std::int64_t limit;
    std::vector<std::string> problems;  // texts the problems hold, in order
    // False where the only file of the only package is left out, which leaves nothing to build a
    // program from.
    bool program;
  };
  // Expected problems follow the order of the paths: src/only/only.go, src/p/big.go,
  // src/p/fifo.go.
  const Case cases[] = {
      {"src", 150, {tooLarge("only.go", only), tooLarge("big.go", big), "fifo.go: not a regular file"}, true},
      {"src", 0, {"fifo.go: not a regular file"}, true},
      {"src/only", 150, {tooLarge("only.go", only)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
    BuildContext context = DefaultBuildContext(tmp_.Path());
    context.MaxFileSize = c.limit;
    auto r = ParsePathsWithTypes(context, {tmp_ / c.path}, ParserOptionIgnoreTestFiles);
    ASSERT_EQ(r.Problems.size(), c.problems.size()) << Texts(r.Problems);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      const auto* p = AsProblem(r.Problems[i]);
      ASSERT_NE(p, nullptr) << r.Problems[i]->Text();
      EXPECT_EQ(p->Category, ProblemCategorySourceCode);
      EXPECT_NE(r.Problems[i]->Text().find(c.problems[i]), std::string::npos) << r.Problems[i]->Text();
    }
    // Has to come before the lookups below, which dereference the program.
    if (!c.program) {
      EXPECT_EQ(r.Program, nullptr);
      continue;
    }
    ASSERT_NE(r.Program, nullptr);
    const auto& p = *r.Program->Packages.at("p");
    EXPECT_TRUE(p.Errors.empty());
    // Without a limit big.go and small.go remain; with 150 only small.go does. The pipe counts in
    // neither case.
    EXPECT_EQ(p.Files.size(), c.limit == 0 ? 2u : 1u);
    // Package "q" calls p.Small, so it type-checks only if the reduced "p" still offers its
    // remaining function.
    EXPECT_TRUE(r.Program->Packages.at("q")->Errors.empty());
  }
}

TEST_F(ParsePathsWithTypesTest, EmptyGopath) {
  // The path to load exists, so the one problem comes from the GOPATH alone.
  auto r = ParsePathsWithTypes(DefaultBuildContext(""), {tmp_.Path()}, ParserOptionIgnoreTestFiles);
  EXPECT_EQ(r.Program, nullptr);
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_NE(r.Problems[0]->Text().find("empty GOPATH"), std::string::npos);
}

TEST_F(ParsePathsWithTypesTest, FailingHelperIsOneInternalError) {
  WriteTree(tmp_.Path(), {{"src/p/p.go", "package p\n"}, {"fail.sh", "#!/bin/sh\necho broken >&2\nexit 3\n"}});
  // WriteTree creates files with mode 0644, which could not be executed.
  ASSERT_EQ(::chmod((tmp_ / "fail.sh").c_str(), 0755), 0);
  // Two ways to fail, a program that exits with status 3 and the real helper with one nanosecond
  // to finish, must both end in the same error.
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
