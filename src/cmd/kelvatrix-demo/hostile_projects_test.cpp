// Runs that a careful user or a hostile repository attacks, as the program with the
// real solver and go: links that loop, interrupts, awkward options and files. What
// counts is that existing tests are kept whole or replaced by complete new ones, and
// that every run ends soon with a status that says what happened.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::map<std::string, std::string> kModule = {
    {"go.mod", "module example.com/l\n\ngo 1.19\n"},
    {"l.go", "package l\n\nfunc F(a int) int {\n\tif a > 3 {\n\t\treturn 1\n\t}\n\treturn 2\n}\n"},
};

// The test cases of a written Go test file.
std::size_t Cases(const std::string& file) {
  std::size_t n = 0;
  for (std::size_t at = file.find("validate(t, &testCase{"); at != std::string::npos;
       at = file.find("validate(t, &testCase{", at + 1)) {
    ++n;
  }
  return n;
}

class HostileProjects : public ProgramTest {
 protected:
  TemporaryDirectory project;
};

TEST_F(HostileProjects, DirectoryLinksThatLoopAreNotFollowed) {
  WriteFiles(project.Path(), kModule);
  fs::create_directories(project / "src");
  fs::create_directory_symlink(".", project / "src/a");
  fs::create_directory_symlink(".", project / "src/b");
  fs::create_directory_symlink("/", project / "src/root");
  auto start = std::chrono::steady_clock::now();
  ProgramRun r = Run({"ut", "--workspace", project.Path()});
  // Following the links would find the file again and again, or the whole machine's.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("Found 1 Go files"), std::string::npos) << r.Stderr;
  EXPECT_NE(Slurp(project / "l_kelvatrix_test.go").find("func TestKelvatrixF("), std::string::npos) << r.Stderr;
}

TEST_F(HostileProjects, AnExplorationTimeLimitBeyondTheClockIsNoLimit) {
  WriteFiles(project.Path(), kModule);
  for (const char* seconds : {"9223372036", "18446744073709551615"}) {
    SCOPED_TRACE(seconds);
    ProgramRun r = Run({"ut", "--workspace", project.Path(), std::string("--test-generation-timeout=") + seconds});
    EXPECT_EQ(r.Status, 0) << r.Stderr;
    EXPECT_NE(r.Stderr.find("l.go: l.F: computed 2 unit tests"), std::string::npos) << r.Stderr;
  }
}

TEST_F(HostileProjects, AFifoAsTraceOrLogFileFailsAtOnce) {
  const std::string fifo = io / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto start = std::chrono::steady_clock::now();
  ProgramRun trace = Run({"trace", "--trace-file", fifo, "--output-file", io / "page.html"});
  EXPECT_EQ(trace.Status, 1);
  EXPECT_NE(trace.Stderr.find("open " + fifo + ": not a regular file"), std::string::npos) << trace.Stderr;
  ProgramRun log = Run({"help", "--log-path", fifo});
  EXPECT_EQ(log.Status, 1);
  EXPECT_TRUE(log.Stderr.starts_with("ERROR: cannot create log file: open " + fifo + ": ")) << log.Stderr;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // opening a FIFO blocks for ever
}

// Ctrl-C at a random moment of a run over several files, 20 times (some 20 s, as each
// run explores every function anew): every test file stays as it was or is replaced
// by a complete one, and the status tells an interrupted run.
TEST_F(HostileProjects, InterruptsAtRandomMomentsNeverCutOrLoseTestFiles) {
  const std::string dir = project / "src/p";
  std::map<std::string, std::string> files;
  for (const char* name : {"a", "b"}) {
    std::string source = "package p\n";
    for (int i = 0; i < 2; ++i) {
      std::string f = std::string(1, static_cast<char>('A' + i)) + name;
      source += "\nfunc " + f + "(x int, y int) int {\n\tif x > y {\n\t\treturn x - y\n\t}\n\tif x == 3 {\n"
                "\t\treturn 7\n\t}\n\treturn y\n}\n";
    }
    files[std::string(name) + ".go"] = source;
  }
  WriteFiles(dir, files);
  const std::string gopath = project.Path() + ":" + KVX_GO_TESTING_GOPATH;
  const std::vector<std::string> env = {"GOPATH=" + gopath, "GO111MODULE=off"};
  auto start = std::chrono::steady_clock::now();
  ProgramRun first = Run({"ut", "--workspace", dir}, env);
  auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  std::map<std::string, std::string> before;
  for (const char* name : {"a", "b"}) {
    before[name] = Slurp(dir + "/" + name + "_kelvatrix_test.go");
    ASSERT_NE(before[name], "") << name;
  }

  std::mt19937 random(65);
  for (int round = 0; round < 20; ++round) {
    auto delay = std::chrono::milliseconds(random() % (duration.count() + 1));
    SCOPED_TRACE("round " + std::to_string(round) + ", interrupt after " + std::to_string(delay.count()) + " ms");
    pid_t pid = Start({"ut", "--workspace", dir}, env);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGINT);
    ProgramRun r = testing::WaitProgram(pid, io);
    // Finished first, interrupted while exploring, or ended by the signal before the
    // interrupt watch was in place.
    if (r.Status == 1) {
      EXPECT_NE(r.Stderr.find("ERROR: the analysis was interrupted; the tests found until then are written"),
                std::string::npos)
          << r.Stderr;
    } else if (r.Status != -1) {
      EXPECT_EQ(r.Status, 0) << r.Stderr;
    }
    for (const char* name : {"a", "b"}) {
      const std::string path = dir + "/" + name + "_kelvatrix_test.go";
      std::string now = Slurp(path);
      ASSERT_NE(now, "") << name << " lost\n" << r.Stderr;
      // A file whose exploration the interrupt cut short keeps the earlier run's cases.
      EXPECT_GE(Cases(now), Cases(before[name])) << name << " shrank:\n" << now << "\nlog:\n" << r.Stderr;
      if (now == before[name]) continue;
      auto parsed = RunShell("gofmt -e " + ShellQuote(path) + " >/dev/null 2>&1; echo status $?");
      EXPECT_EQ(parsed.Output, "status 0\n") << name << " cut:\n" << now;
    }
  }
  std::string test = testing::GoTestInGopath(dir, gopath, home.Path());
  EXPECT_TRUE(test.ends_with("status 0\n")) << test;
}

// The functions of a file share its line table, so memory grows with the file, not
// with functions times lines (10,000 functions once took 5.5 GiB). The heap peaks at
// some 290 MiB, most of it the Go helper's answer; the watchdog, which counts the
// allocator's overhead too and samples twice a second, gets a margin.
TEST_F(HostileProjects, TenThousandFunctionsInOneFileStayWithinTheMemoryLimit) {
  std::string source = "package big\n";
  for (int i = 0; i < 10000; ++i) {
    std::string k = std::to_string(i);
    source += "\nfunc F" + k + "(a int) int {\n\tif a > " + k + " {\n\t\treturn 1\n\t}\n\treturn 2\n}\n";
  }
  WriteFiles(project.Path(), {{"go.mod", "module example.com/big\n\ngo 1.19\n"}, {"big.go", source}});
  ProgramRun r = Run({"symbols", "--workspace", project.Path(), "--memory-limit", "400"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(std::count(r.Stdout.begin(), r.Stdout.end(), '\n'), 10000) << r.Stderr;
}

#if KVX_EMBEDDED_ASSETS
TEST_F(HostileProjects, ARelativeSharePathRunsTheInstalledSolver) {
  TemporaryDirectory bin;
  // The stand-in leaves a mark, so a run shows which solver it asked.
  ASSERT_EQ(osutils::WriteFileAtomically(bin / "z3", "#!/bin/sh\ntouch " + bin / "asked" + "\nexec /usr/bin/z3 \"$@\"\n", 0700),
            nullptr);
  ProgramRun r = Run({"--share-path", "share", "ut", "--workspace", home.Path()},
                     {"PATH=" + bin.Path() + ":" + std::string(kvxGoRoot()) + "/bin:/usr/bin:/bin"}, io.Path());
  // Past the solver check: the home holds no source file.
  EXPECT_TRUE(r.Stderr.ends_with("\nERROR: found no source files to analyze in " + home.Path() + "\n")) << r.Stderr;
  EXPECT_TRUE(fs::exists(io / "share/install/bin/z3"));
  EXPECT_FALSE(fs::exists(bin / "asked"));
}
#endif

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
