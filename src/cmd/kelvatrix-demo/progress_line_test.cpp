// The line that a long exploration is still going on, through the program itself: it
// names the function, its number of the run's total and the time so far. It comes every
// 12 s; the test shortens the period so that an exploration of a second or two shows it.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

// Double explores at once; Count, a loop over a string, takes a second or two.
const std::string kWords =
    "package words\n\n// Double doubles x.\nfunc Double(x int) int {\n\treturn x + x\n}\n\n"
    "// Count counts the words of s.\nfunc Count(s string) int {\n\tn := 0\n\tstart := true\n"
    "\tfor i := 0; i < len(s); i++ {\n\t\tif s[i] == ' ' {\n\t\t\tstart = true\n\t\t} else if start {\n"
    "\t\t\tn++\n\t\t\tstart = false\n\t\t}\n\t}\n\treturn n\n}\n";

class ProgressLine : public ProgramTest {
 protected:
  ProgramRun RunOnWords(std::vector<std::string> env) {
    WriteFiles(project.Path(), {{"src/words/words.go", kWords}});
    env.push_back("GO111MODULE=off");
    env.push_back("GOPATH=" + project.Path());
    return Run({}, env, project.Path());
  }
  TemporaryDirectory project;
};

TEST_F(ProgressLine, ALongExplorationSaysWhichFunctionOfHowManyAndForHowLong) {
  ProgramRun r = RunOnWords({"KELVATRIX_PROGRESS_INTERVAL_MS=100"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  static const std::regex line(
      R"(\nsrc/words/words\.go: words\.Count: still exploring \(function 2 of 2, \d+ s so far\)\n)");
  EXPECT_TRUE(std::regex_search(r.Stderr, line)) << r.Stderr;
  // The line comes between the start of the function and its result.
  std::size_t computing = r.Stderr.find("words.Count: computing test cases");
  std::size_t still = r.Stderr.find("words.Count: still exploring");
  std::size_t computed = r.Stderr.find("words.Count: computed ");
  ASSERT_NE(still, std::string::npos);
  EXPECT_LT(computing, still);
  EXPECT_LT(still, computed);
}

// Without the setting the period is 12 s: an exploration cut at 5 s says nothing.
TEST_F(ProgressLine, ByDefaultTheLineWaitsTwelveSeconds) {
  ProgramRun r = RunOnWords({"KELVATRIX_TEST_GENERATION_TIMEOUT=5"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("words.Count: computed "), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("still exploring"), std::string::npos) << r.Stderr;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
