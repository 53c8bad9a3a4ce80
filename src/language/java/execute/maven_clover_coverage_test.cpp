// A Maven project's own tests measured with the real Maven and OpenClover's Maven
// plugin, also when tests fail; and, with a stand-in mvn, the runs that give no
// coverage.

#include "language/java/execute/maven_clover_coverage.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::execute {
namespace {

using testing::Project;
using testing::ScopedVariable;

const std::string kFailingTest = testing::JUnitClass(false,
                                                     "\t@Test\n"
                                                     "\tpublic void barOfMinusOne() {\n"
                                                     "\t\tassertEquals(0, Foo.bar(-1));\n"
                                                     "\t}\n",
                                                     "FooFailingTest");

TEST(MavenCloverCoverage, RealMaven) {
  Project project;
  MavenCloverCoverageResult passing = MavenCloverCoverage(project.data + "/");
  ASSERT_EQ(passing.Err, nullptr) << passing.Err->Text();
  EXPECT_NE(passing.Output.find("clover.xml"), std::string::npos);
  // bar(1) runs the method, its if statement and the first return.
  EXPECT_EQ(passing.Data.CoveredLines("com/acme/Foo.java"),
            (std::map<int64_t, bool>{
                {4, true}, {5, true}, {6, true}, {8, false}, {11, false}, {12, false}, {15, false}}));

}

// A failing test still gives the coverage of the run (OpenClover's report leaves out
// what failed tests covered).
TEST(MavenCloverCoverage, RealMavenWithFailingTests) {
  Project project;
  std::string test = project.data + "/src/test/java/com/acme/FooFailingTest.java";
  ASSERT_EQ(osutils::WriteFileAtomically(test, kFailingTest, 0644), nullptr);
  MavenCloverCoverageResult failing = MavenCloverCoverage(project.data + "/");
  ASSERT_EQ(failing.Err, nullptr) << failing.Err->Text();
  EXPECT_NE(failing.Output.find("BUILD FAILURE"), std::string::npos);
  std::map<int64_t, bool> lines = failing.Data.CoveredLines("com/acme/Foo.java");
  EXPECT_TRUE(lines.at(6));
  EXPECT_FALSE(lines.at(12));
}

TEST(MavenCloverCoverage, RunsWithoutCoverage) {
  Project project;
  // A mvn that prints $FIRST for the test run and $SECOND for the report run and exits
  // with $STATUS.
  testing::StandIn mvn(project, "mvn",
                       "case \"$*\" in *clover:setup*) echo \"$FIRST\"; exit ${STATUS:-0};; esac\n"
                       "echo \"$SECOND\"");
  struct Case {
    std::string name, first, second, status, error;
  } cases[] = {
      {"build failure without tests", "[ERROR] No plugin found for prefix 'clover'", "", "1",
       "failed with exit status 1: the project's POM does not declare the OpenClover plugin "
       "org.openclover:clover-maven-plugin"},
      {"tests run, another status", "Tests run: 1, Failures: 1", "", "2", "exit status 2"},
      {"success without its line", "[INFO] nothing", "", "0", "basic check failed"},
      {"no report", "[INFO] BUILD SUCCESS", "[INFO] BUILD SUCCESS", "0", "no such file or directory"},
      {"no report after failed tests", "Tests run: 2, Failures: 1\n[INFO] BUILD FAILURE", "[INFO] BUILD SUCCESS", "1",
       "no such file or directory"},
  };
  for (const auto& c : cases) {
    ScopedVariable first("FIRST", c.first), second("SECOND", c.second), status("STATUS", c.status);
    MavenCloverCoverageResult r = MavenCloverCoverage(project.data + "/");
    ASSERT_NE(r.Err, nullptr) << c.name;
    EXPECT_NE(r.Err->Text().find(c.error), std::string::npos) << c.name << ": " << r.Err->Text();
    EXPECT_TRUE(r.Data.Blocks().empty()) << c.name;
  }
  ScopedVariable first("FIRST", "[INFO] BUILD SUCCESS"), status("STATUS", "0");
  ScopedVariable second("SECOND", "[ERROR] report failed");
  ASSERT_EQ(osutils::MakeDirectories(project.data + "/target/site/clover", 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(project.data + "/target/site/clover/clover.xml", "<coverage>", 0600), nullptr);
  MavenCloverCoverageResult broken = MavenCloverCoverage(project.data + "/");
  ASSERT_NE(broken.Err, nullptr);
  EXPECT_TRUE(ContainsError(broken.Err, ErrMalformedData) || broken.Err->Text().find("XML") != std::string::npos)
      << broken.Err->Text();
  EXPECT_EQ(broken.Output, "[INFO] BUILD SUCCESS\n[ERROR] report failed\n");
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
