// The page's script, run under node with jsdom and D3 7.9.0 from npm (scripts/setup
// fetches them into .cache/npm at the versions of scripts/npm-packages.lock).

#include <gtest/gtest.h>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"
#include "trace/create_task_visualization.h"
#include "trace/v2/trace_writer_test.h"

namespace kelvatrix::trace {
namespace {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;
using v2::testing::TaskTrace;

// Links the locked npm packages into the test's own directory. A test builds its trace in memory;
// ExpectScenario turns it into a page and hands page, D3 and scenario name to the node script.
class TaskPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunShell("command -v node >/dev/null 2>&1").Status != 0) GTEST_SKIP() << "node is not installed";
    source_ = KVX_SOURCE_DIR;
    d3_ = source_ + "/.cache/npm/d3-7.9.0/dist/d3.min.js";
    // A failed ASSERT ends SetUp, and gtest then leaves out the test body, so ExpectScenario can
    // rely on D3 and the linked packages.
    ASSERT_EQ(osutils::ReadFile(d3_).Err, nullptr) << "run scripts/setup to fetch D3 and jsdom";
    ASSERT_EQ(osutils::MakeDirectories(dir_ / "node_modules", 0700), nullptr);
    ASSERT_EQ(osutils::testing::LinkLockedNpmPackages(source_, dir_ / "node_modules"), nullptr);
  }

  // Writes the page of `trace` and runs the scenario's checks on it.
  void ExpectScenario(const TaskTrace& trace, const std::string& scenario) {
    // The scenario names both files and also goes into the shell command unquoted, so it must stay
    // a plain word.
    std::string traceFile = dir_ / (scenario + ".out");
    std::string page = dir_ / (scenario + ".html");
    ASSERT_EQ(osutils::WriteFileAtomically(traceFile, trace.Bytes(), 0644), nullptr);
    Error err = CreateTaskVisualization(traceFile, page);
    ASSERT_EQ(err, nullptr) << err->Text();
    auto run = RunShell("NODE_PATH=" + ShellQuote(dir_ / "node_modules") + " node " +
                        ShellQuote(source_ + "/src/trace/testdata/task_page_check.js") + " " + ShellQuote(page) +
                        " " + ShellQuote(d3_) + " " + scenario + " 2>&1");
    EXPECT_EQ(run.Status, 0) << run.Output;
  }

  std::string source_;
  std::string d3_;
  TemporaryDirectory dir_;
};

// outer lasts 3 ms and inner 1001000 - 1000 = 1000000 ns, a third of that.
TEST_F(TaskPageTest, ShowsDurationsAndSharesAndSwitchesTheLayout) {
  ExpectScenario(TaskTrace().Begin(1, 0, "outer", 0).Begin(2, 1, "inner", 1000).End(2, 1001000).End(1, 3000000),
                 "nested");
}

// a lasts 61000000005 ns (1 min 1 s 5 ns), b 999 ns and c 25 h, while d never ends. The ends are
// given in time order because TaskTrace stores differences from the previous event.
TEST_F(TaskPageTest, WritesDurationsFromTheLargestUnitDown) {
  TaskTrace t;
  t.Begin(1, 0, "a", 1)
      .Begin(2, 0, "b", 2)
      .Begin(3, 0, "c", 3)
      .Begin(4, 0, "d", 7)
      .End(2, 2 + 999)
      .End(1, 1 + 61000000005)
      .End(3, 3 + 25 * 3600000000000ull);
  ExpectScenario(t, "durations");
}

// The two tasks named "same" last 10 and 30 ns, "two words" lasts 5 ns. Its log keys 9 and 10 sort
// differently as numbers and as text.
TEST_F(TaskPageTest, GradesTheDurationsOfOneName) {
  TaskTrace t;
  t.Begin(1, 0, "same", 1)
      .Begin(2, 0, "same", 2)
      .Begin(3, 0, "two words", 3)
      .Log(3, "9", "nine", 4)
      .Log(3, "10", "ten", 5)
      .End(3, 8)
      .End(1, 11)
      .End(2, 32);
  ExpectScenario(t, "colours");
}

TEST_F(TaskPageTest, DrawsNoTreeWithoutTasks) { ExpectScenario(TaskTrace().Other(1), "empty"); }

}  // namespace
}  // namespace kelvatrix::trace
