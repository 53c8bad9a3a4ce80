// The program itself, run as a child with a controlled environment.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/version.h"
#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

TEST_F(ProgramTest, Version) {
  ProgramRun r = Run({"--version"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stdout, "kelvatrix " + std::string(Version() == "development" ? "" : "v") + std::string(Version()) +
                          " on linux/amd64\n");
  EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
  struct stat st {};
  ASSERT_EQ(::stat((home / ".config/kelvatrix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  r = Run({"--version-revision"});
  EXPECT_EQ(r.Status, 0);
  if (Revision().empty()) {
    EXPECT_EQ(r.Stdout, "No revision defined\n");
  }
}

// The whole help text; KELVATRIX_UPDATE_GOLDEN=1 rewrites the golden file instead.
TEST_F(ProgramTest, Help) {
  ProgramRun first = Run({"-h", "foo", "bar"});
  EXPECT_EQ(first.Status, 0) << first.Stderr;
  const std::string golden = std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-demo/testdata/help.golden";
  // The feedback line goes to standard error: the help alone can be piped.
  EXPECT_EQ(first.Stderr, feedback);
  const std::string& help = first.Stdout;
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN") != nullptr) {
    ASSERT_EQ(osutils::WriteFileAtomically(golden, help, 0644), nullptr);
  }
  EXPECT_EQ(help, Slurp(golden));
  for (const char* word : {"--help", "help", "h"}) {
    ProgramRun r = Run({word});
    EXPECT_EQ(r.Status, 0) << word << r.Stderr;
    EXPECT_EQ(r.Stdout, first.Stdout) << word;
  }
  ProgramRun own = Run({"ut", "--help"});
  EXPECT_EQ(own.Status, 0);
  EXPECT_TRUE(own.Stdout.starts_with("Usage:\n  kelvatrix [OPTIONS] unit-tests [unit-tests-OPTIONS] [filters...]\n"))
      << own.Stdout;
}

TEST_F(ProgramTest, Errors) {
  ProgramRun bogus = Run({"--bogus"});
  EXPECT_EQ(bogus.Status, 1);
  EXPECT_EQ(bogus.Stderr, "ERROR: unknown flag `bogus'\n");

  ASSERT_EQ(osutils::WriteFileAtomically(io / "file", "x", 0600), nullptr);
  ProgramRun belowFile = Run({"help", "--share-path", io / "file/share", "--log-path", io / "log"});
  EXPECT_EQ(belowFile.Status, 1);
  EXPECT_TRUE(belowFile.Stderr.starts_with("ERROR: cannot create the share directory \"" + io / "file/share" +
                                           "\": mkdir " + io / "file" + ": not a directory; "))
      << belowFile.Stderr;
  EXPECT_FALSE(std::filesystem::exists(io / "log"));  // Init did not run

  ProgramRun log = Run({"help", "--log-path", io / "missing/log"});
  EXPECT_EQ(log.Status, 1);
  EXPECT_EQ(log.Stderr, "ERROR: cannot create log file: open " + io / "missing/log" + ": no such file or directory\n");

  ProgramRun limit = Run({"help"}, {"KELVATRIX_MEMORY_LIMIT=abc"});
  EXPECT_EQ(limit.Status, 1);
  EXPECT_EQ(limit.Stderr,
            "ERROR: invalid argument for flag `--memory-limit' (expected uint) in environment variable "
            "`KELVATRIX_MEMORY_LIMIT': strconv.ParseUint: parsing \"abc\": invalid syntax\n");

  ProgramRun style = Run({"--test-style", "xml"});
  EXPECT_EQ(style.Status, 1);
  EXPECT_EQ(style.Stderr,
            "ERROR: Invalid value `xml' for option `--test-style'. Allowed values are: basic or "
            "table-driven-kelvatrix\n");

  ProgramRun noCommand = Run({"test-runner"});
  EXPECT_EQ(noCommand.Status, 1);
  EXPECT_EQ(noCommand.Stderr, "ERROR: the required argument `command' was not provided\n");
}

TEST_F(ProgramTest, SolverCheck) {
  TemporaryDirectory bin;
  // The stand-in leaves a mark, so a run shows which solver it asked.
  ASSERT_EQ(osutils::WriteFileAtomically(bin / "z3", "#!/bin/sh\ntouch " + bin / "asked" + "\necho junk\n", 0700),
            nullptr);
#if KVX_EMBEDDED_ASSETS
  // The installed solver comes first on PATH.
  ProgramRun junk = Run({"ut", "--workspace", home.Path()}, {"PATH=" + bin.Path() + ":/usr/bin:/bin"});
  // Past the solver check, the empty workspace fails the run.
  EXPECT_EQ(junk.Status, 1) << junk.Stderr;
  EXPECT_TRUE(junk.Stderr.ends_with("\nERROR: found no source files to analyze in " + home.Path() + "\n")) << junk.Stderr;
  EXPECT_FALSE(std::filesystem::exists(bin / "asked"));
  EXPECT_EQ(junk.Stdout, "");
  EXPECT_NE(junk.Stderr.find("Analyzed 0 out of 0 source files\n"), std::string::npos) << junk.Stderr;
#else
  ProgramRun junk = Run({"ut"}, {"PATH=" + bin.Path()});
  EXPECT_EQ(junk.Status, 1);
  EXPECT_TRUE(std::filesystem::exists(bin / "asked"));
  EXPECT_EQ(junk.Stderr, "ERROR: expected version number of solver to be well defined, but instead received: \"junk\\n\"\n");

  TemporaryDirectory empty;
  ProgramRun missing = Run({"ut"}, {"PATH=" + empty.Path()});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_TRUE(missing.Stderr.starts_with("ERROR: ")) << missing.Stderr;
  EXPECT_NE(missing.Stderr.find("z3"), std::string::npos) << missing.Stderr;
#endif

  ProgramRun real = Run({"ut", "--workspace", home.Path()});  // the real solver passes the check
  EXPECT_EQ(real.Status, 1) << real.Stderr;
  EXPECT_NE(real.Stderr.find("Analyzed 0 out of 0 source files\n"), std::string::npos) << real.Stderr;
}

// Runs in an empty workspace, so no Go helper or solver work is needed past the check.
TEST_F(ProgramTest, UnitTestsFiltersWorkspaceAndOutput) {
  TemporaryDirectory workspace;
  ProgramRun badFilter = Run({"ut", "--workspace", workspace.Path(), "a.go::("});
  EXPECT_EQ(badFilter.Status, 1);
  EXPECT_TRUE(badFilter.Stderr.starts_with("ERROR: cannot parse filters: ")) << badFilter.Stderr;

  ProgramRun missing = Run({"ut", "--workspace", workspace / "missing"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Stderr.find(workspace / "missing"), std::string::npos) << missing.Stderr;

  // The result is printed, and the run fails: it found nothing to analyse.
  ProgramRun json = Run({"ut", "--workspace", workspace.Path(), "--output", "json"});
  EXPECT_EQ(json.Status, 1) << json.Stderr;
  EXPECT_TRUE(json.Stdout.starts_with("{\"Project\":")) << json.Stdout;
  EXPECT_EQ(json.Stderr.find("Analyzed "), std::string::npos) << json.Stderr;

  ProgramRun xml = Run({"ut", "--workspace", workspace.Path(), "--output", "xml"});
  EXPECT_EQ(xml.Status, 1);
  EXPECT_EQ(xml.Stdout.find("{"), std::string::npos) << xml.Stdout;
  EXPECT_EQ(xml.Stderr, "ERROR: Invalid value `xml' for option `--output'. Allowed values are: go, json or none\n");
}

TEST_F(ProgramTest, WithoutHome) {
  ProgramRun r = RunProgram({"--version"}, {"PATH=/usr/bin:/bin"}, io);
  EXPECT_EQ(r.Status, 1);
  // `Close` still describes the machine after the failed parse: its identity needs no home.
  EXPECT_TRUE(r.Stderr.starts_with("\nMachine ID: ")) << r.Stderr;
  EXPECT_NE(r.Stderr.find("\nERROR: neither $XDG_CONFIG_HOME nor $HOME are defined: set HOME, or give --share-path a "
                          "directory for kelvatrix's assets and caches\n"),
            std::string::npos)
      << r.Stderr;
}

TEST_F(ProgramTest, LogFileIsAppendedAndClosedBeforeTheFeedback) {
  ASSERT_EQ(osutils::WriteFileAtomically(io / "log", "old\n", 0600), nullptr);
  ProgramRun r = Run({"help", "--log-path", io / "log", "--debug"}, {"KELVATRIX_MEMORY_LIMIT=0"});
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_TRUE(r.Stderr.ends_with(feedback)) << r.Stderr;
  std::string logged = Slurp(io / "log");
  EXPECT_TRUE(logged.starts_with("old\n")) << logged;
  // Debug lines reach the log until the end of Init caps the level at info.
  EXPECT_NE(logged.find("Disabling memory limit for this process\n"), std::string::npos) << logged;
}

#if KVX_EMBEDDED_ASSETS
// A first run on a fresh machine installs the solver and the Go helper from the
// program itself, and the solver check passes without any other z3 on PATH.
TEST_F(ProgramTest, FirstRunInstallsTheEmbeddedAssets) {
  TemporaryDirectory empty;
  ProgramRun first = Run({"ut", "--debug", "--workspace", empty.Path()}, {"PATH=" + empty.Path()});
  // The solver check passed: only the empty workspace fails the run.
  EXPECT_EQ(first.Status, 1) << first.Stderr;
  EXPECT_TRUE(first.Stderr.ends_with("\nERROR: found no source files to analyze in " + empty.Path() + "\n"))
      << first.Stderr;
  EXPECT_NE(first.Stderr.find("Found no version of kelvatrix's assets installed\n"), std::string::npos) << first.Stderr;
  std::string install = home / ".config/kelvatrix/install";
  for (const char* file : {"bin/z3", "bin/kelvatrix-gohelper"}) {
    struct stat st {};
    ASSERT_EQ(::stat((install + "/" + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 07777, 0755u) << file;
  }
  for (const char* file : {"permissions", "version"}) {
    struct stat st {};
    ASSERT_EQ(::stat((install + "/" + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << file;
  }
  EXPECT_EQ(Slurp(install + "/version"), std::string(Version()));
  EXPECT_EQ(osutils::testing::RunShell(install + "/bin/z3 -version").Output, "Z3 version 4.8.12 - 64 bit\n");

  struct stat before {};
  ASSERT_EQ(::stat((install + "/bin/z3").c_str(), &before), 0);
  ProgramRun second = Run({"ut", "--debug", "--workspace", empty.Path()}, {"PATH=" + empty.Path()});
  EXPECT_EQ(second.Status, 1) << second.Stderr;  // the solver is still found through PATH
  EXPECT_TRUE(second.Stderr.ends_with("\nERROR: found no source files to analyze in " + empty.Path() + "\n"))
      << second.Stderr;
  struct stat after {};
  ASSERT_EQ(::stat((install + "/bin/z3").c_str(), &after), 0);
  // The same assets installed: a release and a development build alike touch nothing.
  EXPECT_EQ(second.Stderr.find("Installing version"), std::string::npos) << second.Stderr;
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  // Assets that differ are installed again, and the dependency cache in the
  // installation (the Maven repository, translated libraries) stays.
  std::string cached = install + "/build/cache/maven/org/x/x-1.0.jar";
  ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(cached), 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(cached, "jar", 0600), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(install + "/version", "0.0.1", 0600), nullptr);
  ProgramRun third = Run({"version", "--debug"}, {"PATH=" + empty.Path()});
  EXPECT_EQ(third.Status, 0) << third.Stderr;
  EXPECT_NE(third.Stderr.find("Installing version"), std::string::npos) << third.Stderr;
  EXPECT_EQ(Slurp(install + "/version"), std::string(Version()));
  EXPECT_EQ(Slurp(cached), "jar");
}
#endif

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
