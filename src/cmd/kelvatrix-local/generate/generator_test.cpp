/*
 * Exercises whole generation runs on a temporary workspace, with the fixture's adapter `go` and
 * the hook `onCall` standing in for the real translation and engine. A typical test adds symbols,
 * prepares existing files, creates a generator with NewRun, explores it and passes the tests per
 * file to one of the writing methods. It then checks the files on disk, the captured log and the
 * problems in the generator's Result. An `onCall` that returns no value leaves the call to the
 * fixture's default outcome, which gives the symbol one test.
 */
#include "cmd/kelvatrix-local/generate/generator.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "cmd/kelvatrix-local/generate/generator_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::generate::testing {
namespace {

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Each file's tests are numbered from 1: a test gained or lost in one file renames
// none in another.
TEST_F(DriverTest, NumbersTestsWithinEachFileAndWritesThemBelowTheWorkspace) {
  // Added with b.go first, yet a.go comes out first below, since the tests are kept in a map
  // sorted by source path.
  AddSymbol("b.go", "B1");
  AddSymbol("b.go", "B2");
  AddSymbol("a.go", "A1");
  AddSymbol("a.go", "A2");
  UnitTestsResult r = AnalyzeEngineDefault(services).UnitTests(
      model::NewWorkspaceForDataPath(root + "/cache", workspaceDir), nullptr, {}, notifier, {});
  // The streamed text is evaluated only when the assertion fails, so a null Err is not
  // dereferenced.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Files.size(), 2u);
  EXPECT_EQ(r.Files[0]->Path, "a_kelvatrix_test.go");
  // The adapter writes one line per test, made of its source and its ID. The second file starts
  // again at 1 instead of going on with 3.
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "a.go:1\na.go:2\n");
  EXPECT_EQ(Read(workspaceDir + "/b_kelvatrix_test.go"), "b.go:1\nb.go:2\n");
  EXPECT_EQ(r.Result->Tests.size(), 4u);
  EXPECT_EQ(r.Result->Files.size(), 2u);
  for (const char* line : {"a.go: A1: computing test cases", "a.go: A1: computed 1 unit tests",
                           "a.go: A1: found 0 problems", "a.go: generated unit test file a_kelvatrix_test.go",
                           "Found 2 Go files", "Found 0 problems in Go files", "a.go: found 2 symbols",
                           "Unit test generation for Java are not supported with this version"}) {
    EXPECT_TRUE(Has(logs->out, line)) << logs->out;
  }
  // The Java adapter's missing translation is only logged.
  EXPECT_TRUE(r.Result->Problems.empty());
}

TEST_F(DriverTest, StaleGeneratedFilesGoOnlyAfterAnUnfilteredRun) {
  AddSymbol("a.go", "A");
  Write("a_kelvatrix_test.go", "old");
  Write("gone_kelvatrix_test.go", "old");
  go->existing = {workspaceDir + "/a_kelvatrix_test.go", workspaceDir + "/gone_kelvatrix_test.go"};

  // The filtered round has to come first: the unfiltered one deletes the stale file, which the
  // filtered round expects to find still there.
  for (bool filtered : {true, false}) {
    SCOPED_TRACE(filtered);
    logs->out.clear();
    auto g = NewRun(filtered ? std::vector<std::string>{"a.go"} : std::vector<std::string>{});
    ASSERT_TRUE(g);
    TestsResult t = Explore(*g);
    UnitTestFilesResult w = g->UpdateKelvatrixTestSuite(t.Maps.PerFile);
    ASSERT_EQ(w.Err, nullptr);
    // The wording depends on whether the path was among the existing files, so a listed file is
    // "updated" and not "generated".
    EXPECT_TRUE(Has(logs->out, "a.go: updated unit test file a_kelvatrix_test.go")) << logs->out;
    EXPECT_FALSE(Has(logs->out, "generated unit test file")) << logs->out;
    EXPECT_EQ(fs::exists(workspaceDir + "/gone_kelvatrix_test.go"), filtered);
    // The path is logged with %q and the log output escapes its quote once more, hence the
    // backslash in the text searched for.
    EXPECT_EQ(logs->out.find("Deleting unit test file \\\"gone_kelvatrix_test.go") != std::string::npos, !filtered) << logs->out;
    EXPECT_TRUE(fs::exists(workspaceDir + "/a_kelvatrix_test.go")) << logs->out;
  }
}

// A failing solver, a time-out or an engine error must not pass for a source that
// no longer gives tests; a function the engine skips does.
TEST_F(DriverTest, StaleGeneratedFilesStayWhenAnExplorationWasCut) {
  AddSymbol("a.go", "A");
  AddSymbol("b.go", "B");
  go->existing = {workspaceDir + "/gone_kelvatrix_test.go"};
  using Outcome = std::optional<symbolicexecution::AnalyzeOutcome>;
  // `second` is the engine's answer for the second symbol of a run, while the first one is
  // explored normally. `symbolsErr` makes the translation fail instead, and `deleted` tells
  // whether the unfiltered update may remove the stale file.
  struct Case {
    const char* name;
    std::function<Outcome()> second;
    Error symbolsErr;
    bool deleted;
  };
  // An outcome without result and error means the engine skipped the function, which counts as
  // explored. A result that holds no tests does not, because a time-out looks the same.
  const std::vector<Case> cases = {
      {"skipped by the engine", [] { return Outcome(symbolicexecution::AnalyzeOutcome{}); }, nullptr, true},
      {"explored without a test",
       [] { return Outcome(symbolicexecution::AnalyzeOutcome{std::make_shared<symbolicexecution::types::Result>(), nullptr}); },
       nullptr, false},
      {"engine error", [] { return Outcome(symbolicexecution::AnalyzeOutcome{nullptr, NewError("solver crashed")}); },
       nullptr, false},
      {"translation failed", [] { return Outcome(); }, NewError("helper crashed"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since a case that deletes it would leave nothing for the next
    // one to check.
    Write("gone_kelvatrix_test.go", "old");
    // Set in each case, also to null, so that one case's failure does not carry over.
    go->symbolsErr = c.symbolsErr;
    onCall = [&](int call, const symbolicexecution::Context&) { return call % 2 == 0 ? c.second() : Outcome(); };
    engineCalls = 0;
    auto g = NewRun();
    TestsResult t = Explore(*g);
    ASSERT_EQ(t.Err, nullptr);
    ASSERT_EQ(g->UpdateKelvatrixTestSuite(t.Maps.PerFile).Err, nullptr);
    EXPECT_EQ(!fs::exists(workspaceDir + "/gone_kelvatrix_test.go"), c.deleted) << logs->out;
    if (!c.deleted) EXPECT_EQ(Read(workspaceDir + "/gone_kelvatrix_test.go"), "old");
  }
}

// A test file that is a FIFO or a directory, or a writer that fails: the source's
// existing files stay, and the failure counts as an error of the run.
TEST_F(DriverTest, ASourceWhoseTestFilesCannotBeMadeKeepsItsFilesAndCountsAsAnError) {
  AddSymbol("a.go", "A");
  AddSymbol("b.go", "B");
  Write("a_kelvatrix_test.go", "old");
  Write("b_kelvatrix_test.go", "good");
  // Its name does not tell that it belongs to b.go. The update cannot know which existing files a
  // failed source owns, so it has to keep this one too.
  Write("b2_kelvatrix_test.go", "good");
  go->existing = {workspaceDir + "/a_kelvatrix_test.go", workspaceDir + "/b_kelvatrix_test.go",
                  workspaceDir + "/b2_kelvatrix_test.go"};
  // The adapter fails to render b.go, while a.go is still rendered and written.
  go->failFor = "b.go";
  auto g = NewRun();
  TestsResult t = Explore(*g);
  UnitTestFilesResult w = g->UpdateKelvatrixTestSuite(t.Maps.PerFile);
  // A source that cannot be rendered becomes a problem of the run and does not fail the update as
  // a whole.
  ASSERT_EQ(w.Err, nullptr);
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "a.go:1\n");
  EXPECT_EQ(Read(workspaceDir + "/b_kelvatrix_test.go"), "good");
  EXPECT_EQ(Read(workspaceDir + "/b2_kelvatrix_test.go"), "good");
  EXPECT_FALSE(Has(logs->out, "Deleting unit test file")) << logs->out;
  // One problem for the one failed source; the files kept because of it add none.
  ASSERT_EQ(g->Result->Problems.size(), 1u);
  EXPECT_EQ(g->Result->Problems[0]->Severity, ProblemSeverityError);
  EXPECT_TRUE(Has(g->Result->Problems[0]->Text(), "b.go")) << g->Result->Problems[0]->Text();
}

// A run killed while it wrote leaves its temporary file; a later run that writes into
// the folder removes it, and leaves those of living processes alone.
TEST_F(DriverTest, TemporaryFilesOfEndedProcessesAreRemoved) {
  AddSymbol("a.go", "A");
  pid_t ended = ::fork();
  // _exit leaves the child without running the exit handlers or flushing the buffers it inherited
  // from the test process.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  // Until it is reaped, the ended child still holds its process ID and would look alive.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = ".a_kelvatrix_test.go.kelvatrix-" + std::to_string(ended) + ".tmp";
  // The parent process is certain to be another one than this and is normally alive while the test
  // runs.
  const std::string living = ".a_kelvatrix_test.go.kelvatrix-" + std::to_string(::getppid()) + ".tmp";
  Write(dead, "cut");
  Write(living, "busy");
  // Resembles a temporary file but has no process ID in its name, so it must be left as a file of
  // the user.
  Write(".notes.kelvatrix-x.tmp", "mine");
  auto g = NewRun();
  TestsResult t = Explore(*g);
  ASSERT_EQ(g->UpdateKelvatrixTestSuite(t.Maps.PerFile).Err, nullptr);
  EXPECT_FALSE(fs::exists(workspaceDir + "/" + dead));
  EXPECT_TRUE(fs::exists(workspaceDir + "/" + living));
  EXPECT_TRUE(fs::exists(workspaceDir + "/.notes.kelvatrix-x.tmp"));
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "a.go:1\n");
}

// A file size limit fails the write part way, as a full disk does.
TEST_F(DriverTest, AFailedWriteKeepsTheOldFileWholeAndCountsAsAnError) {
  AddSymbol("a.go", "A");
  Write("a_kelvatrix_test.go", "old");
  ::chmod((workspaceDir + "/a_kelvatrix_test.go").c_str(), 0640);
  go->existing = {workspaceDir + "/a_kelvatrix_test.go"};
  auto g = NewRun();
  TestsResult t = Explore(*g);
  // Declared outside the block so that the limit is lifted before the results are checked and the
  // second update runs.
  UnitTestFilesResult full;
  {
    // The new content "a.go:1\n" has 7 bytes, so a limit of 4 stops the write in the middle.
    osutils::testing::FileSizeLimit limit(4);
    full = g->UpdateKelvatrixTestSuite(t.Maps.PerFile);
  }
  // The failed write is reported in Unwritten and as a problem; Err stays null.
  ASSERT_EQ(full.Err, nullptr);
  EXPECT_EQ(full.Unwritten, std::vector<std::string>{"a_kelvatrix_test.go"});
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "old");
  // A temporary file left behind by the failed write would raise this count.
  EXPECT_EQ(std::distance(fs::directory_iterator(workspaceDir), fs::directory_iterator()), 2) << "a leftover";
  EXPECT_FALSE(Has(logs->out, "updated unit test file")) << logs->out;
  EXPECT_TRUE(Has(logs->out, "a.go: could not write unit test file to a_kelvatrix_test.go: ")) << logs->out;
  ASSERT_EQ(g->Result->Problems.size(), 1u);

  // The same generator and tests serve again: nothing but the lifted limit differs, and the update
  // numbers the tests from 1 anew.
  UnitTestFilesResult written = g->UpdateKelvatrixTestSuite(t.Maps.PerFile);
  EXPECT_TRUE(written.Unwritten.empty());
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "a.go:1\n");
  struct stat st {};
  ASSERT_EQ(::stat((workspaceDir + "/a_kelvatrix_test.go").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's mode stays
}

TEST_F(DriverTest, PlantedLinksRedirectNoWriteAndNoDeletion) {
  // The folder "outside" lies beside the workspace, so whatever changes there has escaped it.
  Write("../outside/victim", "keep");
  Write("../outside/stale", "keep");
  // The three links cover a test file to be written, a directory on the way to one, and a stale
  // file to be deleted.
  fs::create_symlink(root + "/outside/victim", workspaceDir + "/a_kelvatrix_test.go");
  fs::create_symlink(root + "/outside", workspaceDir + "/sub");
  fs::create_symlink(root + "/outside/stale", workspaceDir + "/stale_kelvatrix_test.go");
  AddSymbol("a.go", "A");
  AddSymbol("sub/c.go", "C");
  // The first path lies in the workspace but is a link, so its removal has to fail. The second
  // lies outside and is turned away before any removal is tried.
  go->existing = {workspaceDir + "/stale_kelvatrix_test.go", root + "/outside/stale"};
  // "sub/c.go" is read through the link by the fake; its test file must not land outside.
  auto g = NewRun();
  TestsResult t = Explore(*g);
  UnitTestFilesResult w = g->UpdateKelvatrixTestSuite(t.Maps.PerFile);
  ASSERT_EQ(w.Err, nullptr);
  EXPECT_EQ(Read(root + "/outside/victim"), "keep");
  // Written through the linked directory "sub", the test file of C would have landed here.
  EXPECT_FALSE(fs::exists(root + "/outside/c_kelvatrix_test.go"));
  EXPECT_EQ(Read(root + "/outside/stale"), "keep");
  // The link itself stays as well, not just the file it points to.
  EXPECT_TRUE(fs::is_symlink(workspaceDir + "/stale_kelvatrix_test.go"));
  EXPECT_TRUE(Has(logs->out, "a.go: could not write unit test file to a_kelvatrix_test.go")) << logs->out;
  EXPECT_TRUE(Has(logs->out, "Failed to remove unit test file")) << logs->out;
  EXPECT_TRUE(Has(logs->out, "Failed to find relative path for")) << logs->out;
}

TEST_F(DriverTest, SkeletonsStayUnnumberedAndLogWhereTheirTestsAre) {
  AddSymbol("a.go", "A");
  AddSymbol("a.go", "B");
  auto g = NewRun();
  SymbolsResult s = g->Symbols(SymbolType::SymbolTypeSignatures);
  TestsResult t = g->Tests(s.Files, TestType::TestTypeUnitTestSkeleton);
  // Skeletons are made from the declarations alone, without exploring anything.
  EXPECT_EQ(engineCalls, 0);
  ASSERT_EQ(t.Maps.PerFile["a.go"].size(), 2u);
  UnitTestFilesResult w = g->AppendTestFiles(t.Maps.PerFile);
  ASSERT_EQ(w.Err, nullptr);
  // The dash stands where a numbered test has its ID: the update gives skeletons none.
  EXPECT_EQ(Read(workspaceDir + "/a_kelvatrix_test.go"), "a.go:-\na.go:-\n");
  std::size_t lines = 0;
  // Each round searches from just behind the start of the previous match; without the step the
  // same line would be found forever.
  for (std::size_t at = 0; (at = logs->out.find("a_kelvatrix_test.go: generated test at a_kelvatrix_test.go:7:2", at)) !=
                           std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u);
}

TEST_F(DriverTest, TestReviewFileNeedsExactlyOneFile) {
  AddSymbol("a.go", "A");
  AddSymbol("b.go", "B");
  auto g = NewRun();
  TestsResult t = Explore(*g);

  TestReviewFileResult one = g->TestReviewFile(t.Maps.PerFile);
  ASSERT_EQ(one.Err, nullptr);
  // Both sources share one file here, so the numbers run on over them, unlike in an update, where
  // each source starts at 1.
  EXPECT_EQ(IDs(one.Tests), (std::vector<uint64_t>{1, 2}));
  // The tests of both sources go to the adapter in a single call, as they must end up in one file.
  EXPECT_EQ(go->generateCalls, 1);
  // The review file is handed back to the caller and not written to disk.
  EXPECT_FALSE(fs::exists(workspaceDir + "/a_kelvatrix_test.go"));

  // Two files from one call are an error, since the caller is promised exactly one.
  go->filesPerCall = 2;
  TestReviewFileResult two = g->TestReviewFile(t.Maps.PerFile);
  ASSERT_NE(two.Err, nullptr);
  EXPECT_TRUE(ContainsError(two.Err, ErrTestGenerationUnexpectedNumberOfTestFiles));
}

TEST_F(DriverTest, AbstractFunctionNotifiesOnceAndOthersWithoutTestsAreLogged) {
  // The name with slashes appears as p.A.f in the notification expected below.
  AddSymbol("a.go", "p/A//f", model::ast::ModifierAbstract);
  AddSymbol("a.go", "g");
  std::vector<std::string> notified;
  notifier->RegisterCallback([&](const model::notification::Notification& n) {
    for (const auto& line : n.LogMessages()) notified.push_back(line);
  });
  // The engine skips both functions, so what differs below comes from the abstract modifier alone.
  onCall = [](int, const symbolicexecution::Context&) { return symbolicexecution::AnalyzeOutcome{}; };
  auto g = NewRun();
  TestsResult t = Explore(*g);
  ASSERT_EQ(t.Err, nullptr);
  // Comparing the whole list also proves that g sends no notification and that the abstract
  // function sends just one.
  EXPECT_EQ(notified, (std::vector<std::string>{"a.go: p.A.f: function is abstract and therefore inaccessible for tests"}));
  EXPECT_TRUE(Has(logs->out, "a.go: g: computed 0 unit tests")) << logs->out;
  EXPECT_FALSE(Has(logs->out, "a.go: p/A//f: computed 0 unit tests")) << logs->out;
}

TEST_F(DriverTest, EngineErrorBecomesTheSymbolsProblemWithItsOrigin) {
  AddSymbol("a.go", "A");
  AddSymbol("a.go", "B");
  onCall = [](int call, const symbolicexecution::Context&) -> std::optional<symbolicexecution::AnalyzeOutcome> {
    // The first call explores A. B falls through to the default outcome, which shows that the
    // failure does not stop the run.
    if (call == 1) return symbolicexecution::AnalyzeOutcome{nullptr, NewError("solver exploded")};
    return std::nullopt;
  };
  auto g = NewRun();
  TestsResult t = Explore(*g);
  ASSERT_EQ(t.Err, nullptr);
  EXPECT_EQ(engineCalls, 2);
  ASSERT_EQ(g->Result->Problems.size(), 1u);
  // The origin ties the engine's error, which names no function, to the symbol that was being
  // explored.
  EXPECT_EQ(g->Result->Problems[0]->Origin.Symbol->Function->Name, "A");
  EXPECT_TRUE(Has(g->Result->Problems[0]->MessageText(), "solver exploded")) << g->Result->Problems[0]->MessageText();
  EXPECT_TRUE(Has(logs->out, "a.go: A: found 1 problems")) << logs->out;
}

// A function whose paths end at code that could not be translated has no problem of
// its own: its line says so, not only "0 problems"; also where other paths got tests.
TEST_F(DriverTest, AFunctionStoppedByUntranslatedCodePointsToTheFilesProblems) {
  AddSymbol("a.go", "A");
  AddSymbol("a.go", "B");
  onCall = [](int call, const symbolicexecution::Context&) -> std::optional<symbolicexecution::AnalyzeOutcome> {
    auto result = std::make_shared<symbolicexecution::types::Result>();
    result->Metrics = std::make_shared<model::metrics::Symbol>();
    // Both functions have two paths that ended at untranslated code; what tells them apart is the
    // test that the second call adds for B.
    result->Metrics->Path.Closed.Unsupported = 2;
    if (call == 2) result->Tests.push_back(std::make_shared<model::ProjectTest>());
    return symbolicexecution::AnalyzeOutcome{result, nullptr};
  };
  auto g = NewRun();
  TestsResult t = Explore(*g);
  ASSERT_EQ(t.Err, nullptr);
  // Without tests the line gives the reason at once, where a bare zero would look like an ordinary
  // result.
  EXPECT_TRUE(Has(logs->out, "a.go: A: computed 0 unit tests: every path meets code that could not be translated "
                             "(see the file's problems)"))
      << logs->out;
  EXPECT_TRUE(Has(logs->out, "a.go: A: found 0 problems of its own: its paths end at code that could not be "
                             "translated, which the file's problems name"))
      << logs->out;
  // B has a test from another path, so its line gives the number of paths that went without one.
  EXPECT_TRUE(Has(logs->out, "a.go: B: found 0 problems, but 2 of its paths end at code that could not be translated "
                             "and have no test"))
      << logs->out;
  // The line break in the text matters: the longer lines above also contain "found 0 problems",
  // but go on after it.
  EXPECT_FALSE(Has(logs->out, "found 0 problems\n")) << logs->out;
}

TEST_F(DriverTest, NoFilesLogsNoProblemsLine) {
  auto g = NewRun();
  g->Symbols(SymbolType::SymbolTypeSymbols);
  // The count of files is logged even when it is zero, while the line about problems needs at
  // least one file.
  EXPECT_TRUE(Has(logs->out, "Found 0 Go files")) << logs->out;
  EXPECT_FALSE(Has(logs->out, "problems in Go files")) << logs->out;
}

TEST_F(DriverTest, RunNeedsExactlyOneEntryPoint) {
  // Two entry points are as wrong as none: the run cannot choose and reports the same error,
  // naming both candidates.
  AddSymbol("a.go", "main", model::ast::ModifierProgramEntryPoint);
  AddSymbol("b.go", "main", model::ast::ModifierProgramEntryPoint);
  RunResult r = AnalyzeEngineDefault(services).Run(model::NewWorkspaceForDataPath(root + "/cache", workspaceDir),
                                                   nullptr, {}, notifier, {});
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrProgramEntryPointNotFound));
  EXPECT_TRUE(Has(r.Err->Text(), "a.go: main")) << r.Err->Text();
  EXPECT_TRUE(Has(r.Err->Text(), "b.go: main")) << r.Err->Text();
  // The entry point is checked before any exploration begins.
  EXPECT_EQ(engineCalls, 0);
}

// The interrupt watch stays installed in this process after the first of these tests.
TEST_F(DriverTest, InterruptDuringTheThirdSymbolKeepsThreeSymbolsTests) {
  for (const char* name : {"A", "B", "C", "D"}) AddSymbol("a.go", name);
  onCall = [](int call, const symbolicexecution::Context& ctx) -> std::optional<symbolicexecution::AnalyzeOutcome> {
    if (call == 3) {
      ::raise(SIGINT);
      // The signal reaches the context through the interrupt watch, which may take a moment, so
      // the call waits until the context is cancelled and fails the test after 10 seconds.
      EXPECT_TRUE(ctx.Context.Wait(std::chrono::seconds(10)));
    }
    // The third call still returns its normal outcome after the interrupt, and its test has to be
    // kept.
    return std::nullopt;
  };
  auto g = NewRun();
  TestsResult t = Explore(*g);
  ASSERT_EQ(t.Err, nullptr);
  // D is not explored any more, as the run stops after the symbol that was interrupted.
  EXPECT_EQ(engineCalls, 3);
  EXPECT_EQ(t.Maps.PerFile["a.go"].size(), 3u);
  EXPECT_FALSE(g->ExploredToTheEnd());

  // The first interrupt has already been used up in this process, so another one ends it with
  // status 1. EXPECT_EXIT runs the statement in a child process, which leaves the test itself
  // running; the message is matched exactly as it is printed.
  EXPECT_EXIT(::raise(SIGINT), ::testing::ExitedWithCode(1), "Received termination signalExiting immediatelly");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::generate::testing
