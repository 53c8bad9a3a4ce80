// The semantic corpus: small Go functions of our own (integer edge cases, shifts,
// strings and runes, slices, maps, structs, methods, globals, errors) through the
// real program, real z3 and real go test. The written tests must assert what Go
// does. About a minute of solver and go time: it is the one test that runs all of
// these functions through every part at once.

#include <gtest/gtest.h>

#include "cmd/kelvatrix-demo/written_go_tests_test_support.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

TEST(GoSemanticsCorpus, WrittenTestsAssertWhatGoDoes) {
  TemporaryDirectory dir;
  const std::string project = dir / "project";
  ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-demo/testdata/gosemantics",
                                       project),
            nullptr);
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  auto run = testing::RunKelvatrix(project, dir / "home");
  ASSERT_EQ(run.Status, 0) << run.Output;
  // No crash and no script the solver refuses.
  EXPECT_EQ(run.Output.find("recovered panic"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("found errors"), std::string::npos) << run.Output;
  // A global of unknown value is reported once for the function that reads it.
  EXPECT_NE(run.Output.find("semantics.Check: unsupported read of a global variable of unknown value: "
                            "semantics/ErrNeg"),
            std::string::npos)
      << run.Output;
  // Problems Go has where the engine assumed success.
  for (const char* problem : {"semantics.Shl: negative shift amount", "semantics.Put: assignment to entry in nil map",
                              "semantics.At: index out of range"}) {
    EXPECT_NE(run.Output.find(problem), std::string::npos) << problem << "\n" << run.Output;
  }
  EXPECT_EQ(run.Output.find("semantics.At: nil dereference"), std::string::npos) << run.Output;

  const std::vector<std::string> files = {"collections_kelvatrix_test.go", "integers_kelvatrix_test.go",
                                          "shifts_kelvatrix_test.go", "strings_kelvatrix_test.go",
                                          "types_kelvatrix_test.go"};
  CaseOutcomes outcomes = testing::CheckWrittenTests(project, "semantics", files);
  EXPECT_GT(outcomes.Cases, 60u);
  EXPECT_EQ(outcomes.Passed + outcomes.FailedAsNamed, outcomes.Cases);

  // Sum and sum keep their own test functions; the function named like its package
  // gets tests.
  const std::string collections = osutils::ReadFile(project + "/src/semantics/collections_kelvatrix_test.go").Bytes;
  EXPECT_NE(collections.find("func TestKelvatrixSum(t *testing.T)"), std::string::npos) << collections;
  EXPECT_NE(collections.find("func TestKelvatrix_sum(t *testing.T)"), std::string::npos) << collections;
  const std::string types = osutils::ReadFile(project + "/src/semantics/types_kelvatrix_test.go").Bytes;
  EXPECT_NE(types.find("func TestKelvatrixTwice("), std::string::npos) << types;
  EXPECT_NE(types.find("func TestKelvatrixTruthy("), std::string::npos) << types;
  const std::string strings = osutils::ReadFile(project + "/src/semantics/strings_kelvatrix_test.go").Bytes;
  EXPECT_NE(strings.find("func TestKelvatrixRuneText("), std::string::npos) << strings;
  std::printf("semantic corpus: %zu cases, %zu pass, %zu fail with the panic their comment names\n", outcomes.Cases,
              outcomes.Passed, outcomes.FailedAsNamed);
}

// Valid Go that was refused, reported falsely or written tests for that did not
// compile, in one package beside the user's own test file (which imports testing
// under another name, as the package declares its own testing and assert).
TEST(GoValidCode, EveryFunctionGetsTestsThatCompileBesideTheUsersOwn) {
  TemporaryDirectory dir;
  const std::string project = dir / "project";
  ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-demo/testdata/govalid", project),
            nullptr);
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  auto run = testing::RunKelvatrix(project, dir / "home");
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::string written = osutils::ReadFile(project + "/src/valid/valid_kelvatrix_test.go").Bytes;
  struct Case {
    const char* function;
    const char* falseProblem;  // what the program once said instead, if it said anything
  } cases[] = {
      {"Forever", "missing return statement"},
      {"B", "not all elements have the same type"},
      {"F", nullptr},
      {"G", nullptr},
      {"L", "unreachable code"},
      {"Must", "missing return statement"},
      {"Sign", "missing return statement"},
      {"Pos", "already declared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_NE(run.Output.find("valid." + std::string(c.function) + ": computing test cases"), std::string::npos)
        << run.Output;
    EXPECT_EQ(run.Output.find("valid." + std::string(c.function) + ": computed 0 unit tests"), std::string::npos)
        << run.Output;
    EXPECT_NE(written.find("func TestKelvatrix" + std::string(c.function) + "("), std::string::npos) << written;
  }
  for (const auto& c : cases) {
    if (c.falseProblem) EXPECT_EQ(run.Output.find(c.falseProblem), std::string::npos) << c.falseProblem;
  }
  EXPECT_NE(written.find("kelvatrixAssert \"github.com/stretchr/testify/assert\""), std::string::npos) << written;
  EXPECT_NE(written.find("kelvatrixTesting \"testing\""), std::string::npos) << written;

  CaseOutcomes outcomes = testing::CheckWrittenTests(project, "valid", {"valid_kelvatrix_test.go"});
  EXPECT_EQ(outcomes.Passed + outcomes.FailedAsNamed, outcomes.Cases);
  EXPECT_GE(outcomes.FailedAsNamed, 1u);  // Must panics with "negative"
  // The user's own test still builds and passes beside the written file.
  auto own = RunShell("cd " + project + "/src/valid && " + testing::GoEnvironment(project) + " go test -run '^TestOwn$' . 2>&1");
  EXPECT_EQ(own.Status, 0) << own.Output;
}

// A file the load cannot take (a directory name with the byte 0xFF, brackets nested
// 20,000 deep) is skipped with a problem naming it; the rest of the project loads.
TEST(GoValidCode, SkippedFilesAreNamedAndTheRestLoads) {
  TemporaryDirectory dir;
  const std::string project = dir / "project";
  const std::string nested = std::string(20000, '(') + "x" + std::string(20000, ')');
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {"src/bad\xff/a.go", "package bad\n\nfunc A(x int) int { return x }\n"},
           {"src/deep/d.go", "package deep\n\nfunc D(x int) int { return " + nested + " }\n"},
           {"src/deep/e.go", "package deep\n\nfunc E(x int8) int8 { return x / 2 }\n"}}) {
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(project + "/" + path), 0750), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(project + "/" + path, text, 0644), nullptr);
  }
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  auto run = testing::RunKelvatrix(project, dir / "home");
  // Files that could not be read fail the run, after the rest was analysed.
  ASSERT_EQ(run.Status, 1) << run.Output;
  EXPECT_NE(run.Output.find("Go file name is not valid UTF-8 (and 1 more errors that block a full analysis)\n"),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("src/bad\xff/a.go: error: Go file name is not valid UTF-8: \"" + project +
                            "/src/bad\\xff/a.go\""),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("src/deep/d.go: error: Go source nested too deeply"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Found 1 Go files"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Had 2 errors that block a full analysis"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("deep.E: computed 1 unit tests"), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
