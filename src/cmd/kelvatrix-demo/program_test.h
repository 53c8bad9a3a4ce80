#pragma once
// Test support: the program itself, run as a child with exactly the environment given,
// and the bundled Maven example it runs on. A test file takes all of it with
// `using namespace testing;`.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"
#include "testsupport/time_limits.h"
#include "testsupport/maven_jvm.h"

namespace kelvatrix::cmd::kelvatrix_demo::testing {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;

/// The first line of a program's output.
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

/// The line after "ERROR: ", or "" when there is none.
inline std::string ErrorLine(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("ERROR: ")) return line.substr(7);
  }
  return "";
}

struct ProgramRun {
  std::string Stdout;
  std::string Stderr;
  int Status = -1;
};

inline std::string ProgramPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin" / "kelvatrix").string();
}

inline std::string Slurp(const std::string& path) {
  auto r = osutils::ReadFile(path);
  return r.Bytes;
}

// Starts the program with exactly `env` as its environment, in `directory` when
// given, its output going to files in `tmp`, its input read from `input` (a file
// path; /dev/null when empty); -1 when it cannot start.
inline pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const TemporaryDirectory& tmp, const std::string& directory = "",
                          const std::string& input = "") {
  std::string program = ProgramPath();
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (auto& e : envCopy) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  std::string out = tmp / "stdout", err = tmp / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A run never waits for a terminal's input.
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return -1;
  }
  return pid;
}

/// Waits for a started program; a status of -1 means it ended by a signal.
inline ProgramRun WaitProgram(pid_t pid, const TemporaryDirectory& tmp) {
  ProgramRun run;
  if (pid < 0) return run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Stdout = Slurp(tmp / "stdout");
  run.Stderr = Slurp(tmp / "stderr");
  return run;
}

// Runs the program with exactly `env` as its environment, in `directory` when given.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                             const TemporaryDirectory& tmp, const std::string& directory = "") {
  return WaitProgram(StartProgram(args, env, tmp, directory), tmp);
}

/// Writes the files (path below `dir` to content), making their directories.
inline void WriteFiles(const std::string& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [path, content] : files) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
    ASSERT_EQ(osutils::WriteFileAtomically(dir + "/" + path, content, 0644), nullptr) << path;
  }
}

/// The output of "go test ." in `dir` in GOPATH mode, ending in "status <exit status>".
inline std::string GoTestInGopath(const std::string& dir, const std::string& gopath, const std::string& home) {
  using osutils::testing::ShellQuote;
  return osutils::testing::RunShell("cd " + ShellQuote(dir) + " && HOME=" + ShellQuote(home) +
                                    " GO111MODULE=off GOFLAGS= GOPATH=" + ShellQuote(gopath) +
                                    " GOCACHE=" + ShellQuote(kvxGoBuildCache()) + " go test . 2>&1; echo \"status $?\"")
      .Output;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramRun Run(const std::vector<std::string>& args, std::vector<std::string> env = {},
                 const std::string& directory = "") {
    return WaitProgram(Start(args, std::move(env), directory), io);
  }
  /// Starts the program as `Run` does, without waiting for it.
  pid_t Start(const std::vector<std::string>& args, std::vector<std::string> env = {},
              const std::string& directory = "", const std::string& input = "") {
    env.push_back("HOME=" + home.Path());
    bool hasPath = std::any_of(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("PATH="); });
    // The machine's go, wherever it is installed, and the system's tools.
    if (!hasPath) env.push_back("PATH=" + std::string(kvxGoRoot()) + "/bin:/usr/bin:/bin");
    // A fresh cache would cost seconds of compiling for every run of go.
    bool hasCache = std::any_of(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("GOCACHE="); });
    if (!hasCache) env.push_back("GOCACHE=" + std::string(kvxGoBuildCache()));
    // The time limits of tests, so that a loaded machine cannot change what an
    // exploration finds; a test may give its own.
    for (const std::string& limit : testsupport::TestTimeLimitVariables()) {
      const std::string name = limit.substr(0, limit.find('=') + 1);
      if (std::none_of(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(name); })) {
        env.push_back(limit);
      }
    }
    return StartProgram(args, env, io, directory, input);
  }
  TemporaryDirectory home;
  TemporaryDirectory io;
  const std::string feedback = kelvatrix_local::cmd::FeedbackLine();
};

/// Whether the written test file holds `part`; where it does not, the part, the file
/// and the program's log say why.
inline ::testing::AssertionResult WrittenPart(const std::string& written, std::string_view part,
                                               const ProgramRun& run) {
  if (written.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the written file lacks: " << part << "\n"
                                       << (written.empty() ? "(no file written)" : written) << "\nlog:\n"
                                       << run.Stderr;
}

/// Whether the written test file lacks `part`; where it holds it, the file says where.
inline ::testing::AssertionResult NoWrittenPart(const std::string& written, std::string_view part,
                                                 const ProgramRun& run) {
  if (written.find(part) == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the written file holds: " << part << "\n" << written << "\nlog:\n"
                                       << run.Stderr;
}

/// javac over every source of the project (the written tests beside the sources),
/// then the JUnit 5 console launcher over the classes, ending in "status <exit status>".
/// The launcher's class path takes no wildcard: the common JARs are listed.
inline std::string CompileAndRunWithJUnit5In(const std::string& project) {
  std::string jars = kvxJavaJarPath();
  std::string classPath = ShellQuote(jars + "/junit5/*:" + jars + "/common/*");
  return RunShell("cd " + ShellQuote(project) + " && javac -nowarn -d classes -cp " + classPath +
                  " $(find src -name '*.java') 2>&1 && java -jar " +
                  ShellQuote(jars + "/junit5/junit-platform-console-standalone-1.10.5.jar") +
                  " execute --disable-banner --details=summary -cp \"classes$(printf ':%s' " +
                  ShellQuote(jars + "/common") + "/*.jar)\" --scan-class-path 2>&1; echo \"status $?\"")
      .Output;
}

/// The program on a copy of the bundled Maven example (examples/java-maven) in
/// `project`: Maven takes its plugins from the kept repository instead of the network,
/// and the mvn first on the program's PATH records each run's arguments in
/// `tools`/calls before running the real one.
class MavenExampleTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(osutils::testing::CopyTree(std::string(kvxSourceDir()) + "/examples/java-maven", project.Path()), nullptr);
    ASSERT_EQ(osutils::MakeDirectories(project / ".mvn", 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(project / ".mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
    ASSERT_EQ(testsupport::WriteMavenTestJvmConfig(project.Path()), nullptr);
    std::string mvn = RunShell("command -v mvn").Output;
    while (!mvn.empty() && mvn.back() == '\n') mvn.pop_back();
    ASSERT_FALSE(mvn.empty());
    ASSERT_EQ(osutils::WriteFileAtomically(tools / "mvn",
                                           "#!/bin/sh\necho \"$*\" >> " + ShellQuote(tools / "calls") + "\nexec " +
                                               ShellQuote(mvn) + " \"$@\"\n",
                                           0700),
              nullptr);
  }

  /// The example without its POM and its class: a bare tree for the test's own sources.
  void MakeBareSourceTree() {
    std::filesystem::remove(project / "pom.xml");
    std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  }

  static bool HasJavaStandardLibrary() {
    return std::filesystem::is_directory(std::string(kvxSourceDir()) + "/conf/language/java/dependencies/stdlib");
  }

  /// The program's environment: the recording mvn, the system's tools and the build's JARs.
  std::vector<std::string> Environment() const {
    return {"PATH=" + tools.Path() + ":/usr/bin:/bin", "KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())};
  }

  /// The program in the project with `Environment`, and `extra` variables.
  ProgramRun Kelvatrix(const std::vector<std::string>& args = {}, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = Environment();
    env.insert(env.end(), extra.begin(), extra.end());
    return Run(args, env, project.Path());
  }

  /// The output of "mvn -B test" with `extra` arguments in the project, ending in
  /// "status <exit status>".
  std::string MavenTest(const std::string& extra = "") {
    return RunShell("cd " + ShellQuote(project.Path()) + " && HOME=" + ShellQuote(home.Path()) + " mvn -B test " + extra +
                    " 2>&1; echo \"status $?\"")
        .Output;
  }

  std::string CompileAndRunWithJUnit5() { return CompileAndRunWithJUnit5In(project.Path()); }

  TemporaryDirectory project, tools;
};

}  // namespace kelvatrix::cmd::kelvatrix_demo::testing
