/*
 * Checks that the parser's record types print with the Go-style verbs of fmt and pretty and encode
 * as JSON, and that a Maven project survives a trip to JSON and back. The records are filled in by
 * hand, so no parser runs here.
 */
#include <gtest/gtest.h>

#include "encoding/json.h"
#include "fmt/sprintf.h"
#include "parser/go_test_result.h"
#include "parser/java_test_result.h"
#include "parser/maven_pom.h"
#include "parser/semantic_version.h"
#include "parser/xunit.h"
#include "pretty/pretty.h"

namespace kelvatrix::parser {
namespace {

TEST(ReaderRecords, PrintAndEncodeLikeOtherRecords) {
  SemanticVersion v;
  // Minor, Patch and both flags keep their defaults, so the expected texts also show that unset
  // fields are written out.
  v.Major = 11;
  v.Appendix = std::vector<uint64_t>{7};
  EXPECT_EQ(fmt::Sprintf("%v", v), "{11 0 0 [7] false false}");
  EXPECT_EQ(encoding::JSONMarshal(v).bytes,
            R"({"Major":11,"Minor":0,"Patch":0,"Appendix":[7],"IsMinorOmitted":false,"IsPatchOmitted":false})");

  JavaTestCaseResult r;
  r.Name = "testA";
  r.Status = "failed";
  r.Exception = JavaTestException{"boom", "ATest.java", "p", model::ast::location::Location{3, 0}};
  EXPECT_NE(pretty::Sprintf("%# v", r).find("parser.JavaTestException{"), std::string::npos);

  MavenPOMProject project;
  project.Dependencies.push_back({"g", "a", "1"});
  MavenPOMProject projectBack;
  ASSERT_FALSE(encoding::JSONUnmarshal(encoding::JSONMarshal(project).bytes, &projectBack));
  // The size has to be asserted before element 0 is read below.
  ASSERT_EQ(projectBack.Dependencies.size(), 1u);
  EXPECT_EQ(projectBack.Dependencies[0].Artifact, "a");

  XUnitTestSuite suite;
  suite.TestCases.push_back(XUnitTestCase{"t", "C", 0.5, {"m", "T", "o"}, {}, "", ""});
  EXPECT_NE(fmt::Sprintf("%+v", suite).find("ExecutionTimeSeconds:0.5"), std::string::npos);
  // The empty third field leaves two spaces in a row in the expected text.
  GoTestCaseResult go{"TestA", "passed", "", {}};
  EXPECT_EQ(fmt::Sprintf("%v", go), "{TestA passed  0:0}");
}

}  // namespace
}  // namespace kelvatrix::parser
