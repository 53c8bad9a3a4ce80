// Java projects that a careful user or a hostile repository brings, run through the
// program: the user's own test file keeps every byte, a failed test file keeps what
// was there, terminate signals write what was found, huge files are refused one by
// one, a hostile dependency file copies only bounded Java sources near the project,
// and with fetching disabled no build code of the project runs.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr const char* kUserTestFile = "src/test/java/com/acme/CalcTest.java";

// What the printer does not give back byte for byte: text-block escapes, a permits
// clause, labels and a one-statement for body.
const std::string kUserTests = R"(package com.acme;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

public class CalcTest {
    sealed interface Sh permits Sq {}

    record Sq(int side) implements Sh {}

    @Test
    public void textBlocks() {
        String trailing = """
            trailing\s
            joined \
            line
            """;
        assertEquals("trailing \njoined line\n", trailing);
    }

    @Test
    public void labelledLoopAndOneStatementFor() {
        int sum = 0;
        outer:
        for (int i = 0; i < 5; i++) {
            for (int j = 0; j < 5; j++) {
                if (j > i) continue outer;
                if (i == 4) break outer;
                sum += j;
            }
        }
        for (int k = 0; k < 3; k++) sum++;
        assertEquals(13, sum);
        Sh s = new Sq(2);
        assertEquals(2, ((Sq) s).side());
    }
}
)";

class HostileJavaProjects : public MavenExampleTest {
 protected:
  void SetUp() override {
    if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
    MavenExampleTest::SetUp();
  }
};

// The skeletons go into the user's file as added lines; the user's own tests compile
// and pass as before.
TEST_F(HostileJavaProjects, SkeletonsOnlyAddLinesToTheUsersTestFile) {
  testing::WriteFiles(project.Path(), {{kUserTestFile, kUserTests}});
  const std::string userTests = "-Dtest='CalcTest#textBlocks+labelledLoopAndOneStatementFor'";
  std::string before = MavenTest(userTests);
  ASSERT_NE(before.find("Tests run: 2, Failures: 0, Errors: 0, Skipped: 0"), std::string::npos) << before;

  ProgramRun r = Kelvatrix({"unit-test-skeletons"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / kUserTestFile);
  EXPECT_NE(written, kUserTests) << r.Stderr;
  ASSERT_EQ(osutils::WriteFileAtomically(io / "original.java", kUserTests, 0600), nullptr);
  std::string diff = RunShell("diff " + ShellQuote(io / "original.java") + " " + ShellQuote(project / kUserTestFile) +
                              " | grep -v '^[>0-9]' ; true")
                         .Output;
  EXPECT_EQ(diff, "") << written;
  EXPECT_TRUE(WrittenPart(written, "void max", r));

  std::string after = MavenTest(userTests);
  EXPECT_NE(after.find("Tests run: 2, Failures: 0, Errors: 0, Skipped: 0"), std::string::npos) << after;
}

// Where the file cannot take the new lines without reprinting its own (the class's
// closing brace shares a line with a text block that the printer changes), it is left
// as it is, with the refusal in the log (and as an error problem of the run).
TEST_F(HostileJavaProjects, AFileThatCannotTakeTheSkeletonsIsLeftAsItIs) {
  const std::string source =
      "package com.acme;\n\npublic class CalcTest {\n    String s = \"\"\"\n        a \\\n        b\n        \"\"\"; }\n";
  testing::WriteFiles(project.Path(), {{kUserTestFile, source}});
  ProgramRun r = Kelvatrix({"unit-test-skeletons"});
  EXPECT_EQ(Slurp(project / kUserTestFile), source) << r.Stderr;
  EXPECT_NE(r.Stderr.find("refusing to rewrite"), std::string::npos) << r.Stderr;
}

// A test file that is a FIFO or a directory: the run does not hang, the failure
// counts as an error, and the project's other generated test files stay.
TEST_F(HostileJavaProjects, ATestFileThatIsAFifoOrADirectoryKeepsTheOtherFiles) {
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Other.java",
                                        "package com.acme;\n\npublic class Other {\n    public static int one(int a) {\n"
                                        "        if (a > 1) {\n            return 1;\n        }\n        return 0;\n    }\n}\n"},
                                       {"src/test/java/com/acme/StaleKelvatrixTest.java",
                                        "package com.acme;\n\nimport org.junit.jupiter.api.Test;\n\n"
                                        "public class StaleKelvatrixTest {\n    @Test\n    public void t() {\n    }\n}\n"}});
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "directory");
    const std::string bad = project / "src/test/java/com/acme/CalcKelvatrixTest.java";
    (void)osutils::RemoveAll(bad);
    if (fifo) {
      ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
    } else {
      fs::create_directories(bad);
    }
    auto start = std::chrono::steady_clock::now();
    ProgramRun r = Kelvatrix({"unit-tests"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300));
    EXPECT_NE(r.Stderr.find("CalcKelvatrixTest.java"), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("Had 0 errors"), std::string::npos) << r.Stderr;
    EXPECT_TRUE(fs::exists(project / "src/test/java/com/acme/StaleKelvatrixTest.java")) << r.Stderr;
    EXPECT_TRUE(WrittenPart(Slurp(project / "src/test/java/com/acme/OtherKelvatrixTest.java"), "one", r));
  }
}

// A 50 MB source and a 3 GB settings file are refused as problems of those files;
// the project's other files still get their tests.
TEST_F(HostileJavaProjects, HugeFilesAreRefusedAndTheRunGoesOn) {
  std::string big = "package com.acme;\n\npublic class Big {\n";
  for (int i = 0; big.size() < (std::size_t{50} << 20); ++i) big += "    int f" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  big += "}\n";
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Big.java", big}});
  ASSERT_EQ(osutils::MakeDirectories(project / ".kelvatrix", 0700), nullptr);
  // Sparse: 3 GB of zero bytes that take no disk.
  ASSERT_EQ(RunShell("truncate -s 3G " + ShellQuote(project / ".kelvatrix/settings.json") + "; echo $?").Output, "0\n");
  auto start = std::chrono::steady_clock::now();
  ProgramRun r = Kelvatrix({"unit-tests", "--memory-limit", "2000"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300));
  EXPECT_NE(r.Status, 5) << r.Stderr;
  EXPECT_NE(r.Stderr.find("settings.json"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("Big.java"), std::string::npos) << r.Stderr;
  EXPECT_TRUE(WrittenPart(Slurp(project / "src/test/java/com/acme/CalcKelvatrixTest.java"), "max", r));
}

// A dependency file as a hostile repository writes it: "../../../opt/big-tree" leaves
// the folder that holds the project for more Java sources than the cache's disk holds,
// beside a gigabyte of other data. Near the project lie a library (with files that are
// no Java sources and a link out), more Java files than a copy takes, and a Java file
// larger than a copy takes. The sparse files take no disk where they lie.
class HostileDependencyFiles : public HostileJavaProjects {
 protected:
  void SetUp() override {
    HostileJavaProjects::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string parent = root / "a/b/c";
    work = parent + "/project";
    fs::create_directories(parent);
    ASSERT_EQ(osutils::testing::CopyTree(project.Path(), work), nullptr);
    fs::remove(work + "/pom.xml");  // a bare source tree takes its libraries from the file
    WriteFiles(work, {{".kelvatrix/dependencies", "../../../opt/big-tree\n../lib\n../many\n../huge\n"}});
    WriteFiles(parent + "/lib", {{"src/lib/Lib.java", "package lib;\n\npublic class Lib {\n    public static int one() {\n"
                                                      "        return 1;\n    }\n}\n"},
                                 {"notes.txt", "notes\n"},
                                 {"run.sh", "#!/bin/sh\n"}});
    fs::create_symlink("/etc/passwd", parent + "/lib/src/lib/Passwd.java");
    fs::create_directories(parent + "/many/src");
    for (int i = 0; i <= 20000; ++i) std::ofstream(parent + "/many/src/F" + std::to_string(i) + ".java");
    fs::create_directories(parent + "/huge/src");
    fs::create_directories(root / "a/opt/big-tree/src");
    Sparse(parent + "/lib/data.bin", std::uintmax_t{1} << 30);
    Sparse(parent + "/huge/src/Huge.java", std::uintmax_t{300} << 20);
    Sparse(root / "a/opt/big-tree/data.bin", std::uintmax_t{1} << 30);
    for (int i = 0; i < 12; ++i) Sparse(root / ("a/opt/big-tree/src/B" + std::to_string(i) + ".java"), 1 << 20);
  }

  static void Sparse(const std::string& path, std::uintmax_t size) {
    std::ofstream(path).close();
    fs::resize_file(path, size);
  }

  ProgramRun InWork(const std::vector<std::string>& env) {
    std::vector<std::string> all = Environment();
    all.insert(all.end(), env.begin(), env.end());
    return testing::WaitProgram(Start({"unit-tests"}, all, work), io);
  }

  // The files below `dir`, relative to it, but for the settings the program keeps in
  // the copies.
  static std::set<std::string> FilesBelow(const std::string& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string path = fs::relative(it->path(), dir).string();
      if (!it->is_directory() && path.find("/.kelvatrix/") == std::string::npos) out.insert(path);
    }
    return out;
  }

  // What every run leaves: the library's Java source alone, compiled; nothing of the
  // refused or failed copies; the project's own tests; each refusal a problem of the
  // dependency file in one line. Like every problem of a library, it does not block the
  // analysis of the project's own files.
  void ExpectOnlyTheLibrary(const ProgramRun& r, const std::string& cache) {
    EXPECT_EQ(r.Status, 0) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("Stacktrace"), std::string::npos) << r.Stderr;
    EXPECT_EQ(FilesBelow(cache + "/kelvatrix/sources"), (std::set<std::string>{"lib/src/lib/Lib.java"})) << r.Stderr;
    EXPECT_EQ(FilesBelow(cache + "/kelvatrix/binaries"), (std::set<std::string>{"lib/lib/Lib.class"})) << r.Stderr;
    EXPECT_EQ(fs::status(cache + "/kelvatrix/sources/lib/src/lib/Lib.java").permissions(), fs::perms(0640));
    const std::string near = root / "a/b/c";
    for (const std::string& refused :
         {"cannot copy the Java sources of dependency " + near + "/many to " + cache + "/kelvatrix/sources/many: " +
              near + "/many holds more than 20000 Java files; the partial copy is removed\n",
          "cannot copy the Java sources of dependency " + near + "/huge to " + cache + "/kelvatrix/sources/huge: " +
              near + "/huge holds more than 268435456 bytes of Java files; the partial copy is removed\n"}) {
      EXPECT_NE(r.Stderr.find(".kelvatrix/dependencies: error: " + refused), std::string::npos) << r.Stderr;
    }
    EXPECT_TRUE(WrittenPart(Slurp(work + "/src/main/java/com/acme/CalcKelvatrixTest.java"), "max", r));
  }

  // Both runs: the far tree refused, then, allowed, its copy failing at `full` and
  // removed. `limited` sets what the second run may write.
  void RunBothWays(const std::string& cache, const std::string& full, const std::function<pid_t()>& limited = {}) {
    const std::string cachePath = "KELVATRIX_CACHE_PATH=" + cache;
    ProgramRun refused = InWork({cachePath});
    ExpectOnlyTheLibrary(refused, cache);
    EXPECT_NE(refused.Stderr.find(".kelvatrix/dependencies: error: dependency " + root / "a/opt/big-tree" +
                                  " lies outside " + root / "a/b/c" +
                                  ", the folder that holds the project; set "
                                  "KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT=true to allow it\n"),
              std::string::npos)
        << refused.Stderr;

    const std::vector<std::string> allowed = {cachePath, "KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT=true"};
    ProgramRun failed = limited ? testing::WaitProgram(limited(), io) : InWork(allowed);
    ExpectOnlyTheLibrary(failed, cache);
    EXPECT_EQ(failed.Stderr.find("lies outside"), std::string::npos) << failed.Stderr;
    EXPECT_NE(failed.Stderr.find(".kelvatrix/dependencies: error: cannot copy the Java sources of dependency " +
                                 root / "a/opt/big-tree" + " to " + cache + "/kelvatrix/sources/big-tree: write " +
                                 cache + "/kelvatrix/sources/big-tree/src/"),
              std::string::npos)
        << failed.Stderr;
    EXPECT_NE(failed.Stderr.find(full + "; the partial copy is removed\n"), std::string::npos) << failed.Stderr;
  }

  TemporaryDirectory root;
  std::string work;
};

// Mounts an 8 MiB tmpfs on `dir` in a mount namespace of this process's own (a user
// namespace's too where the process is no administrator), so that no other process
// sees it and it goes with the process; the reason where it cannot.
std::string MountSmallTmpfs(const std::string& dir) {
  auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
  if (::unshare(CLONE_NEWNS) != 0) {
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("unshare of a user and mount namespace");
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("making the mounts private");
  if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m") != 0) return failed("mount -t tmpfs");
  return "";
}

// Unmounts at the end of the test, before the directory below is removed.
struct Unmount {
  std::string dir;
  ~Unmount() { (void)::umount2(dir.c_str(), MNT_DETACH); }
};

// The cache on a disk of 8 MiB: the far tree's 12 MiB of sources fill it and are
// removed, the gigabytes beside the sources never reach it, and the disk is as empty
// afterwards as the library's copy leaves it.
TEST_F(HostileDependencyFiles, OnASmallDiskCopyOnlyBoundedJavaSourcesNearTheProject) {
  const std::string cache = root / "cache";
  fs::create_directories(cache);
  if (std::string why = MountSmallTmpfs(cache); !why.empty()) {
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << why
                 << "); HostileDependencyFiles.UnderAFileSizeLimit shows the same with a failing write";
  }
  Unmount unmount{cache};
  RunBothWays(cache, "no space left on device");
  struct statvfs disk {};
  ASSERT_EQ(::statvfs(cache.c_str(), &disk), 0);
  const std::uintmax_t used = std::uintmax_t{disk.f_blocks - disk.f_bfree} * disk.f_frsize;
  EXPECT_LT(used, std::uintmax_t{2} << 20) << FilesBelow(cache).size() << " files in the cache";
}

// Where no small disk can be mounted, the same with a failing write: files of at most
// 512 KiB for the second run (the first installs the program's assets), so that the far
// tree's first source cannot be copied.
TEST_F(HostileDependencyFiles, UnderAFileSizeLimit) {
  const std::string cache = root / "cache";
  RunBothWays(cache, "file too large", [&] {
    std::vector<std::string> env = Environment();
    env.insert(env.end(), {"KELVATRIX_CACHE_PATH=" + cache, "KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT=true"});
    osutils::testing::FileSizeLimit limit(512 << 10);
    return Start({"unit-tests"}, env, work);
  });
}

// Build code of the project (here anything Maven would run) never runs while fetching
// is disabled; JUnit 4 or 5 then comes from the POM's own dependencies.
TEST_F(HostileJavaProjects, WithFetchingDisabledNoBuildCommandOfTheProjectRuns) {
  for (const char* command : {"unit-tests", "unit-test-skeletons"}) {
    SCOPED_TRACE(command);
    (void)osutils::RemoveAll(tools / "calls");
    ProgramRun r = Kelvatrix({command, "--code-disable-fetch-dependencies"});
    EXPECT_EQ(r.Status, 0) << r.Stderr;
    EXPECT_FALSE(fs::exists(tools / "calls")) << Slurp(tools / "calls");
  }
  std::string written = Slurp(project / "src/test/java/com/acme/CalcKelvatrixTest.java");
  EXPECT_NE(written.find("import org.junit.jupiter"), std::string::npos) << written;
}

// Terminate signals at random moments of a run over several files, 20 times: every
// test file stays as it was or is replaced by a complete one, and a run ended by the
// signal writes the tests it found (as a first interrupt does).
TEST_F(HostileJavaProjects, TerminateSignalsAtRandomMomentsWriteWhatWasFound) {
  std::map<std::string, std::string> files;
  for (const char* name : {"A", "B"}) {
    std::string source = std::string("package com.acme;\n\npublic class ") + name + " {\n";
    for (int i = 0; i < 2; ++i) {
      source += "    public static int f" + std::to_string(i) + "(int x, int y) {\n        if (x > y) {\n"
                "            return x - y;\n        }\n        if (x == " + std::to_string(i) +
                ") {\n            return 7;\n        }\n        return y;\n    }\n";
    }
    files[std::string("src/main/java/com/acme/") + name + ".java"] = source + "}\n";
  }
  testing::WriteFiles(project.Path(), files);
  const std::vector<std::string> args = {"unit-tests", "--code-disable-fetch-dependencies"};
  auto start = std::chrono::steady_clock::now();
  ProgramRun first = Kelvatrix(args);
  auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  const std::vector<std::string> written = {"A", "B", "Calc"};
  std::map<std::string, std::string> before;
  for (const auto& name : written) {
    before[name] = Slurp(project / ("src/test/java/com/acme/" + name + "KelvatrixTest.java"));
    ASSERT_NE(before[name], "") << name << "\n" << first.Stderr;
  }

  std::mt19937 random(92);
  int cut = 0;
  for (int round = 0; round < 20; ++round) {
    auto delay = std::chrono::milliseconds(random() % (duration.count() + 1));
    SCOPED_TRACE("round " + std::to_string(round) + ", terminated after " + std::to_string(delay.count()) + " ms");
    pid_t pid = Start(args, Environment(), project.Path());
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGTERM);
    ProgramRun r = testing::WaitProgram(pid, io);
    if (r.Status == 1) {
      ++cut;
      EXPECT_NE(r.Stderr.find("Canceling analysis and writing results"), std::string::npos) << r.Stderr;
    } else if (r.Status != -1) {
      EXPECT_EQ(r.Status, 0) << r.Stderr;
    }
    for (const auto& name : written) {
      std::string now = Slurp(project / ("src/test/java/com/acme/" + name + "KelvatrixTest.java"));
      ASSERT_NE(now, "") << name << " lost\n" << r.Stderr;
      if (now == before[name]) continue;
      // A complete file: it ends with the class's closing brace.
      EXPECT_TRUE(now.ends_with("}\n")) << name << " cut:\n" << now;
    }
  }
  EXPECT_GT(cut, 0) << "no run was ended by the signal while it explored";
  std::string maven = MavenTest();
  EXPECT_NE(maven.find("BUILD SUCCESS"), std::string::npos) << maven;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
