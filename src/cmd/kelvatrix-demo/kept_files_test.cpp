// What the user had before a run is still there after it, as the program with the
// real go and solver: a file-size limit or a kill during `fix`, a package that no
// longer type-checks, an edit saved while skeletons are written, a file owned by
// another user.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string kCalc = "package c\n\nfunc Add(a int, b int) int {\n\tif a > b {\n\t\treturn a - b\n\t}\n\treturn a + b\n}\n";

// A generated test file with an import that nothing uses, some 12 kB.
std::string BrokenGeneratedTests() {
  std::string text = "package c\n\nimport (\n\t\"os\"\n\t\"testing\"\n)\n";
  for (int i = 1; i <= 150; ++i) {
    text += "\nfunc TestKelvatrixAdd" + std::to_string(i) +
            "(t *testing.T) {\n\tif Add(2, 2) != 4 {\n\t\tt.Fail()\n\t}\n}\n";
  }
  return text;
}

class KeptFiles : public ProgramTest {
 protected:
  void SetUp() override { dir = project / "src/c"; }
  std::vector<std::string> GoPath() const { return {"GOPATH=" + project.Path(), "GO111MODULE=off"}; }
  std::vector<std::string> Fix() const { return {"fix", "--language", "golang", "--workspace", dir}; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryDirectory project;
  std::string dir;
};

// The user's own source and test (neither gofmt'd, the source with an import of its
// own) stay byte for byte; only the generated test is repaired.
TEST_F(KeptFiles, FixRewritesOnlyTheGeneratedTestsItChanges) {
  const std::string source = "package c\n\nimport \"fmt\"\n\nfunc Add(a int, b int) int {\n  fmt.Println(a)\n  return a + b\n}\n";
  const std::string own = "package c\n\nimport \"testing\"\n\nfunc TestAdd(t *testing.T) {\n  if Add(1, 2) != 3 { t.Fail() }\n}\n";
  WriteFiles(dir, {{"calc.go", source}, {"calc_test.go", own}, {"calc_kelvatrix_test.go", BrokenGeneratedTests()}});
  ProgramRun r = Run(Fix(), GoPath());
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(Slurp(dir + "/calc.go"), source);
  EXPECT_EQ(Slurp(dir + "/calc_test.go"), own);
  const std::string repaired = Slurp(dir + "/calc_kelvatrix_test.go");
  EXPECT_EQ(repaired.find("\"os\""), std::string::npos) << repaired;
  EXPECT_NE(r.Stderr.find("Repairing calc_kelvatrix_test.go"), std::string::npos) << r.Stderr;

  // Nothing left to repair: nothing is written.
  struct stat before {};
  ASSERT_EQ(::stat((dir + "/calc_kelvatrix_test.go").c_str(), &before), 0);
  ProgramRun again = Run(Fix(), GoPath());
  ASSERT_EQ(again.Status, 0) << again.Stderr;
  struct stat after {};
  ASSERT_EQ(::stat((dir + "/calc_kelvatrix_test.go").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(again.Stderr.find("Repairing"), std::string::npos) << again.Stderr;
}

// Under a file-size limit smaller than the repaired file the write fails: the file
// stays byte for byte, nothing is left beside it, and the run says so with status 1.
// Killed at random moments, the file is the old one or the whole new one.
TEST_F(KeptFiles, FixUnderASizeLimitOrKilledLeavesTheFileWhole) {
  const std::string broken = BrokenGeneratedTests();
  WriteFiles(dir, {{"calc.go", kCalc}, {"calc_kelvatrix_test.go", broken}});
  std::string command = "ulimit -f 4; cd " + ShellQuote(project.Path()) + " && HOME=" + ShellQuote(home.Path()) +
                        " GOPATH=" + ShellQuote(project.Path()) + " GO111MODULE=off GOCACHE=" +
                        ShellQuote(kvxGoBuildCache()) + " " + ShellQuote(ProgramPath()) +
                        " fix --language golang --workspace " + ShellQuote(dir) + " 2>&1; echo \"status $?\"";
  std::string limited = RunShell(command).Output;
  EXPECT_TRUE(limited.ends_with("status 1\n")) << limited;
  EXPECT_NE(limited.find("file too large"), std::string::npos) << limited;
  EXPECT_EQ(Slurp(dir + "/calc_kelvatrix_test.go"), broken);
  EXPECT_EQ(Files(), (std::vector<std::string>{"calc.go", "calc_kelvatrix_test.go"}));

  ProgramRun whole = Run(Fix(), GoPath());
  ASSERT_EQ(whole.Status, 0) << whole.Stderr;
  const std::string repaired = Slurp(dir + "/calc_kelvatrix_test.go");
  ASSERT_NE(repaired, broken);
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    ASSERT_EQ(osutils::WriteFileAtomically(dir + "/calc_kelvatrix_test.go", broken, 0644), nullptr);
    auto delay = std::chrono::milliseconds(random() % 400);
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ms");
    pid_t pid = Start(Fix(), GoPath());
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    (void)WaitProgram(pid, io);
    std::string now = Slurp(dir + "/calc_kelvatrix_test.go");
    EXPECT_TRUE(now == broken || now == repaired) << now.size() << " bytes:\n" << now;
  }
  // What a killed run left beside the file goes with the next run.
  ASSERT_EQ(Run(Fix(), GoPath()).Status, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"calc.go", "calc_kelvatrix_test.go"}));
}

// A half-written file beside calc.go stops its package from type-checking: calc.go
// gives no tests this time, which says nothing about the tests it gives.
TEST_F(KeptFiles, ASourceWhoseAnalysisFailedKeepsItsGeneratedTests) {
  WriteFiles(dir, {{"calc.go", kCalc}});
  ProgramRun first = Run({"ut", "--workspace", dir}, GoPath());
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  const std::string generated = Slurp(dir + "/calc_kelvatrix_test.go");
  ASSERT_NE(generated, "");

  for (const std::string wip : {"package c\n\nfunc Wip(a int) int {\n\treturn a +\n",
                                "package c\n\nfunc Wip(a int) int {\n\treturn a + missing\n}\n"}) {
    SCOPED_TRACE(wip);
    WriteFiles(dir, {{"wip.go", wip}});
    ProgramRun r = Run({"ut", "--workspace", dir}, GoPath());
    EXPECT_EQ(r.Status, 1) << r.Stderr;
    EXPECT_EQ(Slurp(dir + "/calc_kelvatrix_test.go"), generated) << r.Stderr;
    EXPECT_NE(r.Stderr.find("Kept unit test file \"calc_kelvatrix_test.go\" of an earlier run, since the analysis of "
                            "some sources failed"),
              std::string::npos)
        << r.Stderr;
  }

  // A source that no longer gives tests loses its generated file.
  fs::remove(dir + "/wip.go");
  WriteFiles(dir, {{"calc.go", "package c\n"}});
  ProgramRun gone = Run({"ut", "--workspace", dir}, GoPath());
  EXPECT_EQ(gone.Status, 0) << gone.Stderr;
  EXPECT_FALSE(fs::exists(dir + "/calc_kelvatrix_test.go")) << gone.Stderr;
}

// The user saves the test file again and again while skeletons are written: the run
// never replaces a version it did not read, so the last save is always in the file.
TEST_F(KeptFiles, AnEditSavedDuringSkeletonsSurvives) {
  const std::string kSub = "\nfunc Sub(a int, b int) int {\n\treturn a - b\n}\n";
  WriteFiles(dir, {{"calc.go", kCalc + kSub}});
  auto version = [](int n) {
    return "package c\n\nimport \"testing\"\n\n// save " + std::to_string(n) +
           "\nfunc TestAdd(t *testing.T) {\n\tif Add(1, 2) != 3 {\n\t\tt.Fail()\n\t}\n}\n";
  };
  WriteFiles(dir, {{"calc_test.go", version(0)}});
  std::atomic<bool> done{false};
  std::atomic<int> saved{0};
  std::thread editor([&] {
    // As an editor saves: a new file renamed over the old one.
    for (int n = 1; !done; ++n) {
      if (osutils::WriteFileAtomically(dir + "/calc_test.go", version(n), 0644) == nullptr) saved = n;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  ProgramRun r = Run({"unit-test-skeletons", "--workspace", dir}, GoPath());
  done = true;
  editor.join();
  const std::string now = Slurp(dir + "/calc_test.go");
  EXPECT_NE(now.find("// save " + std::to_string(saved.load()) + "\n"), std::string::npos) << now << r.Stderr;
  if (now.find("func TestSub(") == std::string::npos) {
    EXPECT_NE(r.Status, 0) << r.Stderr;
    EXPECT_NE(r.Stderr.find("calc_test.go changed since it was read: it was left as it is"), std::string::npos)
        << r.Stderr;
  }
}

// Skeletons add lines to the user's test file: its byte-order mark, line endings and
// layout stay, and the new lines take its line ending.
TEST_F(KeptFiles, GoSkeletonsAddLinesOnly) {
  WriteFiles(dir, {{"calc.go", kCalc + "\nfunc Sub(a int, b int) int {\n\treturn a - b\n}\n"}});
  const std::string head = "\xEF\xBB\xBFpackage c\r\n\r\nimport \"testing\"\r\n";
  const std::string own = "\r\nfunc TestAdd(t *testing.T) {\r\n  if Add(1, 2) != 3 { t.Fail() }\r\n}\r\n";
  WriteFiles(dir, {{"calc_test.go", head + own}});
  ProgramRun r = Run({"unit-test-skeletons", "--workspace", dir}, GoPath());
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string now = Slurp(dir + "/calc_test.go");
  EXPECT_TRUE(now.starts_with(head)) << now;
  EXPECT_NE(now.find(own), std::string::npos) << now;
  EXPECT_NE(now.find("func TestSub(t *testing.T) {\r\n"), std::string::npos) << now;
  for (std::size_t at = now.find('\n'); at != std::string::npos; at = now.find('\n', at + 1)) {
    ASSERT_EQ(now[at - 1], '\r') << "a bare line feed at byte " << at << ":\n" << now;
  }
  EXPECT_EQ(RunShell("gofmt -e " + ShellQuote(dir + "/calc_test.go") + " >/dev/null; echo status $?").Output,
            "status 0\n");
  // The log's place of the new test is its place in the written file.
  EXPECT_NE(r.Stderr.find("generated test at calc_test.go:31:24"), std::string::npos) << r.Stderr << now;
}

// A run filtered to one method explores that method and keeps the tests of the others.
TEST_F(KeptFiles, AFilteredJavaRunKeepsTheTestsOfTheOtherFunctions) {
  const std::string source =
      "package com.x;\n\npublic class Bag {\n    private int size;\n\n    public Bag(int size) {\n"
      "        if (size < 0) {\n            throw new IllegalArgumentException(\"negative\");\n        }\n"
      "        this.size = size;\n    }\n\n    public int add(int n) {\n        if (n > 10) {\n"
      "            return size + 10;\n        }\n        return size + n;\n    }\n}\n";
  WriteFiles(project.Path(), {{"src/com/x/Bag.java", source}});
  const std::vector<std::string> env = {"KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())};
  const std::string path = project / "src/com/x/BagKelvatrixTest.java";
  ProgramRun full = Run({"ut", "--workspace", project.Path()}, env);
  ASSERT_EQ(full.Status, 0) << full.Stderr;
  const std::string before = Slurp(path);
  ASSERT_NE(before.find("public void Bag1() {"), std::string::npos) << before;

  ProgramRun filtered = Run({"ut", "--workspace", project.Path(), "src/com/x/Bag.java::add"}, env);
  ASSERT_EQ(filtered.Status, 0) << filtered.Stderr;
  const std::string after = Slurp(path);
  auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(after, "@Test"), count(before, "@Test")) << after;
  EXPECT_EQ(count(after, "public void Bag"), count(before, "public void Bag")) << after;
  // The constructor's tests stay as they were written.
  const std::string constructorTests = before.substr(0, before.find("\t@Test\n\tpublic void add"));
  EXPECT_TRUE(after.starts_with(constructorTests)) << after;
}

// A generated file that another user owns, with its own group and mode, keeps them
// when a run replaces it; a read-only one is not replaced.
TEST_F(KeptFiles, AReplacedFileKeepsOwnerGroupAndModeAndAReadOnlyOneStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  WriteFiles(dir, {{"calc.go", kCalc}, {"calc_kelvatrix_test.go", "package c\n"}});
  const std::string path = dir + "/calc_kelvatrix_test.go";
  ASSERT_EQ(::chown(path.c_str(), 65534, 65533), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ProgramRun r = Run({"ut", "--workspace", dir}, GoPath());
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(Slurp(path), "package c\n");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65533u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(osutils::WriteFileAtomically(path, "package c\n", 0644), nullptr);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ProgramRun readOnly = Run({"ut", "--workspace", dir}, GoPath());
  EXPECT_EQ(readOnly.Status, 1) << readOnly.Stderr;
  EXPECT_NE(readOnly.Stderr.find("could not write unit test file to calc_kelvatrix_test.go"), std::string::npos)
      << readOnly.Stderr;
  EXPECT_NE(readOnly.Stderr.find("permission denied"), std::string::npos) << readOnly.Stderr;
  EXPECT_EQ(Slurp(path), "package c\n");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
