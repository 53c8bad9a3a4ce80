// Analysed tests executed one by one: each test's file generated, run for real and
// measured, the last recorded problem as the expectation, and the failures that end the
// call.

#include "language/java/execute/unit_test_execution.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using testing::BarCoverage;
using testing::Project;

// The test class that the fake writer hands out. Its single test calls `Foo.bar` with -1 and
// asserts -2, so it passes when run.
const std::string kSource = testing::JUnitClass(true,
                                                "\t@Test\n"
                                                "\tpublic void testBar() {\n"
                                                "\t\tassertEquals(-2, Foo.bar(-1));\n"
                                                "\t}\n");

// Builds an analysed test around `symbol`, with `recorded` as the problems of its stored result.
// Without the second argument the result exists but holds no problem, so the run gets no
// expectation.
std::shared_ptr<model::AnalyzeTest> TestOf(const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                           std::vector<std::shared_ptr<model::AnalyzeProblem>> recorded = {}) {
  auto test = std::make_shared<model::AnalyzeTest>();
  // Copies the symbol's part into the test; `Test` is filled separately below.
  static_cast<model::AnalyzeSymbol&>(*test) = *symbol;
  test->Test = std::make_shared<model::ProjectTest>();
  test->Test->Symbol = symbol->Symbol;
  test->Test->Result = std::make_shared<model::ProjectTestResult>();
  test->Test->Result->Problems = std::move(recorded);
  return test;
}

TEST(ExecuteUnitTest, RunsEachTestFromItsGeneratedFile) {
  Project project;
  project.Configuration().Set("TestGeneration.TestsPath", std::string("test"));
  auto bar = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  int generated = 0;
  // Stands in for the writer and checks that tests arrive singly: two tests must give two calls
  // with a list of one.
  project.writing->generate = [&](const model::AnalyzeContext& context, const AnalyzeTests& tests) {
    ++generated;
    EXPECT_EQ(tests.size(), 1u);
    // The path starts at the `DataPath` of the context that was passed in, so the file lands in
    // the project the writer was given.
    auto file = Project::TestFile(context.Workspace->Project->DataPath + "test/com/acme/FooKelvatrixTest.java", kSource,
                                  {"com/acme/FooKelvatrixTest//testBar"});
    // The writer's problem comes with a null error, so it must not stop the run but show up in the
    // entry.
    return GenerateUnitTestResult{{file}, {NewError("a writer's problem")}, nullptr};
  };
  // A problem recorded before the last one is no expectation.
  auto earlier = std::make_shared<model::AnalyzeProblem>();
  earlier->Message = "divide by zero";
  // The second problem is a copy of `earlier`, not the same pointer, so changing its message on
  // the next line leaves the first as it was.
  AnalyzeTests tests{TestOf(bar), TestOf(bar, {earlier, std::make_shared<model::AnalyzeProblem>(*earlier)})};
  tests[1]->Test->Result->Problems.back()->Message = "overflow of addition";

  ExecuteUnitTestResult r = ExecuteUnitTest(*project.context, tests, project.options);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(generated, 2);
  ASSERT_EQ(r.UnitTestResults.size(), 2u);
  for (const auto& result : r.UnitTestResults) {
    // Exactly one problem, the writer's, shows that the run added none of its own.
    ASSERT_EQ(result->Problems.size(), 1u);
    EXPECT_EQ(result->Problems[0]->Text(), "a writer's problem");
    ASSERT_TRUE(result->Result && result->Result->TestResult);
    EXPECT_EQ(result->Result->Symbol, bar->Symbol);
    EXPECT_TRUE(result->Result->TestResult->Problems.empty());
    // x = -1 passes over the if statement to the last return.
    EXPECT_EQ(result->Result->TestResult->CodeCoverage, (std::vector<m::location::Range>{testing::kBarReturn}));
  }
  // The build directory must be empty again once the call has returned.
  EXPECT_TRUE(osutils::ReadDirectory(project.BuildPath()).Entries.empty());
}

// Three calls share one project: a writer without a file, a writer that panics, and a context
// without a project.
TEST(ExecuteUnitTest, Failures) {
  Project project;
  auto bar = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  project.writing->generate = [](const model::AnalyzeContext&, const AnalyzeTests&) {
    // A default result has no error and no files, so the count check (0 instead of 1) has to
    // report it.
    return GenerateUnitTestResult{};
  };
  ExecuteUnitTestResult r = ExecuteUnitTest(*project.context, {TestOf(bar)}, project.options);
  EXPECT_TRUE(ContainsError(r.Err, ErrTestGenerationUnexpectedNumberOfTestFiles)) << (r.Err ? r.Err->Text() : "");
  EXPECT_TRUE(r.UnitTestResults.empty());

  project.writing->generate = [](const model::AnalyzeContext&, const AnalyzeTests&) -> GenerateUnitTestResult {
    // The panic leaves the writer as an exception and must come back as an error of the call.
    throw Panic(reflect::Any(std::string("writer crashed")));
  };
  r = ExecuteUnitTest(*project.context, {TestOf(bar)}, project.options);
  EXPECT_TRUE(ContainsError(r.Err, ErrRecoverPanic)) << (r.Err ? r.Err->Text() : "");

  // The panicking writer is still installed, so a result without an error also shows that the
  // writer was not reached.
  model::AnalyzeContext empty;
  r = ExecuteUnitTest(empty, {TestOf(bar)}, project.options);
  EXPECT_FALSE(r.Err || !r.UnitTestResults.empty());
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
