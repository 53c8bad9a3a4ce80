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
using namespace testing;

// Lies below the tests path that Use configures; the two have to agree.
const std::string kTest = "src/test/java/com/acme/FooKelvatrixTest.java";
// Foo.bar(1) returns 2, so this assertion fails on every run. The line number in the remark counts
// from the top of the class that JUnitClass builds around it.
const std::string kFailing =
    "\t@Test\n"
    "\tpublic void testBar() {\n"
    "\t\tassertEquals(3, Foo.bar(1));\n"  // line 10
    "\t}\n";

// The fixture project with the build file `file`.
class BuildToolProject : public ::testing::Test {
 protected:
  // Must be called before Execute, as the runner reads both settings when it is created.
  void Use(const std::string& file) {
    project.Configuration().Set("Code.ConfigurationPath", file);
    project.Configuration().Set("TestGeneration.TestsPath", std::string("src/test/java"));
  }
  std::shared_ptr<model::AnalyzeSymbol> Bar() {
    return project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9, BarCoverage());
  }
  // Shared by the Maven and the Gradle test. A failed assertion in the generated test must appear
  // as one problem inside the result, with the outer list empty. The ASSERT lines leave only this
  // helper, and their messages are evaluated only on failure, so a null Err is not dereferenced.
  void ExpectFailureAtLine10(const Outcome& run, const std::string& message) {
    ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
    ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
    ASSERT_TRUE(run.result.Result);
    ASSERT_EQ(run.result.Result->Problems.size(), 1u);
    const auto& observed = run.result.Result->Problems[0];
    EXPECT_TRUE(ContainsError(observed->Err, ErrUnitTestFailed));
    EXPECT_NE(observed->Text().find(message), std::string::npos) << observed->Text();
    EXPECT_EQ(observed->File, "FooKelvatrixTest.java");
    EXPECT_EQ(observed->Location.Start.Line, 10);
    // Coverage is still measured for a failing test, and an argument of 1 reaches only the if
    // statement.
    EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{kBarIf}));
  }
  Project project;
};

// The message has JUnit 5's spacing, "expected: <3>"; JUnit 4 writes it without the space.
TEST_F(BuildToolProject, MavenFailureReadFromSurefiresReport) {
  Use("pom.xml");
  Outcome run = Execute(project, Bar(), kTest, JUnitClass(true, kFailing), {"com/acme/FooKelvatrixTest//testBar"});
  ExpectFailureAtLine10(run, "expected: <3> but was: <2>");
}

TEST_F(BuildToolProject, MavenNamesEveryMethod) {
  Use("pom.xml");
  // Passes everything on to the real Maven and records the arguments of each call.
  StandIn mvn(project, "mvn", "exec /usr/bin/mvn \"$@\"");
  // Both methods pass, so the problem expected below can come only from their number.
  const std::string methods =
      "\t@Test\n\tpublic void testBar() {\n\t\tassertEquals(2, Foo.bar(1));\n\t}\n"
      "\t@Test\n\tpublic void testBarToo() {\n\t\tassertEquals(2, Foo.bar(1));\n\t}\n";
  Outcome run = Execute(project, Bar(), kTest, JUnitClass(true, methods),
                        {"com/acme/FooKelvatrixTest//testBar", "com/acme/FooKelvatrixTest//testBarToo"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  // One argument per line, with an empty line closing each call. The first call compiles and the
  // second runs the tests, with both methods joined by a comma in one -Dtest.
  EXPECT_EQ(mvn.Arguments(),
            "--errors\n-Dcheckstyle.skip=true\n-Dspring-javaformat.skip=true\ncompile\ntest-compile\n\n"
            "--errors\n-Dcheckstyle.skip=true\n-Dspring-javaformat.skip=true\n"
            "-Dtest=com.acme.FooKelvatrixTest#testBar,com.acme.FooKelvatrixTest#testBarToo\ntest\n\n");
  // Both ran, and a run is judged only for one test.
  ASSERT_EQ(run.result.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(run.result.Problems[0], parser::ErrMultipleTestCaseRuns)) << run.result.Problems[0]->Text();
}

// The Gradle file's repository is the build's JAR groups.
class GradleProject : public BuildToolProject {
 protected:
  void SetUp() override {
    std::string jars = UseTestJARDirectory();
    std::string file = project.data + "/build.gradle";
    std::string text = osutils::ReadFile(file).Bytes;
    // The 6 is the length of the "@JARS@" marker. It is replaced by two quoted directories, and a
    // fixture without the marker would make replace throw std::out_of_range.
    text.replace(text.find("@JARS@"), 6, "'" + jars + "/common', '" + jars + "/junit4'");
    ASSERT_EQ(osutils::WriteFileAtomically(file, text, 0644), nullptr);
    Use("build.gradle");
  }
};

// Gradle 4 has no JUnit platform: the fixture's useJUnitPlatform() must go.
TEST_F(GradleProject, JUnit4OnTheRealGradle) {
  project.writing->framework = "JUnit4";
  Outcome run = Execute(project, Bar(), kTest, JUnitClass(false, kFailing), {"com/acme/FooKelvatrixTest//testBar"});
  // JUnit 4's wording has no spaces after the colons, unlike the Maven case above.
  ExpectFailureAtLine10(run, "expected:<3> but was:<2>");
}

// A Gradle that compiles nothing and reports one passing test.
TEST_F(GradleProject, JUnit5OnTheWrittenBuildFile) {
  // One suite with one passing case, which is the smallest report the runner can judge.
  const std::string report =
      "<testsuite name=\"com.acme.FooKelvatrixTest\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"0\">"
      "<testcase name=\"testNothing()\" classname=\"com.acme.FooKelvatrixTest\" time=\"0.01\"/></testsuite>";
  // The script keeps a copy of the build file beside itself for the checks below, then puts the
  // report where the Gradle results are read from. It runs for both calls, testClasses and test.
  StandIn gradle(project, "gradle",
                 "cp build.gradle \"$0.build\"\n"
                 "mkdir -p build/test-results/test\n"
                 "echo '" + report + "' > build/test-results/test/TEST-com.acme.FooKelvatrixTest.xml");
  // Only a location and no block: the function has no statements that could be measured.
  auto nothing = std::make_shared<m::location::Function>();
  nothing->Location = {{15, 2}, {16, 2}};
  auto empty = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//nothing", 15, 16, nothing,
                              m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{}));
  Outcome run = Execute(project, empty, kTest,
                        JUnitClass(true, "\t@Test\n\tpublic void testNothing() {\n\t\tFoo.nothing();\n\t}\n"),
                        {"com/acme/FooKelvatrixTest//testNothing"});
  ASSERT_EQ(run.result.Err, nullptr) << run.result.Err->Text();
  ASSERT_TRUE(run.result.Problems.empty()) << run.result.Problems[0]->Text();
  EXPECT_TRUE(run.result.Result->Problems.empty());
  // Nothing was recorded: the run counts for the whole function.
  EXPECT_EQ(run.result.Result->CodeCoverage, (std::vector<Range>{empty->Symbol->Function->Range()}));
  // Compilation comes first, then the test run with one "--tests" filter in dotted form.
  EXPECT_EQ(gradle.Arguments(), "testClasses\n\ntest\n--tests\ncom.acme.FooKelvatrixTest.testNothing\n\n");
  std::string written = osutils::ReadFile(gradle.Path("gradle.build")).Bytes;
  EXPECT_NE(written.find("dependencies {\n"
                         "testImplementation 'org.junit.jupiter:junit-jupiter:5.10.5'\n"
                         "testImplementation('org.apache.commons:commons-lang3:3.14.0')\n"
                         "implementation('org.openclover:clover:4.5.2')\n"),
            std::string::npos)
      << written;
  // The call is written in even though the fixture already has one, so it appears twice.
  EXPECT_NE(written.find("test {\nuseJUnitPlatform()\n    useJUnitPlatform()\n}"), std::string::npos) << written;
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
