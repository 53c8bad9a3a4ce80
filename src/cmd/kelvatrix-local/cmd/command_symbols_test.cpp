/*
 * Runs the `symbols` and `unit-test-skeletons` commands with fake engines and checks the output,
 * the order of posts and what the engines were given. Each fake overrides the one engine method
 * that its command calls. A test puts the fake into the root before the run and reads its recorded
 * fields afterwards. `Symbol` and `Files` build a small project by hand, and `kLines` is the text
 * it must print.
 */
#include "cmd/kelvatrix-local/cmd/command_symbols.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cmd/kelvatrix-local/cmd/commands_test.h"
#include "cmd/kelvatrix-local/generate/refusing_engine_test.h"
#include "model/analysis.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/result.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using testing::RunCommand;

// Builds just enough of a symbol to be sorted and printed as a filter argument. The analysed
// symbol and the inner one share the same file object.
std::shared_ptr<model::AnalyzeSymbol> Symbol(const std::string& path, const std::string& name, int line) {
  auto s = std::make_shared<model::AnalyzeSymbol>();
  s->File = std::make_shared<model::ProjectFile>();
  s->File->Path = path;
  s->Symbol = std::make_shared<model::Symbol>();
  s->Symbol->File = s->File;
  s->Symbol->Function = model::ast::MakeNode<model::ast::Function>();
  s->Symbol->Function->Name = name;
  model::ast::location::CompactFileRange r;
  r.Start = model::ast::location::CompactFileLocation((uint64_t(line) << 24 | 1) + 1);
  r.End = model::ast::location::CompactFileLocation((uint64_t(line + 2) << 24 | 2) + 1);
  s->Symbol->Function->SetCompactFileRange(r);
  return s;
}

// Paths and names are put in out of order, so that a missing sort shows. The printed form drops
// the directory in front of a name and the part from "!" on: "a/T//M!" prints as "T//M". The file
// without symbols must leave no trace.
generate::FilesWithSymbols Files() {
  generate::FilesWithSymbols files;
  auto x = std::make_shared<model::AnalyzeFileWithSymbols>();
  x->Symbols = {Symbol("b/x.go", "b/X", 3)};
  auto y = std::make_shared<model::AnalyzeFileWithSymbols>();
  y->Symbols = {Symbol("a/y.go", "a/alpha", 10), Symbol("a/y.go", "a/Zeta", 20),
                Symbol("a/y.go", "a/T//M!", 30), Symbol("a/y.go", "a/T//N!" + std::string(32, 'f'), 40)};
  files["b/x.go"] = x;
  files["a/y.go"] = y;
  files["a/empty.go"] = std::make_shared<model::AnalyzeFileWithSymbols>();
  return files;
}

// Answers `Symbols` with two files, problems and optionally an error, and records
// what it was given.
class SymbolsEngine final : public generate::testing::RefusingEngine {
 public:
  // The error is returned together with files and a problem, so a test can see which of them the
  // command still uses.
  explicit SymbolsEngine(Error err) : err_(std::move(err)) {}
  generate::EngineSymbolsResult Symbols(const model::Workspace& workspace, model::config::LayerRef layer,
                                        const model::FeatureFlags&, generate::Notifier,
                                        const generate::FilterArguments& filters,
                                        generate::SymbolType type) override {
    dataPath = workspace.Project ? workspace.Project->DataPath : "";
    // Looks at the presence of the key, not at its value.
    disableFetching = layer->Map().count("Code.DisableFetchingDependencies") == 1;
    filterCount = filters.size();
    symbolType = type;
    // One project error, enough to fail a run whose engine returned no error.
    auto result = std::make_shared<model::Result>();
    auto problem = std::make_shared<model::AnalyzeProblem>();
    problem->Category = ProblemCategoryProject;
    problem->Severity = ProblemSeverityError;
    problem->Message = "broken";
    result->Problems.push_back(problem);
    return {result, Files(), Files(), err_};
  }
  std::string dataPath;
  bool disableFetching = false;
  std::size_t filterCount = 0;
  // Starts with a value other than the expected one, so a command that never passes its own is
  // noticed.
  generate::SymbolType symbolType = generate::SymbolType::SymbolTypeSignatures;

 private:
  Error err_;
};

// Names sort by byte, capitals before small letters: "T//M", "T//N", "Zeta", "alpha".
const std::string kLines =
    "a/y.go::T//M:30:1-32:2\n"
    "a/y.go::T//N:40:1-42:2\n"
    "a/y.go::Zeta:20:1-22:2\n"
    "a/y.go::alpha:10:1-12:2\n"
    "b/x.go::X:3:1-5:2\n";

TEST(CommandSymbols, PrintsFilesInPathOrderAndFunctionsInNameOrder) { EXPECT_EQ(printSymbols(Files()), kLines); }

TEST(CommandSymbols, PrintsTheSourceFilesAndReportsProblems) {
  // A relative workspace, which must exist.
  const std::string dir = "symbols-test-" + std::to_string(::getpid()) + "/dir";
  // The process number in the name keeps parallel test runs apart.
  std::filesystem::create_directories(dir);
  // The empty string stands for a run without the language option.
  for (const char* language : {"", "java"}) {
    auto engine = std::make_shared<SymbolsEngine>(nullptr);
    // "x.go" is the single filter that `filterCount` expects; the fake ignores it and returns its
    // files regardless.
    std::vector<std::string> args{"symbols", "--workspace", dir, "x.go"};
    if (*language) args.insert(args.end(), {"--language", language});
    testing::CommandRun run = RunCommand(args, [&](Command& root) { root.Symbols.analyzeEngine = engine; });
    // The symbols are printed; the project's error fails the run, reported as a problem only.
    ASSERT_NE(run.Err, nullptr);
    EXPECT_EQ(run.Err->Text(), "broken");
    EXPECT_EQ(run.Stdout, kLines);
    // No "cli-command-symbol-Execute-error" follows "end", because `ReportFatalError` leaves run
    // outcomes out.
    EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start",
                                                   "cli-problems-command-symbols", "end"}));
    EXPECT_EQ(run.Raw[1].Decode<api::model::TelemetryEvent>().Action, "symbols");
    EXPECT_TRUE(engine->dataPath.starts_with(dir)) << engine->dataPath;  // not made absolute
    EXPECT_TRUE(engine->disableFetching);
    EXPECT_EQ(engine->filterCount, 1u);
    EXPECT_EQ(engine->symbolType, generate::SymbolType::SymbolTypeSymbols);
  }
  std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

// The fake does return files here, yet nothing is printed, since the engine's error is checked
// before printing. The problems go out within the traced body, ahead of "end"; the error report
// follows once `Execute` has returned.
TEST(CommandSymbols, ReportsProblemsAlsoWhenTheDriverFails) {
  auto engine = std::make_shared<SymbolsEngine>(NewError("driver failed"));
  testing::CommandRun run = RunCommand({"symbols"}, [&](Command& root) { root.Symbols.analyzeEngine = engine; });
  ASSERT_NE(run.Err, nullptr);
  EXPECT_EQ(run.Err->Text(), "driver failed");
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start", "cli-problems-command-symbols",
                                                 "end", "cli-command-symbol-Execute-error"}));
}

// The open parenthesis makes parsing fail before the engine is called, so there are no problems to
// report.
TEST(CommandSymbols, RefusesMalformedFilters) {
  testing::CommandRun run = RunCommand({"symbols", "a.go::("}, [&](Command& root) {
    root.Symbols.analyzeEngine = std::make_shared<SymbolsEngine>(nullptr);
  });
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(run.Err->Text().starts_with("cannot parse filters: ")) << run.Err->Text();
  EXPECT_EQ(run.Posts, testing::FailedPattern("cli-command-symbol-Execute-error"));
}

// Leaves the command's body by a panic instead of a return, to exercise the crash guard in
// `RunTracedCommand`.
class CrashingEngine final : public generate::testing::RefusingEngine {
 public:
  generate::EngineSymbolsResult Symbols(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&,
                                        generate::Notifier, const generate::FilterArguments&,
                                        generate::SymbolType) override {
    PanicWith(std::string("translation exploded"));
  }
};

TEST(CommandSymbols, ACrashSendsTheEndEventAndFailsAsRecoveredPanic) {
  testing::CommandRun run = RunCommand({"symbols"}, [&](Command& root) {
    root.Symbols.analyzeEngine = std::make_shared<CrashingEngine>();
  });
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(ContainsError(run.Err, ErrRecoverPanic)) << run.Err->Text();
  EXPECT_EQ(run.Posts, testing::FailedPattern("cli-command-symbol-Execute-error"));
  // The fourth post, after the environment record, "start" and "end". The panic's own text must
  // survive in it, while the returned error is recognised as `ErrRecoverPanic`.
  auto report = run.Raw[3].Decode<api::model::ReportErrorV5>();
  EXPECT_NE(report.Message.find("translation exploded"), std::string::npos) << report.Message;
}

// Unlike `SymbolsEngine`, it takes its error through a public field, which has to be set before
// the run.
class SkeletonsEngine final : public generate::testing::RefusingEngine {
 public:
  generate::UnitTestSkeletonsResult UnitTestSkeletons(const model::Workspace& workspace, model::config::LayerRef layer,
                                                      const model::FeatureFlags&, generate::Notifier,
                                                      const generate::FilterArguments&) override {
    dataPath = workspace.Project ? workspace.Project->DataPath : "";
    // The flag belongs to `MapStore`, not to the general layer. With another kind of layer the
    // cast gives null and `immutable` becomes false, which fails the test as well.
    auto store = std::dynamic_pointer_cast<model::config::MapStore>(layer);
    immutable = store && store->Immutable;
    auto result = std::make_shared<model::Result>();
    auto problem = std::make_shared<model::AnalyzeProblem>();
    problem->Category = ProblemCategoryProject;
    problem->Severity = ProblemSeverityError;
    problem->Message = "broken";
    result->Problems.push_back(problem);
    return {result, {}, {}, err};
  }
  Error err;
  std::string dataPath;
  bool immutable = false;
};

// Standard output stays empty for each of the three output formats, even "json". As with
// `symbols`, the project's error fails the run and is reported as a problem alone.
TEST(CommandUnitTestSkeletons, PrintsNothingAndReportsItsProblems) {
  osutils::testing::TemporaryDirectory workspace;
  for (const char* output : {"none", "json", "go"}) {
    auto engine = std::make_shared<SkeletonsEngine>();
    testing::CommandRun run =
        RunCommand({"uts", "--workspace", workspace.Path(), "--output", output},
                   [&](Command& root) { root.UnitTestSkeletons.analyzeEngine = engine; });
    ASSERT_NE(run.Err, nullptr);
    EXPECT_EQ(run.Err->Text(), "broken");
    EXPECT_EQ(run.Stdout, "") << output;
    EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start",
                                                   "cli-problems-command-unit-test-skeletons", "end"}));
    // The event's action is a name of its own and differs from both the command's name and its
    // short form "uts".
    EXPECT_EQ(run.Raw[1].Decode<api::model::TelemetryEvent>().Action, "generate-test-template");
    EXPECT_TRUE(engine->immutable);
  }
}

// Uses the long command name, where the test above uses "uts"; both reach the same record of the
// root. The problems go out before "end" and the engine's error after it.
TEST(CommandUnitTestSkeletons, FailsWithTheDriverAfterReporting) {
  osutils::testing::TemporaryDirectory workspace;
  auto engine = std::make_shared<SkeletonsEngine>();
  engine->err = NewError("no skeletons");
  testing::CommandRun run = RunCommand({"unit-test-skeletons", "--workspace", workspace.Path()},
                                       [&](Command& root) { root.UnitTestSkeletons.analyzeEngine = engine; });
  ASSERT_NE(run.Err, nullptr);
  EXPECT_EQ(run.Err->Text(), "no skeletons");
  EXPECT_EQ(run.Posts,
            (std::vector<std::string>{"/v5/telemetry/environment", "start", "cli-problems-command-unit-test-skeletons",
                                      "end", "cli-command-unit-test-skeletons-Execute-error"}));
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
