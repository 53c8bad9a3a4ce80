/*
 * Drives the `lint` and language server commands through the whole command line with fakes in
 * place of the real work, and checks what reaches the fakes, what is printed and which posts go
 * out. The fixture's `Lint` installs a function that records its input in `call` and returns
 * `answer`, so a test fills `answer` before the run and reads `call` after it. The helpers for the
 * root package and the output format are called directly. The server tests log calls into one
 * list, so that the order of start, wait and close can be compared.
 */
#include "cmd/kelvatrix-local/cmd/command_lint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cmd/kelvatrix-local/cmd/commands_test.h"
#include "language/common/adapter.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "scripts/kelvatrix-lint/golang/lint.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

namespace fs = std::filesystem;
namespace lint = scripts::kelvatrix_lint;
using osutils::testing::TemporaryDirectory;
using testing::RunCommand;

// What the fake lint was given, and where it ran.
struct LintCall {
  // Empty for a project with a go.mod, otherwise the project's directory with a trailing slash.
  std::string GOPATH;
  std::vector<std::string> Packages, Tags;
  lint::golang::Settings Settings;
  // Read inside the fake, because the command enters the project only for the time of the lint and
  // then goes back.
  std::string Directory;
  // Tells a command that refused before linting (0) from a lint that found nothing.
  int Calls = 0;
};

// Each test starts with a fresh project, registry and record; several `Lint` calls within one test
// share them, and `Calls` adds up.
class CommandLint : public ::testing::Test {
 protected:
  // Three languages, so that leaving the option out is ambiguous, and one each for the linted, the
  // not implemented and the unknown case.
  void SetUp() override {
    registry.RegisterAdapter(language::common::NewAdapter("Go", model::language::LanguageGolang, ".go"));
    registry.RegisterAdapter(language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
    registry.RegisterAdapter(language::common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  }
  // An empty `language` leaves the option out, which stands for all registered adapters. `extra`
  // goes last, as positional arguments.
  testing::CommandRun Lint(const std::string& language, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"lint", "--workspace", project.Path()};
    if (!language.empty()) args.insert(args.end(), {"--language", language});
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCommand(args, [&](Command& root) {
      root.Lint.adapters = &registry;
      root.Lint.lintPackages = [this](const language::golang::ast::BuildContext* context,
                                      const std::vector<std::string>& packages, const std::vector<std::string>& tags,
                                      const lint::golang::Settings& settings) {
        // The context and lists belong to the caller, so what the assertions need is copied out
        // during the call.
        call.GOPATH = context->GOPATH;
        call.Packages = packages;
        call.Tags = tags;
        call.Settings = settings;
        call.Directory = fs::current_path().string();
        ++call.Calls;
        return answer;
      };
    });
  }
  // The directory in the form the command passes on as GOPATH: "/tmp/x" becomes "/tmp/x/".
  std::string Project() { return fs::path(project.Path()).lexically_normal().string() + "/"; }

  TemporaryDirectory project;
  language::AdapterRegistry registry;
  LintCall call;
  // As it stands, without problems or error, it makes the command succeed.
  lint::golang::LintResult answer;
};

// Findings fail the command although the lint itself ran. The positional "ignored.go" must not
// narrow the pattern "./...".
TEST_F(CommandLint, PrintsTheProblemsOnOneLineAndFails) {
  answer.Problems = {{"a.go", 3, "M1"}, {"b.go", 7, "M2"}};
  std::string before = fs::current_path().string();
  testing::CommandRun run = Lint("golang", {"ignored.go"});
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(run.Err->Text().starts_with("Internal error: found linting problems")) << run.Err->Text();
  EXPECT_EQ(run.Stdout, "[{a.go 3 M1} {b.go 7 M2}]\n");
  EXPECT_EQ(fs::current_path().string(), before);
  // The current directory comes back with symbolic links resolved, so the expected path is made
  // canonical too; GOPATH keeps the path as it was given.
  EXPECT_EQ(call.Directory, fs::canonical(project.Path()).string());
  EXPECT_EQ(call.GOPATH, Project());
  EXPECT_EQ(call.Packages, std::vector<std::string>{"./..."});
  EXPECT_TRUE(call.Tags.empty());
  EXPECT_EQ(call.Settings.ConfigurationIssueURLRe, kLintIssueURLPattern);
  EXPECT_EQ(run.Posts, testing::FailedPattern("cli-command-lint-Execute-error"));
  // Index 0 is the environment record, index 1 the "start" event that carries the action.
  EXPECT_EQ(run.Raw[1].Decode<api::model::TelemetryEvent>().Action, "lint");
}

TEST_F(CommandLint, AModuleIsLintedWithoutGOPATHUnderItsModulePath) {
  // The line comment, the quotes and the trailing comment must all be left out of the module path.
  ASSERT_EQ(osutils::WriteFileAtomically(project / "go.mod", "// comment\nmodule \"example.com/m\" // own\n\ngo 1.19\n",
                                         0644),
            nullptr);
  testing::CommandRun run = Lint("golang");
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(call.GOPATH, "");
  EXPECT_EQ(call.Settings.ConfigurationRootPackage, "example.com/m");
}

TEST_F(CommandLint, AFailedLoadNamesTheWorkspaceAndTheDirectoryComesBack) {
  answer.Err = NewError("no initial packages were loaded");
  std::string before = fs::current_path().string();
  testing::CommandRun run = Lint("golang");
  ASSERT_NE(run.Err, nullptr);
  // Looks through wrapping errors, since the command may add context around the lint's own error.
  EXPECT_TRUE(ContainsError(run.Err, answer.Err));
  EXPECT_NE(run.Err->Text().find("no initial packages were loaded"), std::string::npos) << run.Err->Text();
  EXPECT_EQ(fs::current_path().string(), before);
}

// Each of the three refusals has its own error, and none may reach the lint.
TEST_F(CommandLint, LintsOnlyGo) {
  testing::CommandRun all = Lint("");
  ASSERT_NE(all.Err, nullptr);
  EXPECT_EQ(all.Err->Text(), "executing multiple languages at once is not supported, filter by a specific language");
  testing::CommandRun java = Lint("java");
  ASSERT_NE(java.Err, nullptr);
  EXPECT_TRUE(ContainsError(java.Err, ErrNotImplemented)) << java.Err->Text();
  testing::CommandRun ruby = Lint("ruby");
  ASSERT_NE(ruby.Err, nullptr);
  EXPECT_TRUE(ContainsError(ruby.Err, ErrUnknownLanguage)) << ruby.Err->Text();
  EXPECT_EQ(call.Calls, 0);
}

// The path cases come first because a go.mod takes precedence: once it is written, the same
// directory changes from "github.com/o/p" to "other.org/x".
TEST(LintRootPackage, FromGoModOrTheImportPath) {
  TemporaryDirectory tmp;
  fs::create_directories(tmp / "src/github.com/o/p");
  EXPECT_EQ(LintRootPackage(tmp / "src/github.com/o/p/"), "github.com/o/p");
  // Nothing follows "/src/" here, so the directory's own name is the answer.
  EXPECT_EQ(LintRootPackage(tmp / "src/"), "src");
  EXPECT_EQ(LintRootPackage(tmp.Path() + "/"), fs::path(tmp.Path()).filename().string());
  // "modules x" merely begins with the keyword and must be passed over; a tab separates as well as
  // a space.
  ASSERT_EQ(osutils::WriteFileAtomically(tmp / "src/github.com/o/p/go.mod", "modules x\nmodule\tother.org/x\n", 0644), nullptr);
  EXPECT_EQ(LintRootPackage(tmp / "src/github.com/o/p/"), "other.org/x");
}

TEST(FormatLintProblems, Forms) {
  EXPECT_EQ(FormatLintProblems({}), "[]\n");
  EXPECT_EQ(FormatLintProblems({{"p/q", 0, "type errors"}}), "[{p/q 0 type errors}]\n");
}

// Records the order of calls and closes with the error it is given.
class FakeServer final : public LanguageServer {
 public:
  FakeServer(std::vector<std::string>* calls, Error closeErr) : calls_(calls), closeErr_(std::move(closeErr)) {}
  void Wait() override { calls_->push_back("Wait"); }
  Error Close() override {
    calls_->push_back("Close");
    return closeErr_;
  }

 private:
  // Not owned: the test's list, which must outlive the server.
  std::vector<std::string>* calls_;
  Error closeErr_;
};

// `FakeServer` does not touch its stream; the test needs just its identity, to see that the one
// set on the root reaches the server's options.
class NullStream final : public ServerStream {
 public:
  StreamReadResult Read(const task::Context&, char*, std::size_t) override { return {0, true, nullptr}; }
  Error Write(std::string_view) override { return nullptr; }
  Error Close() override { return nullptr; }
};

// An end of input is recognised even inside an internal error and counts as a normal end; another
// error from `Close` fails the command.
TEST(CommandLanguageServer, ClosesAfterWaitAndTakesAnEndOfInputAsTheEnd) {
  struct Case {
    Error closeErr;
    bool fails;
  };
  for (const Case& c : std::vector<Case>{{nullptr, false},
                                         {NewInternalError(encoding::ErrEndOfInput), false},
                                         {NewError("close failed"), true}}) {
    std::vector<std::string> calls;
    auto stream = std::make_shared<NullStream>();
    LanguageServerOptions given;
    testing::CommandRun run = RunCommand({"ls", "--debug"}, [&](Command& root) {
      root.LanguageServer.serverStream = stream;
      root.LanguageServer.newServer = [&](const LanguageServerOptions& o) {
        given = o;
        calls.push_back("NewServer");
        return NewServerResult{std::make_shared<FakeServer>(&calls, c.closeErr), nullptr};
      };
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"NewServer", "Wait", "Close"}));
    EXPECT_EQ(run.Err != nullptr, c.fails) << (run.Err ? run.Err->Text() : "");
    EXPECT_EQ(given.Stream, stream);
    EXPECT_TRUE(given.Debug);
    EXPECT_NE(given.Engine, nullptr);
    EXPECT_FALSE(given.SharePath.empty());
    // The server sends its own telemetry.
    for (const std::string& post : run.Posts) EXPECT_NE(post, "start");
    // The failure report comes last, after the command's other posts.
    if (c.fails) EXPECT_EQ(run.Posts.back(), "languageserver-error-command-Execute");
  }
}

// The server is null here, so the command must return before `Wait` and `Close`, and the error
// text must arrive unchanged.
TEST(CommandLanguageServer, FailsWhenTheServerCannotStart) {
  testing::CommandRun run = RunCommand({"language-server"}, [&](Command& root) {
    root.LanguageServer.newServer = [](const LanguageServerOptions&) {
      return NewServerResult{nullptr, NewError("cannot connect")};
    };
  });
  ASSERT_NE(run.Err, nullptr);
  EXPECT_EQ(run.Err->Text(), "cannot connect");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
