// Generated tests of Maven and Gradle projects compiled and run through the build
// tools: the real Maven with surefire's reports, the real Gradle 4 for JUnit 4, and a
// stand-in Gradle for JUnit 5, which Gradle 4 cannot run.

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "language/java/execute/test_runner.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "parser/java_test_result.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using m::location::Range;
using testing::Project;
using testing::ScopedVariable;

// Foo.bar of the fixtures: an if statement holding a return, and a return.
const Range kBarIf{{5, 3}, {7, 3}};
std::shared_ptr<m::location::Function> BarCoverage() {
  auto statement = [](Range r) {
    auto s = std::make_shared<m::location::Statement>();
    s->Location = r;
    return s;
  };
  auto f = std::make_shared<m::location::Function>();
  f->Location = {{4, 2}, {9, 2}};
  auto condition = statement(kBarIf);
  condition->Statements = std::vector{statement({{6, 4}, {6, 17}})};
  f->Block = statement({{4, 31}, {9, 2}});
  f->Block->Statements = std::vector{condition, statement({{8, 3}, {8, 16}})};
  return f;
}

// A script standing in for `tool` first on PATH that notes its arguments (one per
// line, runs apart by a blank line) in "<tool>.args" and then runs `then`.
std::string StandIn(Project& project, const std::string& tool, const std::string& then) {
  std::string bin = project.root / "bin";
  EXPECT_EQ(osutils::MakeDirectories(bin, 0700), nullptr);
  EXPECT_EQ(osutils::WriteFileAtomically(bin + "/" + tool,
                                         "#!/bin/sh\nprintf '%s\\n' \"$@\" '' >> \"$0.args\"\n" + then + "\n", 0700),
            nullptr);
  return bin;
}

struct Outcome {
  std::unique_ptr<testRunner> runner;
  ExecuteTestFileResult result;
};

Outcome Execute(Project& project, const std::shared_ptr<model::AnalyzeSymbol>& symbol, const std::string& testPath,
                const std::string& source, const std::vector<std::string>& methods) {
  NewTestRunnerResult made = newTestRunnerForSymbol(*project.context->Workspace, symbol, project.options);
  EXPECT_EQ(made.Err, nullptr) << made.Err->Text();
  if (made.Err) return {};
  auto file = Project::TestFile(project.data + "/" + testPath, source, methods);
  ExecuteTestFileResult result = made.Runner->ExecuteTestFile(*file, nullptr);
  return {std::move(made.Runner), std::move(result)};
}

std::string JUnitTest(bool five, const std::string& methods) {
  std::string junit = five ? "org.junit.jupiter.api" : "org.junit";
  return "package com.acme;\n"
         "\n"
         "import static " + junit + (five ? ".Assertions" : ".Assert") + ".assertEquals;\n"
         "\n"
         "import " + junit + ".Test;\n"
         "\n"
         "public class FooKelvatrixTest {\n" + methods + "}\n";
}

const std::string kFailing =
    "\t@Test\n"
    "\tpublic void testBar() {\n"
    "\t\tassertEquals(3, Foo.bar(1));\n"  // line 10
    "\t}\n";

class MavenProject : public ::testing::Test {
 protected:
  void SetUp() override {
    project.Configuration().Set("Code.ConfigurationPath", std::string("pom.xml"));
    project.Configuration().Set("TestGeneration.TestsPath", std::string("src/test/java"));
  }
  std::shared_ptr<model::AnalyzeSymbol> Bar() {
    return project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  }
  Project project{"maven"};
};

TEST_F(MavenProject, FailureReadFromSurefiresReport) {
  Outcome run = Execute(project, Bar(), "src/test/java/com/acme/FooKelvatrixTest.java", JUnitTest(true, kFailing),
                        {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_TRUE(run.result.Result);
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  const auto& observed = run.result.Result->Problems[0];
  EXPECT_TRUE(ContainsError(observed->Err, ErrUnitTestFailed));
  EXPECT_NE(observed->Text().find("expected: <3> but was: <2>"), std::string::npos) << observed->Text();
  EXPECT_EQ(observed->File, "FooKelvatrixTest.java");
  EXPECT_EQ(observed->Location.Start.Line, 10);
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));
}

TEST_F(MavenProject, NamesEveryMethod) {
  std::string bin = StandIn(project, "mvn", "exec /usr/bin/mvn \"$@\"");
  ScopedVariable path("PATH", bin + ":" + std::getenv("PATH"));
  const std::string methods =
      "\t@Test\n\tpublic void testBar() {\n\t\tassertEquals(2, Foo.bar(1));\n\t}\n"
      "\t@Test\n\tpublic void testBarToo() {\n\t\tassertEquals(2, Foo.bar(1));\n\t}\n";
  Outcome run = Execute(project, Bar(), "src/test/java/com/acme/FooKelvatrixTest.java", JUnitTest(true, methods),
                        {"com/acme/FooKelvatrixTest//testBar", "com/acme/FooKelvatrixTest//testBarToo"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  std::string args = osutils::ReadFile(bin + "/mvn.args").Bytes;
  EXPECT_NE(args.find("\n\n--errors\n-Dcheckstyle.skip=true\n-Dspring-javaformat.skip=true\n"
                      "-Dtest=com.acme.FooKelvatrixTest#testBar,com.acme.FooKelvatrixTest#testBarToo\ntest\n\n"),
            std::string::npos)
      << args;
  EXPECT_TRUE(args.starts_with("--errors\n-Dcheckstyle.skip=true\n-Dspring-javaformat.skip=true\ncompile\ntest-compile\n"))
      << args;
  // Both ran, and a run is judged only for one test.
  ASSERT_EQ(run.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(run.result.Problems[0], parser::ErrMultipleTestCaseRuns)) << run.result.Problems[0]->Text();
}

class GradleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string jars = testing::UseTestJARDirectory();
    std::string file = project.data + "/build.gradle";
    std::string text = osutils::ReadFile(file).Bytes;
    text.replace(text.find("@JARS@"), 6, "'" + jars + "/common', '" + jars + "/junit4'");
    ASSERT_EQ(osutils::WriteFileAtomically(file, text, 0644), nullptr);
    project.Configuration().Set("Code.ConfigurationPath", std::string("build.gradle"));
    project.Configuration().Set("TestGeneration.TestsPath", std::string("src/test/java"));
  }
  Project project{"gradle"};
};

// Gradle 4 has no JUnit platform: the fixture's useJUnitPlatform() must go.
TEST_F(GradleProject, JUnit4OnTheRealGradle) {
  project.writing->framework = "JUnit4";
  auto bar = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  Outcome run = Execute(project, bar, "src/test/java/com/acme/FooKelvatrixTest.java", JUnitTest(false, kFailing),
                        {"com/acme/FooKelvatrixTest//testBar"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  ASSERT_EQ(run.result.Result->Problems.size(), 1u);
  const auto& observed = run.result.Result->Problems[0];
  EXPECT_NE(observed->Text().find("expected:<3> but was:<2>"), std::string::npos) << observed->Text();
  EXPECT_EQ(observed->Location.Start.Line, 10);
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));
}

// A Gradle that compiles nothing and reports one passing test.
TEST_F(GradleProject, JUnit5OnTheWrittenBuildFile) {
  const std::string report =
      "<testsuite name=\"com.acme.FooKelvatrixTest\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"0\">"
      "<testcase name=\"testNothing()\" classname=\"com.acme.FooKelvatrixTest\" time=\"0.01\"/></testsuite>";
  std::string bin = StandIn(project, "gradle",
                            "cp build.gradle \"$0.build\"\n"
                            "mkdir -p build/test-results/test\n"
                            "echo '" + report + "' > build/test-results/test/TEST-com.acme.FooKelvatrixTest.xml");
  ScopedVariable path("PATH", bin + ":" + std::getenv("PATH"));
  auto nothing = std::make_shared<m::location::Function>();
  nothing->Location = {{15, 2}, {16, 2}};
  auto empty = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//nothing", 15, 16, nothing,
                              m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{}));
  Outcome run = Execute(project, empty, "src/test/java/com/acme/FooKelvatrixTest.java",
                        JUnitTest(true, "\t@Test\n\tpublic void testNothing() {\n\t\tFoo.nothing();\n\t}\n"),
                        {"com/acme/FooKelvatrixTest//testNothing"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  EXPECT_TRUE(run.result.Result->Problems.empty());
  // Nothing was recorded: the run counts for the whole function.
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{empty->Symbol->Function->Range()}));
  EXPECT_EQ(osutils::ReadFile(bin + "/gradle.args").Bytes,
            "testClasses\n\ntest\n--tests\ncom.acme.FooKelvatrixTest.testNothing\n\n");
  std::string written = osutils::ReadFile(bin + "/gradle.build").Bytes;
  EXPECT_NE(written.find("dependencies {\n"
                         "testImplementation 'org.junit.jupiter:junit-jupiter:5.10.5'\n"
                         "testImplementation('org.apache.commons:commons-lang3:3.14.0')\n"
                         "implementation('org.openclover:clover:4.5.2')\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("test {\nuseJUnitPlatform()\n    useJUnitPlatform()\n}"), std::string::npos) << written;
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
