// Generated tests of a plain project run for real with OpenClover, javac and the JUnit
// launchers: coverage of the function, the one method selected, failed assertions,
// expected exceptions, the unnamed package, test errors and the time-out.

#include "language/java/execute/test_runner.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using m::location::Range;
using testing::Project;
using testing::ScopedVariable;

std::shared_ptr<m::location::Statement> S(Range r, std::vector<std::shared_ptr<m::location::Statement>> parts = {}) {
  auto s = std::make_shared<m::location::Statement>();
  s->Location = r;
  if (!parts.empty()) s->Statements = std::move(parts);
  return s;
}

// Foo.bar of the "plain" fixture: an if statement holding a return, and a return.
const Range kBar{{4, 2}, {9, 2}}, kBarIf{{5, 3}, {7, 3}}, kBarReturn{{8, 3}, {8, 16}};
std::shared_ptr<m::location::Function> BarCoverage() {
  auto f = std::make_shared<m::location::Function>();
  f->Location = kBar;
  f->Block = S({{4, 31}, {9, 2}}, {S(kBarIf, {S({{6, 4}, {6, 17}})}), S(kBarReturn)});
  return f;
}

// Foo.length: one return on line 12.
const Range kLength{{11, 2}, {13, 2}};
std::shared_ptr<m::location::Function> LengthCoverage() {
  auto f = std::make_shared<m::location::Function>();
  f->Location = kLength;
  f->Block = S({{11, 38}, {13, 2}}, {S({{12, 3}, {12, 24}})});
  return f;
}

std::string JUnit5Test(const std::string& body) {
  return "package com.acme;\n"
         "\n"
         "import static org.junit.jupiter.api.Assertions.assertEquals;\n"
         "\n"
         "import org.junit.jupiter.api.Test;\n"
         "\n"
         "public class FooKelvatrixTest {\n" + body + "}\n";
}

const std::string kBarTests = JUnit5Test(
    "\t@Test\n"
    "\tpublic void testBar() {\n"
    "\t\tassertEquals(2, Foo.bar(1));\n"
    "\t}\n"
    "\n"
    "\t@Test\n"
    "\tpublic void testBarWrong() {\n"
    "\t\tassertEquals(3, Foo.bar(1));\n"  // line 15
    "\t}\n");

std::string Thrown(const std::string& type) {
  auto named = m::MakeNode<m::TypeReference>();
  named->Name = type;
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = named;
  auto address = m::MakeNode<m::ExpressionUnary>();
  address->Operator = "&";
  address->X = literal;
  return m::MarshalNodeJSON(address.get()).bytes;
}

struct Outcome {
  std::unique_ptr<testRunner> runner;
  ExecuteTestFileResult result;
};

Outcome Execute(Project& project, const std::shared_ptr<model::AnalyzeSymbol>& symbol, const std::string& source,
            const std::vector<std::string>& methods, const std::shared_ptr<model::AnalyzeProblem>& expected = nullptr,
            const std::string& testPath = "test/com/acme/FooKelvatrixTest.java") {
  project.Configuration().Set("TestGeneration.TestsPath", std::string("test"));
  NewTestRunnerResult made = newTestRunnerForSymbol(*project.context->Workspace, symbol, project.options);
  EXPECT_EQ(made.Err, nullptr) << made.Err->Text();
  if (made.Err) return {};
  auto file = Project::TestFile(project.data + "/" + testPath, source, methods);
  ExecuteTestFileResult result = made.Runner->ExecuteTestFile(*file, expected);
  return {std::move(made.Runner), std::move(result)};
}

TEST(TestRunner, JUnit5SelectsTheMethodAndMeasuresCoverage) {
  Project project("plain");
  auto bar = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  Outcome passing = Execute(project, bar, kBarTests, {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(passing.result.Err, nullptr) << passing.result.Err->Text();
  ASSERT_TRUE(passing.result.Problems.empty()) << passing.result.Problems[0]->Text();
  ASSERT_TRUE(passing.result.Result);
  EXPECT_TRUE(passing.result.Result->Problems.empty());
  // x = 1 takes the if statement's branch, not the last return.
  EXPECT_EQ(passing.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));

  Outcome failing = Execute(project, bar, kBarTests, {"com/acme/FooKelvatrixTest//testBarWrong"});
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

TEST(TestRunner, JUnit4RunsTheClassOnce) {
  Project project("plain");
  project.writing->framework = "JUnit4";
  // A java that notes JUnitCore's arguments before running.
  std::string bin = project.root / "bin";
  ASSERT_EQ(osutils::MakeDirectories(bin, 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(
                bin + "/java",
                "#!/bin/sh\ncase \"$*\" in *JUnitCore*) printf '%s\\n' \"$@\" > \"$0.args\";; esac\nexec /usr/bin/java \"$@\"\n",
                0700),
            nullptr);
  ScopedVariable path("PATH", bin + ":" + std::getenv("PATH"));
  auto bar = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  const std::string source =
      "package com.acme;\n"
      "\n"
      "import static org.junit.Assert.assertEquals;\n"
      "\n"
      "import org.junit.Test;\n"
      "\n"
      "public class FooKelvatrixTest {\n"
      "\t@Test\n"
      "\tpublic void testBar() {\n"
      "\t\tassertEquals(0, Foo.bar(1) - Foo.bar(1));\n"
      "\t\tkelvatrix.Kelvatrix.assertTrue(Foo.bar(-1) == -2);\n"
      "\t}\n"
      "}\n";
  Outcome run = Execute(project, bar, source, {"com/acme/FooKelvatrixTest//testBar", "com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_TRUE(run.result.Result);
  EXPECT_TRUE(run.result.Result->Problems.empty());
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kBar}));
  std::string args = osutils::ReadFile(bin + "/java.args").Bytes;
  EXPECT_TRUE(args.ends_with("\n-enableassertions\norg.junit.runner.JUnitCore\ncom.acme.FooKelvatrixTest\n")) << args;
  EXPECT_NE(args.find("/Kelvatrix.jar:"), std::string::npos) << args;

  // A class the launcher cannot find is a test error.
  Outcome unknown = Execute(project, bar, source, {"com/acme/NopeKelvatrixTest//testBar"});
  ASSERT_EQ(unknown.result.Err, nullptr) << unknown.result.Err->Text();
  EXPECT_FALSE(unknown.result.Result);
  ASSERT_EQ(unknown.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(unknown.result.Problems[0], ErrInternalUnitTestExecutionFailure))
      << unknown.result.Problems[0]->Text();
}

TEST(TestRunner, ExpectedException) {
  Project project("plain");
  auto length = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//length", 11, 13, LengthCoverage());
  const std::string source = JUnit5Test(
      "\t@Test\n"
      "\tpublic void testLength() {\n"
      "\t\tFoo.length(null);\n"
      "\t}\n");
  auto expected = std::make_shared<model::AnalyzeProblem>();
  expected->Message = Thrown("java/lang/NullPointerException");
  expected->Location = {{"", 12, 0}, {"", 12, 0}};
  Outcome run = Execute(project, length, source, {"com/acme/FooKelvatrixTest//testLength"}, expected);
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Result);
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  EXPECT_EQ(run.result.Result->Problems[0], expected);
  EXPECT_EQ(expected->File, "Foo.java");
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kLength}));

  // Expected elsewhere, the exception is a new problem at its own line.
  auto elsewhere = std::make_shared<model::AnalyzeProblem>(*expected);
  elsewhere->Location = {{"", 30, 0}, {"", 30, 0}};
  run = Execute(project, length, source, {"com/acme/FooKelvatrixTest//testLength"}, elsewhere);
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  EXPECT_NE(run.result.Result->Problems[0], elsewhere);
  EXPECT_EQ(run.result.Result->Problems[0]->Location.Start.Line, 12);
}

TEST(TestRunner, UnnamedPackageAndEmptyFunction) {
  Project project("plain");
  project.Configuration().Set("TestGeneration.TestsPath", std::string("test"));
  auto id = std::make_shared<m::location::Function>();
  id->Location = {{2, 2}, {4, 2}};
  id->Block = S({{2, 29}, {4, 2}}, {S({{3, 3}, {3, 12}})});
  auto plain = project.Symbol("src/Plain.java", "", "Plain//id", 2, 4, id);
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
  Outcome run = Execute(project, plain, source, {"PlainKelvatrixTest//testId"}, nullptr, "test/PlainKelvatrixTest.java");
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_TRUE(run.result.Result->Problems.empty()) << run.result.Result->Problems[0]->Text();
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{id->Location}));

  // A function without statements counts as covered when it was entered.
  auto nothing = std::make_shared<m::location::Function>();
  nothing->Location = {{15, 2}, {16, 2}};
  nothing->Block = S({{15, 31}, {16, 2}});
  auto empty = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//nothing", 15, 16, nothing,
                              m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{}));
  run = Execute(project, empty, JUnit5Test("\t@Test\n\tpublic void testNothing() {\n\t\tFoo.nothing();\n\t}\n"),
                {"com/acme/FooKelvatrixTest//testNothing"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  EXPECT_TRUE(run.result.Result->Problems.empty());
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{nothing->Location}));
}

TEST(TestRunner, ShortenedLimitTimesOut) {
  Project project("plain");
  project.options.UnitTestTimeout = std::chrono::seconds(1);
  auto bar = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  const std::string source = JUnit5Test(
      "\t@Test\n"
      "\tpublic void testBar() throws Exception {\n"
      "\t\tThread.sleep(60000);\n"
      "\t}\n");
  Outcome run = Execute(project, bar, source, {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_NE(run.result.Err, nullptr);
  EXPECT_TRUE(ContainsError(run.result.Err, ErrUnitTestTimedOut)) << run.result.Err->Text();
}

TEST(TestRunner, CompileProblemsComeWithoutResult) {
  Project project("plain");
  auto bar = project.Symbol("src/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  Outcome run = Execute(project, bar, JUnit5Test("\t@Test\n\tpublic void testBar() {\n\t\tFoo.missing();\n\t}\n"),
                    {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  EXPECT_FALSE(run.result.Result);
  ASSERT_EQ(run.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(run.result.Problems[0], ErrInternalUnitTestCompilationFailure));
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
