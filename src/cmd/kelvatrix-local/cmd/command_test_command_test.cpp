/*
 * Checks the `test` command from its command line to its log, error, coverage file and telemetry
 * posts. The Go tests put a fake gotestsum first in PATH and steer it through environment
 * variables, which reach it because the command hands its own environment on to the child. The
 * Java and Ruby test swaps the coverage runners for lambdas, while the Maven fixture leaves them
 * unset and so uses the default one. All of them replace the engine, so that the set of test files
 * is chosen by the test.
 */
#include "cmd/kelvatrix-local/cmd/command_test_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "cmd/kelvatrix-local/cmd/commands_test.h"
#include "cmd/kelvatrix-local/generate/refusing_engine_test.h"
#include "language/common/adapter.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"
#include "testsupport/maven_jvm.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

namespace fs = std::filesystem;
using osutils::testing::TemporaryDirectory;
using testing::RunCommand;

// Sets a variable of this process while it lives.
class ScopedEnv {
 public:
  // The old value is saved before it is overwritten. An optional keeps a variable that was unset
  // apart from one that was set to an empty text, so the destructor can restore either state.
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Answers FindTestFiles with a set the test may change. The default path need not exist, since the
// command just checks that the set isn't empty; clearing it brings out the "no test files" error.
class FindingEngine final : public generate::testing::RefusingEngine {
 public:
  generate::FindAllTestFilesResult FindTestFiles(const model::Workspace&, language::Adapter&) override {
    return {files, nullptr};
  }
  std::set<std::string> files{"/p/a_test.go"};
};

// A gotestsum that records its words, environment and directory and writes the
// profile it is told to.
constexpr std::string_view kFakeGotestsum =
    "#!/bin/sh\n"
    "for a in \"$@\"; do echo \"$a\"; done > \"$RECORD/args\"\n"
    "env > \"$RECORD/env\"\n"
    "pwd > \"$RECORD/pwd\"\n"
    "if [ -n \"$PROFILE_LINE\" ]; then printf 'mode: set\\n%s\\n' \"$PROFILE_LINE\" > go-coverage.coverage; fi\n"
    "if [ -n \"$PROFILE_DIR\" ]; then mkdir go-coverage.coverage; fi\n"
    "exit ${FAKE_EXIT:-0}\n";

// Holds the directories, environment and registry of a Go run. With Go as the sole registered
// adapter, a test needs to add another one to make the language ambiguous.
class CommandTestGo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mode makes the script executable, so that it can be started by name through PATH.
    ASSERT_EQ(osutils::WriteFileAtomically(bin / "gotestsum", kFakeGotestsum, 0755), nullptr);
    registry.RegisterAdapter(language::common::NewAdapter("Go", model::language::LanguageGolang, ".go"));
  }

  // `extra` follows the fixed arguments, so it can carry further options or a positional filter
  // such as "a.go".
  testing::CommandRun Test(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"test", "--language", "golang", "--workspace", project.Path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCommand(args, [&](Command& root) {
      root.Test.adapters = &registry;
      root.Test.analyzeEngine = engine;
    });
  }
  // Reads back what the fake wrote: "args" with one word per line, "env" or "pwd".
  std::string Recorded(const std::string& name) { return osutils::ReadFile(record / name).Bytes; }
  // The project path in the form the command works with, normalized and with a trailing slash, for
  // comparing with messages and GOPATH.
  std::string Project() { return fs::path(project.Path()).lexically_normal().string() + "/"; }

  // Declared before the variables below, which take their paths from these directories.
  // Destruction runs in reverse, so the environment is restored before the directories go.
  TemporaryDirectory bin, record, project, out;
  // The fake's directory comes first, so it is found ahead of an installed gotestsum. The old PATH
  // stays behind it because the script itself needs tools such as env and mkdir.
  ScopedEnv path{"PATH", bin.Path() + ":" + std::getenv("PATH")};
  ScopedEnv recordDir{"RECORD", record.Path()};
  // This value and the "1" below differ from what the child should get, so a variable merely
  // passed through would show up.
  ScopedEnv gopath{"GOPATH", "/somewhere/else"};
  ScopedEnv cgo{"CGO_ENABLED", "1"};
  language::AdapterRegistry registry;
  std::shared_ptr<FindingEngine> engine = std::make_shared<FindingEngine>();
};

TEST_F(CommandTestGo, RunsGotestsumInTheProjectAndWritesItsCoverage) {
  // The profile names the file by its absolute path, so the test can see the project prefix being
  // cut off.
  ScopedEnv profile("PROFILE_LINE", Project() + "a.go:3.14,5.2 1 1");
  // Neither "new" nor "new/dir" exists yet, so writing the file has to create them.
  std::string coverage = out / "new/dir/coverage.json";
  testing::CommandRun run = Test({"--coverage-file", coverage});
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  // The shell's "$@" leaves out the program name, so the ten recorded words and "gotestsum" make
  // up the eleven counted below.
  EXPECT_EQ(Recorded("args"),
            "--format\nstandard-verbose\n--hide-summary\nskipped\n--\n-cover\n-coverprofile=go-coverage.coverage\n-v\n"
            "-vet=off\n./...\n");
  EXPECT_EQ(GoTestCommandLine().size(), 11u);
  EXPECT_EQ(GoTestCommandLine().front(), "gotestsum");
  std::string env = Recorded("env");
  // The newlines on both sides make this match a whole line, not the tail of a longer variable
  // name or the start of a longer value.
  EXPECT_NE(env.find("\nCGO_ENABLED=0\n"), std::string::npos) << env;
  EXPECT_NE(env.find("\nGOPATH=" + Project() + "\n"), std::string::npos) << env;
  // Compared with the canonical path, so a symbolic link on the way to the temporary directory
  // makes no difference.
  EXPECT_EQ(Recorded("pwd"), fs::canonical(project.Path()).string() + "\n");
  EXPECT_FALSE(fs::exists(project / "go-coverage.coverage"));
  // The absolute prefix must be gone from the file, and the next check wants the name right after
  // its opening quote, as "a.go" with nothing before it.
  EXPECT_EQ(osutils::ReadFile(coverage).Bytes.find(Project()), std::string::npos);
  EXPECT_NE(osutils::ReadFile(coverage).Bytes.find("\"a.go"), std::string::npos) << osutils::ReadFile(coverage).Bytes;
  struct stat st {};
  ASSERT_EQ(::stat((out / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start", "end"}));
  EXPECT_EQ(run.Raw[1].Decode<api::model::TelemetryEvent>().Action, "test");
}

TEST_F(CommandTestGo, AModuleRunsWithoutGOPATH) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "go.mod", "module example.com/m\n", 0644), nullptr);
  testing::CommandRun run = Test({"--coverage-file", out / "coverage.json"});
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  std::string env = Recorded("env");
  // Searched without a leading newline, so this also catches the variable in the first line of the
  // output.
  EXPECT_EQ(env.find("GOPATH="), std::string::npos) << env;
  EXPECT_NE(env.find("\nCGO_ENABLED=0\n"), std::string::npos) << env;
  // No profile, no coverage file.
  EXPECT_FALSE(fs::exists(out / "coverage.json"));
}

TEST_F(CommandTestGo, AFailedRunStillWritesTheCoverageOfItsProfile) {
  // This path doesn't begin with the project directory, so it must reach the coverage file
  // unchanged.
  ScopedEnv profile("PROFILE_LINE", "other/b.go:1.1,2.2 1 1");
  ScopedEnv exit("FAKE_EXIT", "3");
  testing::CommandRun run = Test({"--coverage-file", out / "coverage.json"});
  ASSERT_NE(run.Err, nullptr);
  EXPECT_EQ(run.Err->Text(), "execution failed: exit status 3");
  EXPECT_NE(osutils::ReadFile(out / "coverage.json").Bytes.find("other/b.go"), std::string::npos);
  EXPECT_FALSE(fs::exists(project / "go-coverage.coverage"));
  EXPECT_EQ(run.Posts, testing::FailedPattern("cli-command-test-Execute-error"));
}

// The fake succeeds here, so the error comes from writing the coverage. The read-only file must
// keep its text.
TEST_F(CommandTestGo, ACoverageFileThatMayNotBeWrittenStaysAsItWas) {
  ScopedEnv profile("PROFILE_LINE", Project() + "a.go:3.14,5.2 1 1");
  const std::string coverage = out / "coverage.json";
  ASSERT_EQ(osutils::WriteFileAtomically(coverage, "earlier", 0444), nullptr);
  testing::CommandRun run = Test({"--coverage-file", coverage});
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(run.Err->Text().starts_with("Internal error: open " + coverage + ": permission denied")) << run.Err->Text();
  EXPECT_EQ(osutils::ReadFile(coverage).Bytes, "earlier");
  // One entry means that the directory holds just coverage.json, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1) << "a leftover";
}

// A directory stands where the profile should be: it passes the existence check, but reading it
// fails. The fake also exits with 3, which shows that the coverage error is returned ahead of the
// execution error.
TEST_F(CommandTestGo, AnUnreadableProfileFailsTheCoverage) {
  ScopedEnv profile("PROFILE_DIR", "1");
  ScopedEnv exit("FAKE_EXIT", "3");
  testing::CommandRun run = Test();
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(run.Err->Text().starts_with("coverage generation failed: ")) << run.Err->Text();
  // The directory is empty, so the removal at the end of the run takes it away too.
  EXPECT_FALSE(fs::exists(project / "go-coverage.coverage"));
}

// Walks through three refusals with one fixture, each of which has to come before gotestsum
// starts.
TEST_F(CommandTestGo, RefusesWhatItCannotRun) {
  engine->files.clear();
  testing::CommandRun none = Test();
  ASSERT_NE(none.Err, nullptr);
  EXPECT_EQ(none.Err->Text(), "no test files found in " + Project());

  // The engine still finds no files, so getting the filter message shows that filters are checked
  // first.
  testing::CommandRun filtered = Test({"a.go"});
  ASSERT_NE(filtered.Err, nullptr);
  EXPECT_EQ(filtered.Err->Text(), "did not yet implement filter arguments for this command");

  // With two adapters and no --language option, the choice is no longer clear.
  registry.RegisterAdapter(language::common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  testing::CommandRun all = RunCommand({"test", "--workspace", project.Path()}, [&](Command& root) {
    root.Test.adapters = &registry;
    root.Test.analyzeEngine = engine;
  });
  ASSERT_NE(all.Err, nullptr);
  EXPECT_EQ(all.Err->Text(), "executing multiple languages at once is not supported, filter by a specific language");
  EXPECT_EQ(all.Posts, testing::FailedPattern("cli-command-test-Execute-error"));
  // The fake writes this file on each start, so its absence covers all three runs above.
  EXPECT_FALSE(fs::exists(record / "args"));
}

TEST(CommandTest, JavaAndRubyLogTheirCoverage) {
  TemporaryDirectory project, out;
  language::AdapterRegistry registry;
  registry.RegisterAdapter(language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
  registry.RegisterAdapter(language::common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  registry.RegisterAdapter(language::common::NewAdapter("TypeScript", model::language::LanguageTypeScript, ".ts"));
  auto engine = std::make_shared<FindingEngine>();
  std::string given;
  // Sets the same lambda for both languages, so the language argument alone decides which of the
  // two fields the command reads.
  auto run = [&](const std::string& language, ProjectCoverageRunner runner, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"test", "--language", language, "--workspace", project.Path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCommand(args, [&](Command& root) {
      root.Test.adapters = &registry;
      root.Test.analyzeEngine = engine;
      root.Test.javaCoverage = runner;
      root.Test.rubyCoverage = runner;
    });
  };
  auto covered = [&](const std::string& projectPath) {
    given = projectPath;
    ProjectCoverageResult r{{}, "tool said hello", nullptr};
    // The only node visited is fully covered, which gives the 100 percent expected in the log.
    r.Data.Visit({{"a.rb", 1, 1}, {"a.rb", 1, 5}}, symbolicexecution::coverage::NodeCoverageFullyCovered);
    return r;
  };
  testing::CommandRun ruby = run("ruby", covered, {"--coverage-file", out / "c.json"});
  ASSERT_EQ(ruby.Err, nullptr) << ruby.Err->Text();
  EXPECT_NE(ruby.Log.find("tool said hello"), std::string::npos) << ruby.Log;
  EXPECT_NE(ruby.Log.find("Total coverage 100.000000%"), std::string::npos) << ruby.Log;
  EXPECT_NE(osutils::ReadFile(out / "c.json").Bytes.find("a.rb"), std::string::npos);
  EXPECT_TRUE(given.ends_with("/"));

  // Empty data has nothing to divide by, so the percentage is logged as NaN and the run still
  // succeeds.
  auto empty = [](const std::string&) { return ProjectCoverageResult{{}, "", nullptr}; };
  testing::CommandRun nan = run("java", empty);
  ASSERT_EQ(nan.Err, nullptr) << nan.Err->Text();
  EXPECT_NE(nan.Log.find("Total coverage NaN%"), std::string::npos) << nan.Log;

  // One failing runner serves both languages: its output must stay out of the log for Java and
  // appear in it for Ruby.
  auto failing = [](const std::string&) { return ProjectCoverageResult{{}, "maven output", NewError("mvn failed")}; };
  testing::CommandRun java = run("java", failing);
  ASSERT_NE(java.Err, nullptr);
  EXPECT_EQ(java.Err->Text(), "mvn failed");
  EXPECT_EQ(java.Log.find("maven output"), std::string::npos) << java.Log;
  testing::CommandRun rubyFailed = run("ruby", failing);
  EXPECT_NE(rubyFailed.Log.find("maven output"), std::string::npos) << rubyFailed.Log;

  // TypeScript is registered, so its adapter is found and the refusal comes from the command's own
  // check of the language ID. The runner isn't called.
  testing::CommandRun ts = run("typescript", empty);
  ASSERT_NE(ts.Err, nullptr);
  EXPECT_TRUE(ContainsError(ts.Err, ErrUnknownLanguage)) << ts.Err->Text();
}

// The real Maven and OpenClover's Maven plugin over a project that declares the
// plugin, with the kept Maven repository.
class CommandTestJava : public ::testing::Test {
 protected:
  void SetUp() override {
    // Works on a copy, so the build output and the files added below don't touch the fixture in
    // the source tree.
    ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/java-execute/project",
                                         project.Path()),
              nullptr);
    ASSERT_EQ(osutils::MakeDirectories(project / ".mvn", 0700), nullptr);
    // Maven reads extra command-line options from this file, so the local repository can be set
    // without changing the command that is run.
    ASSERT_EQ(osutils::WriteFileAtomically(project / ".mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
    ASSERT_EQ(testsupport::WriteMavenTestJvmConfig(project.Path()), nullptr);
    registry.RegisterAdapter(language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
    engine->files = {project / "src/test/java/com/acme/FooTest.java"};
  }

  // Sets no coverage runner, so the command falls back to MavenCloverCoverage.
  testing::CommandRun Test() {
    return RunCommand({"test", "--language", "java", "--workspace", project.Path(), "--coverage-file", out / "c.json"},
                      [&](Command& root) {
                        root.Test.adapters = &registry;
                        root.Test.analyzeEngine = engine;
                      });
  }

  TemporaryDirectory project, out;
  language::AdapterRegistry registry;
  std::shared_ptr<FindingEngine> engine = std::make_shared<FindingEngine>();
};

TEST_F(CommandTestJava, LogsTheCoverageOfTheProjectsTests) {
  testing::CommandRun run = Test();
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  EXPECT_NE(run.Log.find("BUILD SUCCESS"), std::string::npos) << run.Log;
  EXPECT_NE(run.Log.find("Total coverage "), std::string::npos) << run.Log;
  EXPECT_NE(osutils::ReadFile(out / "c.json").Bytes.find("com/acme/Foo.java:6:1"), std::string::npos);
}

// The added test expects 0 from Foo.bar(-1) and fails, making one failure in two tests. The
// command still returns no error and writes the coverage, whereas a failed Go run writes its
// coverage and then returns an error.
TEST_F(CommandTestJava, FailingTestsStillGiveCoverage) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "src/test/java/com/acme/FooFailingTest.java",
                                         "package com.acme;\n"
                                         "public class FooFailingTest {\n"
                                         "\t@org.junit.Test\n"
                                         "\tpublic void fails() {\n"
                                         "\t\torg.junit.Assert.assertEquals(0, Foo.bar(-1));\n"
                                         "\t}\n"
                                         "}\n",
                                         0644),
            nullptr);
  testing::CommandRun run = Test();
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  EXPECT_NE(run.Log.find("Tests run: 2, Failures: 1"), std::string::npos) << run.Log;
  EXPECT_NE(run.Log.find("Total coverage "), std::string::npos) << run.Log;
  EXPECT_NE(osutils::ReadFile(out / "c.json").Bytes.find("com/acme/Foo.java:6:1"), std::string::npos);
}

// Compares whole maps, so a variable too many fails as well. Without go.mod, GOPATH becomes the
// project directory, GO111MODULE is added and HOME passes through. With go.mod, GOPATH is dropped
// and CGO_ENABLED is set even though the input lacks it.
TEST(CommandTestEnvironment, SetsCgoAndGopathByGoMod) {
  TemporaryDirectory project;
  std::string dir = project.Path() + "/";
  auto env = TestEnvironment({{"GOPATH", "/x"}, {"CGO_ENABLED", "1"}, {"HOME", "/h"}}, dir);
  EXPECT_EQ(env, (std::map<std::string, std::string>{
                     {"CGO_ENABLED", "0"}, {"GO111MODULE", "off"}, {"GOPATH", dir}, {"HOME", "/h"}}));
  ASSERT_EQ(osutils::WriteFileAtomically(project / "go.mod", "module m\n", 0644), nullptr);
  env = TestEnvironment({{"GOPATH", "/x"}}, dir);
  EXPECT_EQ(env, (std::map<std::string, std::string>{{"CGO_ENABLED", "0"}}));
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
