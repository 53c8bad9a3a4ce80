// The analysis commands other than unit-tests, run as the program on small projects
// with the real tools (the Go helper, go, gotestsum, the solver).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The newline at the very end adds no empty entry, so a caller can compare the size with the
// number of printed lines: "a\nb\n" gives two. An empty line in the middle still counts as one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Googletest builds a new fixture for each test, so what one test writes into `project` never
// reaches the next. Output files go to the inherited `io` instead, which keeps them out of the
// analysed tree.
class OtherCommands : public ProgramTest {
 protected:
  // The printed lines: the feedback request goes to standard error.
  std::string Printed(const ProgramRun& r) { return r.Stdout; }
  TemporaryDirectory project;
};

// `b/x.go` is listed before `a/y.go` and `alpha` is declared before `Zeta`, so a listing in sorted
// order can be told from one in the order of writing.
const std::map<std::string, std::string> kModule = {
    {"go.mod", "module example.com/p\n\ngo 1.19\n"},
    {"b/x.go", "package b\n\nfunc X(a int) int {\n\treturn a + 1\n}\n"},
    {"a/y.go",
     "package a\n\ntype T struct{}\n\nfunc (T) M(b bool) bool {\n\treturn !b\n}\n\nfunc alpha(i int) int {\n"
     "\tif i > 3 {\n\t\treturn 1\n\t}\n\treturn 2\n}\n\nfunc Zeta(i int) int {\n\treturn alpha(i)\n}\n"},
};

TEST_F(OtherCommands, SymbolsPrintLinesThatSelectTheirOwnFunction) {
  WriteFiles(project.Path(), kModule);
  ProgramRun all = Run({"symbols", "--workspace", project.Path()});
  ASSERT_EQ(all.Status, 0) << all.Stderr;
  std::vector<std::string> lines = Lines(Printed(all));
  // One line for each of M, Zeta, alpha and X; the type T gets none.
  ASSERT_EQ(lines.size(), 4u) << all.Stdout;
  // Within a file the names are expected in byte order, capitals first: `T//M`, `Zeta`, `alpha`,
  // although alpha stands above Zeta in the source. A method is written as its receiver type, two
  // slashes and its name.
  EXPECT_TRUE(lines[0].starts_with("a/y.go::T//M:5:1-")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("a/y.go::Zeta:")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("a/y.go::alpha:")) << lines[2];
  EXPECT_TRUE(lines[3] == "b/x.go::X:3:1-5:1") << lines[3];
  // Each printed line goes back in as a filter, position included, and has to select exactly the
  // function it came from.
  for (const std::string& line : lines) {
    ProgramRun one = Run({"symbols", "--workspace", project.Path(), line});
    EXPECT_EQ(one.Status, 0) << one.Stderr;
    EXPECT_EQ(Printed(one), line + "\n");
  }
}

TEST_F(OtherCommands, SkeletonsGoIntoTheProjectsTestFilesAndNothingIsPrinted) {
  WriteFiles(project.Path(), kModule);
  ProgramRun r = Run({"uts", "--workspace", project.Path(), "--output", "json", "a/y.go::Zeta"});
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(Printed(r), "");
  std::string tests;
  // All test files are read together, so the check does not depend on which file the skeleton went
  // into. Zeta calls alpha, yet the filter must keep alpha out of the written tests.
  for (const auto& entry : fs::recursive_directory_iterator(project.Path())) {
    if (entry.path().string().ends_with("_test.go")) tests += Slurp(entry.path().string());
  }
  EXPECT_NE(tests.find("Zeta"), std::string::npos) << r.Stderr;
  EXPECT_EQ(tests.find("alpha"), std::string::npos) << tests;
}

TEST_F(OtherCommands, RunWithoutAnEntryPointFails) {
  WriteFiles(project.Path(), kModule);
  ProgramRun r = Run({"run", "--workspace", project.Path(), "--coverage-file", io / "cov/c.json"});
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  EXPECT_EQ(Printed(r), "");
  EXPECT_NE(r.Stderr.find("program entry point not found"), std::string::npos) << r.Stderr;
  // A failed run must not leave a coverage file behind, even though a path for one was given.
  EXPECT_FALSE(fs::exists(io / "cov/c.json"));
}

TEST_F(OtherCommands, RunExploresTheEntryPointAndWritesItsCoverage) {
  WriteFiles(project.Path(), {{"go.mod", "module example.com/m\n\ngo 1.19\n"},
                       {"main.go", "package main\n\nfunc f(i int) int {\n\tif i > 2 {\n\t\treturn 1\n\t}\n\treturn 0\n}\n\n"
                                   "func main() {\n\tf(3)\n}\n"}});
  ProgramRun r = Run({"run", "--workspace", project.Path(), "--coverage-file", io / "cov/c.json"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("ERROR"), std::string::npos) << r.Stderr;
  std::string coverage = Slurp(io / "cov/c.json");
  // The explored paths cover both bodies.
  EXPECT_TRUE(coverage.starts_with("[{")) << coverage;
  for (const char* range : {"\"FileRange\":\"main.go:3:19-main.go:8:1\"", "\"FileRange\":\"main.go:10:13-main.go:12:1\""}) {
    EXPECT_NE(coverage.find(range), std::string::npos) << range << coverage;
  }
  struct stat st {};
  ASSERT_EQ(::stat((io / "cov").c_str(), &st), 0);
  // The program creates the missing directory itself, without access for others.
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(OtherCommands, TestRunsGotestsumWithCoverage) {
  WriteFiles(project.Path(), {{"go.mod", "module example.com/t\n\ngo 1.19\n"},
                       {"t.go", "package t\n\nfunc Add(a, b int) int {\n\tif a > 0 {\n\t\treturn a + b\n\t}\n\treturn b\n}\n"},
                       {"t_test.go", "package t\n\nimport \"testing\"\n\nfunc TestAdd(t *testing.T) {\n"
                                     "\tif Add(1, 2) != 3 {\n\t\tt.Fail()\n\t}\n}\n"}});
  ProgramRun r = Run({"test", "--language", "golang", "--workspace", project.Path(), "--coverage-file",
                      io / "out/deeper/c.json"});
  EXPECT_EQ(r.Status, 0) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find("--- PASS: TestAdd"), std::string::npos) << r.Stdout;
  // The coverage data must not stay behind in the user's project.
  EXPECT_FALSE(fs::exists(project / "go-coverage.coverage"));
  std::string coverage = Slurp(io / "out/deeper/c.json");
  EXPECT_NE(coverage.find("example.com/t/t.go"), std::string::npos) << coverage;
  // Both missing levels are created, and the outer one gets the same mode as the inner.
  for (const char* dir : {"out", "out/deeper"}) {
    struct stat st {};
    ASSERT_EQ(::stat((io / dir).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u) << dir;
  }

  // Without `--language` the command refuses to choose, even though the project holds only Go.
  ProgramRun all = Run({"test", "--workspace", project.Path()});
  EXPECT_EQ(all.Status, 1);
  EXPECT_EQ(all.Stderr, "ERROR: executing multiple languages at once is not supported, filter by a specific language\n");
}

TEST_F(OtherCommands, TestRunnerShowsTheOutputAndFailsWithTheStatus) {
  // The child's status 3 appears only in the message; the program itself ends with 1. The `--`
  // leaves `-c` to sh instead of having it read as an option of the program.
  ProgramRun failed = Run({"test-runner", "--", "sh", "-c", "echo out; echo e >&2; exit 3"});
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Stderr, "e\nERROR: exit status 3\n");
  EXPECT_EQ(Printed(failed), "out\n");
  ProgramRun passed = Run({"test-runner", "true"});
  EXPECT_EQ(passed.Status, 0) << passed.Stderr;
}

// The shell exits at once, its backgrounded sleep holds the output pipe: the command
// ends soon after the shell, and the sleep with it.
TEST_F(OtherCommands, TestRunnerEndsWhatTheCommandLeftHoldingItsOutput) {
  const std::string pidFile = project / "sleep.pid";
  auto start = std::chrono::steady_clock::now();
  ProgramRun r = Run({"test-runner", "--", "sh", "-c", "(sleep 301 & echo $! > " + pidFile + "); echo done"});
  // A reader that waited for the pipe to close would hang for the sleep's 301 seconds, so a bound
  // of 60 tells the two apart even on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(Printed(r), "done\n");
  pid_t sleeper = std::atoi(Slurp(pidFile).c_str());
  // `atoi` gives 0 for an empty or unreadable number, which would make the /proc lookup below
  // meaningless.
  ASSERT_GT(sleeper, 1);
  // Gone, or a zombie that nobody here reaps.
  bool gone = false;
  // The sleep may take a moment to die after the program has returned: up to 500 polls of 10 ms,
  // about 5 seconds.
  for (int i = 0; i < 500 && !gone; ++i) {
    std::string stat = Slurp("/proc/" + std::to_string(sleeper) + "/stat");
    // The process name stands in parentheses and may itself contain one, so the state letter is
    // looked for after the last: `123 (sleep) Z 1` matches `) Z`.
    auto close = stat.rfind(')');
    gone = stat.empty() || (close != std::string::npos && stat.compare(close, 3, ") Z") == 0);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

// Generated tests with missing and unused imports (the repair's own golden case, as
// the program names its test files), in a GOPATH project.
TEST_F(OtherCommands, FixRepairsGeneratedTestsSoThatGoVetPasses) {
  std::string dir = project / "src/fix";
  ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/src/language/golang/repair/testdata/imports/in", dir),
            nullptr);
  for (const char* name : {"unused", "missing", "mixed"}) {
    fs::rename(dir + "/a/" + name + "_test.go", dir + "/a/" + name + "_kelvatrix_test.go");
  }
  // A mode unlike the usual 0644 shows whether the repaired file keeps the one it had.
  ASSERT_EQ(::chmod((dir + "/a/missing_kelvatrix_test.go").c_str(), 0640), 0);
  // The project comes first of the two roots, which makes `src/fix` the import path `fix`; the vet
  // run below needs the same value to resolve the same imports.
  std::string gopath = project.Path() + ":" + KVX_GO_TESTING_GOPATH;
  ProgramRun r = Run({"fix", "--language", "golang", "--workspace", dir}, {"GOPATH=" + gopath, "GO111MODULE=off"});
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("Repairing a/missing_kelvatrix_test.go"), std::string::npos) << r.Stderr;
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/a/missing_kelvatrix_test.go").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Standard error is merged in, so a single complaint from vet breaks the exact comparison. A
  // failed `cd` also shows as a status other than 0, and the empty GOFLAGS shuts out flags from
  // the caller's environment.
  auto vet = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(dir) + " && HOME=" +
                                        osutils::testing::ShellQuote(home.Path()) + " GO111MODULE=off GOFLAGS= GOPATH=" +
                                        osutils::testing::ShellQuote(gopath) + " go vet ./... 2>&1; echo \"status $?\"");
  EXPECT_EQ(vet.Output, "status 0\n");
}

TEST_F(OtherCommands, FixNeedsALanguageThatRepairs) {
  ProgramRun ruby = Run({"fix", "--language", "ruby", "--workspace", project.Path()});
  EXPECT_EQ(ruby.Status, 1);
  EXPECT_NE(ruby.Stderr.find("Ruby.Repair"), std::string::npos) << ruby.Stderr;
  // The message has to come first on standard error, with nothing printed ahead of it.
  EXPECT_TRUE(ruby.Stderr.starts_with("ERROR: ")) << ruby.Stderr;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
