/*
 * Checks how the Go adapter turns analysed tests of one source file into a test file: its path,
 * its text and the recorded position of each test. Each case builds a Project, a temporary GOPATH
 * with the package abs and a configured context, and feeds hand-made tests to GenerateUnitTest,
 * which returns the file in memory, or to WriteUnitTest, which also puts it on disk. Positions are
 * checked by cutting the recorded ranges out of the text. Several cases then let the real go tool
 * format, vet and run what was written.
 */
#include "language/golang/test_file.h"

#include <gtest/gtest.h>

#include "language/golang/adapter.h"
#include "language/golang/unittest/styles_test_support.h"
#include "language/test_file.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/test_generation.h"

namespace kelvatrix::language::golang {
namespace {

using namespace unittest::testing;
namespace m = model::ast;

const char* kAbsSource =
    "package abs\n"
    "\n"
    "// Abs returns the absolute value of x.\n"
    "func Abs(x int) int {\n"
    "\tif x < 0 {\n"
    "\t\treturn -x\n"
    "\t}\n"
    "\treturn x\n"
    "}\n";

/// A project "abs" at GOPATH/src/abs with abs.go, and a context over it.
struct Project {
  GoPath gopath;
  std::string dataPath;
  model::AnalyzeContext context;
  std::shared_ptr<model::Symbol> abs;

  // An empty style sets nothing, which leaves the configuration's default in force; append
  // switches from the program's own test file to the project's "_test.go" file.
  explicit Project(const std::string& style = "basic", bool append = false) {
    gopath.Write("abs/abs.go", kAbsSource);
    dataPath = gopath.Root() + "/src/abs/";
    auto ws = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(gopath.Root() + "/cache", dataPath));
    ws->Project->Configuration->Push();
    if (!style.empty()) ws->Project->Configuration->Set("TestGeneration.UnitTestStyle", model::UnitTestStyle{style});
    if (append) ws->Project->Configuration->Set("TestGeneration.TestFilePolicy", model::TestFilePolicyAppend);
    context.Workspace = ws;
    abs = FunctionSymbol("abs", "Abs", {Param("x", ast::TypeInt())}, {Param("", ast::TypeInt())}, nullptr, "abs.go");
    Helper();
  }

  /// The tests of x < 0 and x >= 0.
  AnalyzeTests Tests() const {
    return {TestOf(abs, 1, {{Int("-3")}, {{Int("3")}}}), TestOf(abs, 2, {{Int("0")}, {{Int("0")}}})};
  }
};

/// The text between two 1-based line/column locations.
std::string Cut(const std::string& text, const m::location::FileLocation& from, const m::location::FileLocation& to) {
  auto offset = [&](const m::location::FileLocation& l) {
    std::size_t at = 0;
    for (int64_t line = 1; line < l.Line; ++line) at = text.find('\n', at) + 1;
    return at + static_cast<std::size_t>(l.Column - 1);
  };
  return text.substr(offset(from), offset(to) - offset(from));
}

// An empty list is not an error: the result has neither an error nor a file.
TEST(GenerateUnitTest, NothingForNoTests) {
  Project p;
  auto r = GenerateUnitTest(p.context, {});
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.UnitTestFiles.empty());
}

// The symbols come from abs.go and neg.go, and one call can serve a single source file, so the
// whole call fails and no file is returned for either.
TEST(GenerateUnitTest, RefusesTestsOfTwoFiles) {
  Project p;
  auto other = FunctionSymbol("abs", "Neg", {}, {}, nullptr, "neg.go");
  auto r = GenerateUnitTest(p.context, {TestOf(p.abs, 1, {{Int("1")}, {{Int("1")}}}), SkeletonOf(other)});
  EXPECT_TRUE(ContainsError(r.Err, ErrCanOnlyGenerateUnitTestsForOneFile)) << (r.Err ? r.Err->Text() : "");
  EXPECT_TRUE(r.UnitTestFiles.empty());
}

TEST(GenerateUnitTest, WritesAbsTestsThatGoTestPasses) {
  Project p;
  auto written = WriteUnitTest(p.context, *DefaultAdapter(), p.Tests());
  ASSERT_EQ(written.Err, nullptr) << written.Err->Text();
  EXPECT_EQ(written.Path, p.dataPath + "abs_kelvatrix_test.go");

  // Generating again gives the text and ranges in memory. The file written above does not
  // influence this, since the own test file starts from the package clause each time.
  auto r = GenerateUnitTest(p.context, p.Tests());
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  const auto& file = *r.UnitTestFiles[0];
  std::string text(file.Data.begin(), file.Data.end());
  ASSERT_EQ(file.Tests.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& t = *file.Tests[i];
    EXPECT_EQ(t.Range->Start.File, "abs_kelvatrix_test.go");
    std::string code = Cut(text, t.Range->Start, t.Range->End);
    std::string name = "TestKelvatrixAbs" + std::to_string(i + 1);
    EXPECT_TRUE(code.starts_with("func " + name + "(t *testing.T) {\n")) << code;
    EXPECT_TRUE(code.ends_with("\n}")) << code;
    // The cursor is an empty range right behind the function's name, so the text from the start of
    // the test up to it is "func TestKelvatrixAbs1" for the first test.
    EXPECT_EQ(Cut(text, t.Range->Start, t.Cursor->Start), "func " + name);
    EXPECT_EQ(t.Cursor->Start, t.Cursor->End);
  }

  EXPECT_EQ(p.gopath.Unformatted(), "");
  auto [vet, vetOK] = p.gopath.Go("abs", "vet .");
  EXPECT_TRUE(vetOK) << vet;
  auto [test, testOK] = p.gopath.Go("abs", "test -count=1 .");
  EXPECT_TRUE(testOK) << test;
}

// In the table-driven style both tests share one function, so a test's range covers its validate
// call instead of a whole function, and its cursor sits just behind "&testCase{".
TEST(GenerateUnitTest, DefaultStyleIsTableDriven) {
  Project p("");
  auto r = GenerateUnitTest(p.context, p.Tests());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  const auto& file = *r.UnitTestFiles[0];
  std::string text(file.Data.begin(), file.Data.end());
  EXPECT_NE(text.find("func TestKelvatrixAbs(t *testing.T) {"), std::string::npos) << text;
  ASSERT_EQ(file.Tests.size(), 2u);
  EXPECT_EQ(Cut(text, file.Tests[0]->Range->Start, file.Tests[0]->Range->End),
            "validate(t, &testCase{\n\t\tX: -3,\n\n\t\tExpectedInt: 3,\n\t})");
  EXPECT_EQ(Cut(text, file.Tests[1]->Range->Start, file.Tests[1]->Range->End),
            "validate(t, &testCase{\n\t\tX: 0,\n\n\t\tExpectedInt: 0,\n\t})");
  EXPECT_TRUE(Cut(text, file.Tests[1]->Range->Start, file.Tests[1]->Cursor->Start).ends_with("&testCase{"));

  // GenerateUnitTest leaves the disk alone, so the text has to be written here before go can see
  // it.
  p.gopath.Write("abs/abs_kelvatrix_test.go", text);
  EXPECT_EQ(p.gopath.Unformatted(), "");
  auto [test, testOK] = p.gopath.Go("abs", "test -count=1 .");
  EXPECT_TRUE(testOK) << test;
}

// The existing file already declares TestAbs1 and imports "testing" in the single-line form.
// Appending has to keep the developer's code with its comments, merge the assert import into a
// group and avoid the taken name.
TEST(GenerateUnitTest, AppendsToTheProjectsTestFile) {
  Project p("basic", true);
  const std::string existing =
      "package abs\n"
      "\n"
      "import \"testing\"\n"
      "\n"
      "// TestAbs1 is the developer's own.\n"
      "func TestAbs1(t *testing.T) {\n"
      "\tif Abs(-1) != 1 { // a comment\n"
      "\t\tt.Fail()\n"
      "\t}\n"
      "}\n";
  p.gopath.Write("abs/abs_test.go", existing);
  auto written = WriteUnitTest(p.context, *DefaultAdapter(), p.Tests());
  ASSERT_EQ(written.Err, nullptr) << written.Err->Text();
  EXPECT_EQ(written.Path, p.dataPath + "abs_test.go");
  std::ifstream in(written.Path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("// TestAbs1 is the developer's own.\nfunc TestAbs1(t *testing.T) {\n\tif Abs(-1) != 1 { // a comment"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("import (\n\t\"github.com/stretchr/testify/assert\"\n\t\"testing\"\n)"), std::string::npos) << text;
  // The project's TestAbs1 keeps its name; the generated one takes the next free one.
  EXPECT_NE(text.find("func TestAbs1_2(t *testing.T) {"), std::string::npos) << text;
  // This name was still free, so it carries no extra suffix.
  EXPECT_NE(text.find("func TestAbs2(t *testing.T) {"), std::string::npos) << text;

  // A second run appends again without redeclaring anything.
  written = WriteUnitTest(p.context, *DefaultAdapter(), p.Tests());
  // The second run starts from a file that already holds TestAbs1, TestAbs1_2 and TestAbs2. A
  // repeated name would be a redeclaration, which go vet reports as a compile error.
  ASSERT_EQ(written.Err, nullptr) << written.Err->Text();
  EXPECT_EQ(p.gopath.Unformatted(), "");
  auto [vet, vetOK] = p.gopath.Go("abs", "vet .");
  EXPECT_TRUE(vetOK) << vet;
  auto [test, testOK] = p.gopath.Go("abs", "test -count=1 .");
  EXPECT_TRUE(testOK) << test;
}

// Under the append policy the existing file has to be parsed, so broken Go in it stops the
// generation with the parser's message and without a file that could replace it.
TEST(GenerateUnitTest, BrokenProjectTestFileGivesTheParseError) {
  Project p("basic", true);
  p.gopath.Write("abs/abs_test.go", "package abs\n\nfunc TestX( {\n");
  auto r = GenerateUnitTest(p.context, p.Tests());
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("expected"), std::string::npos) << r.Err->Text();
  EXPECT_TRUE(r.UnitTestFiles.empty());
}

// The existing content would not parse, so success shows that the own test file is not used as a
// starting point.
TEST(GenerateUnitTest, OwnFileStartsNewEvenWhenOneExists) {
  Project p;
  p.gopath.Write("abs/abs_kelvatrix_test.go", "this is not Go\n");
  auto r = GenerateUnitTest(p.context, p.Tests());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  std::string text(r.UnitTestFiles[0]->Data.begin(), r.UnitTestFiles[0]->Data.end());
  EXPECT_TRUE(text.starts_with("package abs\n")) << text;
}

// The source's directory is kept and the extension is replaced by the suffix; a name without an
// extension, such as Makefile, gets the suffix appended to the whole name.
TEST(GenerateUnitTest, PathsOfTestFiles) {
  Project p;
  model::ProjectFile util;
  util.Path = "pkg/util.go";
  EXPECT_EQ(testFilePath(*p.context.Workspace, util, kKelvatrixTestFileSuffix), p.dataPath + "pkg/util_kelvatrix_test.go");
  util.Path = "main.go";
  EXPECT_EQ(testFilePath(*p.context.Workspace, util, kTestFileSuffix), p.dataPath + "main_test.go");
  util.Path = "Makefile";
  EXPECT_EQ(testFilePath(*p.context.Workspace, util, kTestFileSuffix), p.dataPath + "Makefile_test.go");
}

// One problem of internal severity on the second test drops that test alone; the first is still
// written and the call succeeds.
TEST(GenerateUnitTest, LeavesOutTestsWithInternalProblems) {
  Project p;
  auto tests = p.Tests();
  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Message = "internal";
  problem->Severity = ProblemSeverityInternal;
  tests[1]->Test->Result->Problems.push_back(problem);
  auto r = GenerateUnitTest(p.context, tests);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  EXPECT_EQ(r.UnitTestFiles[0]->Tests.size(), 1u);
}

}  // namespace
}  // namespace kelvatrix::language::golang
