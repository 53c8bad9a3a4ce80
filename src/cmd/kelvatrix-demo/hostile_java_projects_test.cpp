// Java projects that a careful user or a hostile repository brings, run through the
// program: the user's own test file keeps every byte, a failed test file keeps what
// was there, terminate signals write what was found, huge files are refused one by
// one, and with fetching disabled no build code of the project runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;
using testing::ProgramRun;
using testing::ProgramTest;
using testing::Slurp;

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

class HostileJavaProjects : public ProgramTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(std::string(kvxSourceDir()) + "/conf/language/java/dependencies/stdlib")) {
      GTEST_SKIP() << "the Java standard library is not part of the build yet";
    }
    ASSERT_EQ(osutils::testing::CopyTree(std::string(kvxSourceDir()) + "/examples/java-maven", project.Path()), nullptr);
    ASSERT_EQ(osutils::MakeDirectories(project / ".mvn", 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(project / ".mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
    std::string mvn = RunShell("command -v mvn").Output;
    while (!mvn.empty() && mvn.back() == '\n') mvn.pop_back();
    ASSERT_FALSE(mvn.empty());
    // Records every run of the project's Maven before running the real one.
    ASSERT_EQ(osutils::WriteFileAtomically(tools / "mvn",
                                           "#!/bin/sh\necho \"$*\" >> " + ShellQuote(tools / "calls") + "\nexec " +
                                               ShellQuote(mvn) + " \"$@\"\n",
                                           0700),
              nullptr);
  }

  ProgramRun Kelvatrix(const std::vector<std::string>& args) {
    return Run(args, Environment(), project.Path());
  }
  std::vector<std::string> Environment() const {
    return {"PATH=" + tools.Path() + ":/usr/bin:/bin", "KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())};
  }

  std::string MavenTest(const std::string& extra = "") {
    return RunShell("cd " + ShellQuote(project.Path()) + " && HOME=" + ShellQuote(home.Path()) + " mvn -B test " +
                    extra + " 2>&1; echo \"status $?\"")
        .Output;
  }

  TemporaryDirectory project, tools;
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
  EXPECT_NE(written.find("void max"), std::string::npos) << written;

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
    EXPECT_NE(Slurp(project / "src/test/java/com/acme/OtherKelvatrixTest.java").find("one"), std::string::npos)
        << r.Stderr;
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
  EXPECT_NE(Slurp(project / "src/test/java/com/acme/CalcKelvatrixTest.java").find("max"), std::string::npos)
      << r.Stderr;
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
