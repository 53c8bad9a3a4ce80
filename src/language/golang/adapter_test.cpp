/*
 * Runs the Go adapter on real files in a temporary directory and checks the test file search, the
 * wording of names and messages, registration, package lookup and formatting. The fixture gives
 * each test a fresh directory and adapter; Context makes that directory the data path, and Found
 * runs a search and cuts its results back to relative paths. The search tests call WriteProject
 * first, because Found only reads what is on disk. The comparison with gofmt needs go and gofmt to
 * be runnable from the shell.
 */
#include "language/golang/adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "executil/run.h"
#include "language/golang/ast/parse_test_support.h"
#include "language/safe_adapter.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/filter.h"
#include "model/workspace.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang {
namespace {

using ast::testing::WriteTree;

class GoAdapter : public ast::testing::WithBuildTreeHelper {
 protected:
  // With no filters context.Filter stays null, which is how FindTestFiles is asked for the whole
  // project.
  model::AnalyzeContext Context(const std::vector<std::string>& filters = {}) {
    model::AnalyzeContext context;
    context.Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", tmp_.Path()));
    if (!filters.empty()) {
      auto [arguments, err] = model::ParseFilterArguments(filters);
      EXPECT_EQ(err, nullptr);
      context.Filter = std::make_shared<model::Filter>(arguments);
    }
    return context;
  }
  std::vector<std::string> Found(const std::vector<std::string>& filters, TestFileNamePattern pattern) {
    auto r = adapter_.FindTestFiles(Context(filters), pattern);
    EXPECT_EQ(r.Err, nullptr);
    std::vector<std::string> rel;
    // Cuts off the directory and the separator after it: with "/tmp/x" as the directory, 6 + 1
    // characters go and "/tmp/x/pkg/a.go" becomes "pkg/a.go".
    for (const auto& p : r.TestFilePathsAbsolute) rel.push_back(p.substr(tmp_.Path().size() + 1));
    return rel;
  }
  // The tree holds a source with both kinds of test (a.go), a source with none (b.go), a manual
  // test in a subdirectory and a generated test at the root without its source.
  void WriteProject() {
    WriteTree(tmp_.Path(), {{"pkg/a.go", "package pkg\n"},
                            {"pkg/a_test.go", "package pkg\n"},
                            {"pkg/a_kelvatrix_test.go", "package pkg\n"},
                            {"pkg/b.go", "package pkg\n"},
                            {"pkg/sub/c_test.go", "package sub\n"},
                            {"d_kelvatrix_test.go", "package main\n"}});
  }
  osutils::testing::TemporaryDirectory tmp_;
  Adapter adapter_;
};

using Pattern = TestFileNamePattern;

// The vectors are compared element by element, so the order in which the search lists the paths is
// checked too.
TEST_F(GoAdapter, FindTestFilesWithoutFilter) {
  WriteProject();
  EXPECT_EQ(Found({}, Pattern::TestFileNamePatternManual),
            (std::vector<std::string>{"pkg/a_test.go", "pkg/sub/c_test.go"}));
  EXPECT_EQ(Found({}, Pattern::TestFileNamePatternKelvatrix),
            (std::vector<std::string>{"d_kelvatrix_test.go", "pkg/a_kelvatrix_test.go"}));
}

TEST_F(GoAdapter, FindTestFilesOfFilterArguments) {
  WriteProject();
  struct Case {
    std::vector<std::string> filters;
    Pattern pattern;
    std::vector<std::string> want;
  } cases[] = {
      {{"pkg/a.go::Nothing:1-2"}, Pattern::TestFileNamePatternKelvatrix, {"pkg/a_kelvatrix_test.go"}},
      {{"pkg/a.go"}, Pattern::TestFileNamePatternManual, {"pkg/a_test.go"}},
      {{"pkg/b.go"}, Pattern::TestFileNamePatternManual, {}},
      {{"pkg"}, Pattern::TestFileNamePatternManual, {}},
      {{"pkg/**"}, Pattern::TestFileNamePatternManual, {"pkg/a_test.go", "pkg/sub/c_test.go"}},
      {{"pkg/a.go", "pkg/**"}, Pattern::TestFileNamePatternKelvatrix,
       {"pkg/a_kelvatrix_test.go", "pkg/a_kelvatrix_test.go"}},
      {{"."}, Pattern::TestFileNamePatternKelvatrix, {"d_kelvatrix_test.go", "pkg/a_kelvatrix_test.go"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Found(c.filters, c.pattern), c.want) << c.filters[0];
  }
}

TEST_F(GoAdapter, UnknownTestFilePattern) {
  // The value 2 names neither pattern. No project is written, as the pattern is refused before the
  // directory is read.
  auto r = adapter_.FindTestFiles(Context(), static_cast<Pattern>(2));
  EXPECT_TRUE(r.TestFilePathsAbsolute.empty());
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrTestFileNamePatternUnknown));
  EXPECT_NE(r.Err->Text().find("test file name pattern unknown"), std::string::npos);
}

TEST_F(GoAdapter, ReadableNames) {
  EXPECT_EQ(adapter_.ReadableSymbolName("F"), "F");
  EXPECT_EQ(adapter_.ReadableSymbolName("a/b/C"), "a/b.C");
  EXPECT_EQ(adapter_.ReadableSymbolName("p/T//M"), "p/T/.M");
  Problem withMessage;
  withMessage.Message = "bad thing";
  EXPECT_EQ(adapter_.ReadableProblemMessage(withMessage).Message, "bad thing");
  Problem withoutMessage;
  withoutMessage.Err = NewError("inner");
  withoutMessage.Severity = ProblemSeverityError;
  auto r = adapter_.ReadableProblemMessage(withoutMessage);
  EXPECT_EQ(r.Err, nullptr);
  // Comparing with Text() instead of a fixed string keeps this test independent of how a problem
  // is laid out; the next check makes sure that the two are not both empty.
  EXPECT_EQ(r.Message, withoutMessage.Text());
  EXPECT_FALSE(r.Message.empty());
}

TEST_F(GoAdapter, Identity) {
  EXPECT_EQ(adapter_.ID(), "golang");
  EXPECT_EQ(adapter_.Name(), "Go");
  EXPECT_EQ(adapter_.Language(), model::language::LanguageGolang);
  EXPECT_EQ(adapter_.DefaultFileExtension(), ".go");
  EXPECT_TRUE(adapter_.HasPackages());
  // Null will do for the test, because CompletePartialTest ignores both of its arguments.
  auto partial = adapter_.CompletePartialTest(Context(), nullptr);
  ASSERT_NE(partial.Err, nullptr);
  EXPECT_TRUE(ContainsError(partial.Err, ErrNotImplemented));
  EXPECT_NE(partial.Err->Text().find("Golang.CompletePartialTest"), std::string::npos) << partial.Err->Text();
}

TEST_F(GoAdapter, IsRegisteredUnderGolang) {
  // A registry of its own keeps this test away from the one that Register() without arguments
  // fills.
  AdapterRegistry registry;
  Register(registry);
  auto a = registry.AdapterWithLanguage(model::language::LanguageGolang);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ID(), "golang");
  // The registry hands the adapter out inside a SafeAdapter, so the instance has to be compared
  // through Inner().
  EXPECT_EQ(std::dynamic_pointer_cast<SafeAdapter>(a)->Inner(), DefaultAdapter());
  const auto& problems = GoProblems();
  EXPECT_EQ(problems.size(), 7u);
  // The slice bounds panic shares the message of the index panic, so here the message differs from
  // the key.
  EXPECT_EQ(problems.at("runtime error: slice bounds out of range")->Message, "index out of range");
  EXPECT_EQ(problems.at("assignment to entry in nil map")->Message, "assignment to entry in nil map");
  EXPECT_EQ(problems.at("runtime error: negative shift amount")->Message, "negative shift amount");
  EXPECT_EQ(problems.at("runtime error: invalid memory address or nil pointer dereference")->Severity,
            ProblemSeverityCritical);
}

TEST_F(GoAdapter, PackageOfFile) {
  // The package path is what lies between "src" and the file name, "corp/lib", not just the name
  // "lib" in the package clause.
  WriteTree(tmp_.Path(), {{"src/corp/lib/a.go", "package lib\n"}});
  auto context = Context();
  auto r = adapter_.PackageOfFile(*context.Workspace, tmp_ / "src/corp/lib/a.go");
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Package, "corp/lib");
}

// gofmt's own output over files of the Go installation.
TEST_F(GoAdapter, FormatEqualsGofmt) {
  auto goroot = osutils::testing::RunShell("go env GOROOT");
  ASSERT_EQ(goroot.Status, 0);
  // The shell output ends with a line break, which must not become part of the path.
  std::string root = goroot.Output.substr(0, goroot.Output.find('\n'));
  int compared = 0;
  for (const char* rel : {"src/strconv/quote.go", "src/sort/sort.go", "src/go/printer/nodes.go", "src/fmt/print.go",
                          "src/unicode/tables.go"}) {
    std::string file = root + "/" + rel;
    auto source = osutils::ReadFile(file);
    ASSERT_EQ(source.Err, nullptr);
    auto want = osutils::testing::RunShell("gofmt " + osutils::testing::ShellQuote(file));
    ASSERT_EQ(want.Status, 0);
    auto got = adapter_.Format(source.Bytes);
    ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name instead of two whole
    // source files.
    EXPECT_TRUE(got.SourceFormatted == want.Output) << file;
    ++compared;
  }
  EXPECT_EQ(compared, 5);
}

TEST_F(GoAdapter, FormatOfInvalidGoCarriesTheQuotedSource) {
  // The source contains line breaks and a double quote, so its quoted form differs from the raw
  // text and the last check can tell them apart.
  std::string source = "package p\nfunc {\"\n";
  auto r = adapter_.Format(source);
  EXPECT_TRUE(r.SourceFormatted.empty());
  ASSERT_NE(r.Err, nullptr);
  // The data is a member of InternalError, so the general error has to be cast before it can be
  // read.
  auto internal = std::dynamic_pointer_cast<const InternalError>(r.Err);
  ASSERT_NE(internal, nullptr);
  const std::string* data = internal->Data.As<std::string>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, strconv::Quote(source));
}

TEST_F(GoAdapter, FormatFileKeepsModeAndLeavesInvalidGoAlone) {
  std::string ugly = "package p\nfunc  F( ) {}\n", bad = "package p\nfunc {\n";
  WriteTree(tmp_.Path(), {{"ugly.go", ugly}, {"bad.go", bad}});
  // Sets a mode that new files do not usually get, so a rewrite that lost the mode would be
  // noticed.
  ASSERT_EQ(::chmod((tmp_ / "ugly.go").c_str(), 0640), 0);
  EXPECT_EQ(adapter_.FormatFile(tmp_ / "ugly.go"), nullptr);
  EXPECT_EQ(osutils::ReadFile(tmp_ / "ugly.go").Bytes, "package p\n\nfunc F() {}\n");
  struct stat st{};
  ASSERT_EQ(::stat((tmp_ / "ugly.go").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  Error err = adapter_.FormatFile(tmp_ / "bad.go");
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find(tmp_ / "bad.go"), std::string::npos) << err->Text();
  // The content must be the same byte for byte, which shows that a failed formatting writes
  // nothing.
  EXPECT_EQ(osutils::ReadFile(tmp_ / "bad.go").Bytes, bad);
  // A missing file already fails when it is read, before any formatting.
  EXPECT_NE(adapter_.FormatFile(tmp_ / "missing.go"), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::golang
