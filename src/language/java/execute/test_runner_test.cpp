// Generated tests of a plain project run for real with OpenClover, javac and the JUnit
// launchers: coverage of the function, the one method selected, failed assertions,
// expected exceptions, the unnamed package, test errors and the time-out.

#include "language/java/execute/test_runner.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using m::location::Range;
using namespace testing;

// The analysed source. The line numbers used in these tests refer to this fixture, so editing it
// means adjusting them.
const std::string kFoo = "src/main/java/com/acme/Foo.java";
const std::string kTest = "test/com/acme/FooKelvatrixTest.java";

// Foo.length: one return on line 12.
const Range kLength{{11, 2}, {13, 2}};
std::shared_ptr<m::location::Function> LengthCoverage() {
  auto f = std::make_shared<m::location::Function>();
  f->Location = kLength;
  f->Block = CoverageStatement({{11, 38}, {13, 2}}, {CoverageStatement({{12, 3}, {12, 24}})});
  return f;
}

// No build file is configured here, so tests are compiled and started directly through the JUnit
// launchers. The tests path matches the directory of kTest.
class PlainProject : public ::testing::Test {
 protected:
  void SetUp() override { project.Configuration().Set("TestGeneration.TestsPath", std::string("test")); }
  std::shared_ptr<model::AnalyzeSymbol> Bar() {
    return project.Symbol(kFoo, "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  }
  Project project;
};

// One class holds a passing and a failing method. Running the whole class instead of the selected
// method would spoil both halves of this test.
TEST_F(PlainProject, JUnit5SelectsTheMethodAndMeasuresCoverage) {
  const std::string source = JUnitClass(true,
                                        "\t@Test\n"
                                        "\tpublic void testBar() {\n"
                                        "\t\tassertEquals(2, Foo.bar(1));\n"
                                        "\t}\n"
                                        "\n"
                                        "\t@Test\n"
                                        "\tpublic void testBarWrong() {\n"
                                        "\t\tassertEquals(3, Foo.bar(1));\n"  // line 15
                                        "\t}\n");
  Outcome passing = Execute(project, Bar(), kTest, source, {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(passing.result.Err, nullptr) << passing.result.Err->Text();
  ASSERT_TRUE(passing.result.Problems.empty()) << passing.result.Problems[0]->Text();
  ASSERT_TRUE(passing.result.Result);
  EXPECT_TRUE(passing.result.Result->Problems.empty());
  // x = 1 takes the if statement's branch, not the last return.
  EXPECT_EQ(passing.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));

  // The same source again with the other method selected: only the choice of name turns the
  // outcome around.
  Outcome failing = Execute(project, Bar(), kTest, source, {"com/acme/FooKelvatrixTest//testBarWrong"});
  // A failed assertion is a valid outcome of a run, so Err stays null and the failure is found
  // inside the result.
  ASSERT_EQ(failing.result.Err, nullptr) << failing.result.Err->Text();
  ASSERT_TRUE(failing.result.Result);
  ASSERT_EQ(failing.result.Result->Problems.size(), 1u);
  const auto& observed = failing.result.Result->Problems[0];
  EXPECT_TRUE(ContainsError(observed->Err, ErrUnitTestFailed));
  EXPECT_NE(observed->Text().find("expected: <3> but was: <2>"), std::string::npos) << observed->Text();
  EXPECT_EQ(observed->File, "FooKelvatrixTest.java");
  EXPECT_EQ(observed->Location.Start.Line, 15);
  EXPECT_EQ(failing.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));
}

TEST_F(PlainProject, JUnit4RunsTheClassOnce) {
  project.writing->framework = "JUnit4";
  // Records the arguments and hands over to the real java, so the run itself is genuine.
  StandIn java(project, "java", "exec /usr/bin/java \"$@\"");
  // Calls with 1 and -1 take both ways through Foo.bar, so the whole function is expected as
  // covered. The second assertion uses the support archive's class, which therefore has to be on
  // the class path.
  const std::string source = JUnitClass(false,
                                        "\t@Test\n"
                                        "\tpublic void testBar() {\n"
                                        "\t\tassertEquals(0, Foo.bar(1) - Foo.bar(1));\n"
                                        "\t\tkelvatrix.Kelvatrix.assertTrue(Foo.bar(-1) == -2);\n"
                                        "\t}\n");
  // The same method is named twice on purpose, to show that the class still reaches JUnitCore
  // once.
  Outcome run = Execute(project, Bar(), kTest, source,
                        {"com/acme/FooKelvatrixTest//testBar", "com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_TRUE(run.result.Result);
  EXPECT_TRUE(run.result.Result->Problems.empty());
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kBar}));
  std::string args = java.Arguments();
  // The empty line ends the recorded call, so this match proves that the class name was its last
  // argument and was not repeated.
  EXPECT_NE(args.find("\n-enableassertions\norg.junit.runner.JUnitCore\ncom.acme.FooKelvatrixTest\n\n"),
            std::string::npos)
      << args;
  EXPECT_NE(args.find("/Kelvatrix.jar:"), std::string::npos) << args;

  // A class the launcher cannot find is a test error.
  Outcome unknown = Execute(project, Bar(), kTest, source, {"com/acme/NopeKelvatrixTest//testBar"});
  ASSERT_EQ(unknown.result.Err, nullptr) << unknown.result.Err->Text();
  EXPECT_FALSE(unknown.result.Result);
  ASSERT_EQ(unknown.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(unknown.result.Problems[0], ErrInternalUnitTestExecutionFailure))
      << unknown.result.Problems[0]->Text();
}

TEST_F(PlainProject, ExpectedException) {
  auto length = project.Symbol(kFoo, "com/acme", "com/acme/Foo//length", 11, 13, LengthCoverage());
  const std::string source = JUnitClass(true, "\t@Test\n\tpublic void testLength() {\n\t\tFoo.length(null);\n\t}\n");
  auto expected = std::make_shared<model::AnalyzeProblem>();
  expected->Message = Thrown("java/lang/NullPointerException");
  // The file is left empty here; the run fills it in, as the check for "Foo.java" below shows.
  expected->Location = {{"", 12, 0}, {"", 12, 0}};
  Outcome run = Execute(project, length, kTest, source, {"com/acme/FooKelvatrixTest//testLength"}, expected);
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Result);
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  // Compares pointers: a matching exception gives back the expected problem object itself, so the
  // caller's object is the one updated.
  EXPECT_EQ(run.result.Result->Problems[0], expected);
  EXPECT_EQ(expected->File, "Foo.java");
  // The return statement counts as covered although it threw, because it was entered.
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kLength}));

  // Expected elsewhere, the exception is a new problem at its own line.
  auto elsewhere = std::make_shared<model::AnalyzeProblem>(*expected);
  elsewhere->Location = {{"", 30, 0}, {"", 30, 0}};
  run = Execute(project, length, kTest, source, {"com/acme/FooKelvatrixTest//testLength"}, elsewhere);
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  EXPECT_NE(run.result.Result->Problems[0], elsewhere);
  EXPECT_EQ(run.result.Result->Problems[0]->Location.Start.Line, 12);
}

// With an empty package the directory of Plain.java is the source root, and the instrumented file
// has no package directories above it.
TEST_F(PlainProject, UnnamedPackageAndEmptyFunction) {
  auto id = std::make_shared<m::location::Function>();
  id->Location = {{2, 2}, {4, 2}};
  id->Block = CoverageStatement({{2, 29}, {4, 2}}, {CoverageStatement({{3, 3}, {3, 12}})});
  auto plain = project.Symbol("src/main/java/Plain.java", "", "Plain//id", 2, 4, id);
  // Spelled out in full because this class has another name and must not have a package line.
  const std::string source =
      "import static org.junit.jupiter.api.Assertions.assertEquals;\n"
      "\n"
      "import org.junit.jupiter.api.Test;\n"
      "\n"
      "public class PlainKelvatrixTest {\n"
      "\t@Test\n"
      "\tpublic void testId() {\n"
      "\t\tassertEquals(1, Plain.id(1));\n"
      "\t}\n"
      "}\n";
  // Without a package the name is just class and method, "PlainKelvatrixTest.testId" once
  // converted.
  Outcome run = Execute(project, plain, "test/PlainKelvatrixTest.java", source, {"PlainKelvatrixTest//testId"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_TRUE(run.result.Result->Problems.empty()) << run.result.Result->Problems[0]->Text();
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{id->Location}));

  // A function without statements counts as covered when it was entered.
  auto nothing = std::make_shared<m::location::Function>();
  nothing->Location = {{15, 2}, {16, 2}};
  // A block with no statements inside. The Gradle test leaves out the block altogether, so the two
  // cover different inputs for an empty function.
  nothing->Block = CoverageStatement({{15, 31}, {16, 2}});
  // The empty statement block gives the symbol's function a body without statements.
  auto empty = project.Symbol(kFoo, "com/acme", "com/acme/Foo//nothing", 15, 16, nothing,
                              m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{}));
  run = Execute(project, empty, kTest,
                JUnitClass(true, "\t@Test\n\tpublic void testNothing() {\n\t\tFoo.nothing();\n\t}\n"),
                {"com/acme/FooKelvatrixTest//testNothing"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  EXPECT_TRUE(run.result.Result->Problems.empty());
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{nothing->Location}));
}

TEST_F(PlainProject, ShortenedLimitTimesOut) {
  // Shortens the limit for the test process to 2 seconds, the configured second plus the one the
  // runner adds.
  project.options.UnitTestTimeout = std::chrono::seconds(1);
  // Sleeping for 60 seconds is far beyond the limit, so a slow machine cannot let the test finish
  // in time. The throws clause is needed because Thread.sleep declares a checked exception.
  const std::string sleeping = "\t@Test\n\tpublic void testBar() throws Exception {\n\t\tThread.sleep(60000);\n\t}\n";
  Outcome run = Execute(project, Bar(), kTest, JUnitClass(true, sleeping), {"com/acme/FooKelvatrixTest//testBar"});
  // A time-out is an error of the run and not a problem of the test, so it is found in Err.
  ASSERT_NE(run.result.Err, nullptr);
  EXPECT_TRUE(ContainsError(run.result.Err, ErrUnitTestTimedOut)) << run.result.Err->Text();
}

// Foo has no method called missing, so the compiler rejects the test and no launcher is started.
TEST_F(PlainProject, CompileProblemsComeWithoutResult) {
  Outcome run = Execute(project, Bar(), kTest,
                        JUnitClass(true, "\t@Test\n\tpublic void testBar() {\n\t\tFoo.missing();\n\t}\n"),
                        {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  // Without a run there is no coverage, hence no result; the one compiler problem is in the outer
  // list.
  EXPECT_FALSE(run.result.Result);
  ASSERT_EQ(run.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(run.result.Problems[0], ErrInternalUnitTestCompilationFailure));
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
