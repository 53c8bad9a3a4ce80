// Whole analyses against a scripted solver: deadlines, cancellation, solver failures,
// crashes and bad input, each deterministic.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "parser/smtlibv2/errors.h"
#include "solver/errors.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/solve_dump.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// An analysis of a function without inputs whose first statement clones its path
// `copies` times (each clone goes on after the statement), run to the end. The
// engine's statements go into the body after verification, as the set-up's own do.
struct ForkingRun {
  // The callback captures `this`, so the object must stay where it is and outlive the exploration.
  // The symbol starts with an empty body; the statements collected here are put into it by the
  // scheduler constructor in Start.
  explicit ForkingRun(int copies, std::vector<ast::Ref<ast::Statement>> more = {}) {
    engineStatements = {ast::MakeNode<Callback>([this, copies](Path& path) -> Error {
      // The first execution forks and later ones return at once, so a clone that meets this
      // statement again adds no further paths.
      if (forked.exchange(true)) return nullptr;
      if (cloneEntry) {
        // A goal of the clones' node stays open, so exploring goes on after this path.
        execution->State.SetNodeCoverage(cloneEntry, coverage::NodeCoverageTrue);
        // The clones' node has to be pending before the first path ends; otherwise no goal would
        // be open and the clones would not be explored.
        execution->State.SetPending(cloneEntry);
      }
      for (int i = 0; i < copies; ++i) {
        PathRef clone = execution->clonePath(path);
        // With `cloneEntry` set, the clone starts at that node instead of going on after this
        // statement.
        if (cloneEntry) clone->entryPoint = std::make_shared<PathItem>(cloneEntry, nullptr);
        execution->addPath(clone);
      }
      // The forking path itself goes on as well, so `copies` = 3 makes four paths in all.
      return nullptr;
    })};
    for (auto& s : more) engineStatements.push_back(std::move(s));
    symbol = SymbolOf(Function("p/f", {}, {}, {}));
  }

  // Sets the analysis up and leaves it running; the caller has to drain it. A null `caller` stands
  // for the background context, which leaves the timeout setting as the limit.
  AnalyzeInternalResult Start(std::shared_ptr<solver::Solver> solver,
                              std::map<std::string, reflect::Any> settings = {}, task::Context caller = {}) {
    Context ctx{caller ? caller : task::Background(), TestWorkspace(settings), symbol, std::move(solver)};
    return analyzeInternal(ctx, [this](const kelvatrixExecution* e, const ast::Scope&, const ast::Ref<ast::Function>&) {
      // The scheduler constructor gets a const execution, but the fork callback has to clone
      // paths, add them and set coverage, hence the cast. It is stored here because the set-up
      // calls this function before a path runs.
      execution = const_cast<kelvatrixExecution*>(e);
      // Replaces the list inside the existing body block, so whoever already holds the block sees
      // the engine's statements too.
      symbol->Symbol->Function->Body->List = engineStatements;
      return std::unique_ptr<Scheduler>(std::make_unique<FIFO>());
    });
  }

  // Start followed by a full drain, so the counters and problems are final when it returns.
  std::shared_ptr<types::Result> Run(std::shared_ptr<solver::Solver> solver,
                                     std::map<std::string, reflect::Any> settings = {}, task::Context caller = {}) {
    auto setUp = Start(std::move(solver), std::move(settings), caller);
    // The text after `<<` is evaluated only when the expectation fails, so a null `Err` is not
    // dereferenced here.
    EXPECT_FALSE(setUp.Err) << setUp.Err->Text();
    // Without an exploration an empty result is returned, not null, so callers can read its lists;
    // its `Metrics` is null, however.
    if (!setUp.Exploration) return std::make_shared<types::Result>();
    return DrainExploration(*setUp.Exploration);
  }

  std::shared_ptr<model::AnalyzeSymbol> symbol;
  std::vector<ast::Ref<ast::Statement>> engineStatements;
  // Null until Start's scheduler constructor has run; the execution belongs to the exploration, so
  // the pointer must not be used after that is gone.
  kelvatrixExecution* execution = nullptr;
  // Read by the fork callback on the exploration's task, so it must be set before Start or Run.
  // Left null, the clones go on after the fork statement.
  ast::Ref<ast::Node> cloneEntry;
  // Never reset, so one ForkingRun serves one analysis; a second run of the same object would not
  // fork.
  std::atomic<bool> forked{false};
};

// Counts problems, not occurrences: a problem that holds the named error several times still adds
// one.
int Count(const types::Result& r, const Error& named) {
  int n = 0;
  for (const auto& p : r.Problems) n += ContainsError(p, named) ? 1 : 0;
  return n;
}

// Gives the unknown severity both for an error that is no Problem and for null, since a
// dynamic_cast of a null pointer gives null.
ProblemSeverity SeverityOf(const Error& err) {
  auto* p = dynamic_cast<const Problem*>(err.get());
  return p ? p->Severity : ProblemSeverityUnknown;
}

// The answer of a solver that ran out of time. The same answer is used for a solver limit, the
// analysis deadline and a cancellation; what differs in those tests is the state of the context.
solver::ParsedSolveResult TimedOut() {
  solver::ParsedSolveResult r;
  r.Err = NewInternalError(solver::ErrTimeout);
  return r;
}

// Four paths exist after the fork. The first one asks the solver, which blocks until the
// one-second deadline, and closes as a time-out; the three clones are never solved and close as
// leftover. One problem is expected for all of this, not one per path.
TEST(AnalyzeScripted, DeadlineGivesOneTimeOutAndClosesTheRestLeftover) {
  ForkingRun run(3);
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context& ctx, const std::string&) {
        ctx.Wait();  // the solver runs into the analysis deadline
        return TimedOut();
      }});
  auto r = run.Run(solver, {{"TestGeneration.TimeoutInSeconds", reflect::Any(uint64_t{1})}});
  ASSERT_EQ(r->Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(r->Problems[0], ErrTestGenerationTimedOut));
  EXPECT_EQ(SeverityOf(r->Problems[0]), ProblemSeverityInfo);
  // The time-out says how long it ran and on what, so that a busy machine can be told
  // from slow code.
  std::smatch took;
  // Kept in a named string because the match object holds iterators into it; a temporary would be
  // gone before `took` is read.
  const std::string text = r->Problems[0]->Text();
  ASSERT_TRUE(std::regex_search(text, took, std::regex(R"(after ([0-9]+\.[0-9]) s: [0-9]+\.[0-9] s of CPU time exploring, )"
                                                       R"([0-9]+ solver processes that took [0-9]+\.[0-9] s )")))
      << text;
  // Group 1 is the number after "after", the elapsed time. It cannot be below the configured 1
  // second, but may be above it on a busy machine, so there is no upper bound.
  EXPECT_GE(std::stod(took[1].str()), 1.0) << text;
  EXPECT_TRUE(r->Tests.empty());
  ASSERT_TRUE(r->Metrics);
  EXPECT_EQ(r->Metrics->Path.Closed.Leftover, 3);
  EXPECT_EQ(r->Metrics->Path.Closed.Timeout, 1);
}

// The caller's context is cancelled from inside the first solver call, so the cancellation falls
// at a fixed point of the run. The solver still answers with a time-out, yet no problem may be
// reported, and both clones close as leftover.
TEST(AnalyzeScripted, CancellingGivesNoProblem) {
  ForkingRun run(2);
  task::ContextWithCancel caller = task::WithCancel(task::Background());
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [cancel = caller.Cancel](const task::Context&, const std::string&) {
        cancel();
        return TimedOut();
      }});
  auto r = run.Run(solver, {}, caller.Ctx);
  caller.Cancel();
  EXPECT_EQ(ProblemTexts(*r), std::vector<std::string>{});
  ASSERT_TRUE(r->Metrics);
  EXPECT_EQ(r->Metrics->Path.Closed.Leftover, 2);
}

// The context is still live when the first call times out, so the error ends one path and not the
// exploration. A later path gets the satisfiable answer and gives the single test. Three paths run
// in total; how the third closes is not checked.
TEST(AnalyzeScripted, SolverTimeOutBeforeTheDeadlineIsInfoAndExploringGoesOn) {
  ForkingRun run(2);
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context&, const std::string&) { return TimedOut(); }, ScriptedSolver::Sat()});
  auto r = run.Run(solver);
  ASSERT_EQ(r->Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(r->Problems[0], solver::ErrTimeout));
  EXPECT_EQ(SeverityOf(r->Problems[0]), ProblemSeverityInfo);
  EXPECT_EQ(r->Tests.size(), 1u);
  EXPECT_EQ(r->Metrics->Path.Closed.Timeout, 1);
  EXPECT_EQ(r->Metrics->Path.Closed.Test.Case, 1);
}

TEST(AnalyzeScripted, BadFileDescriptorIsTriedThreeTimes) {
  // A single error object serves both halves: first a failure that passes, then one that stays.
  Error badFd = NewInternalError(ErrSysCallBadFileDescriptor);
  {
    // Two failures and then an answer: the third call succeeds, so the test is made and the two
    // failures leave no problem behind.
    ForkingRun run(0);
    auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
        ScriptedSolver::Fail(badFd), ScriptedSolver::Fail(badFd), ScriptedSolver::Sat()});
    auto r = run.Run(solver);
    EXPECT_EQ(ProblemTexts(*r), std::vector<std::string>{});
    EXPECT_EQ(r->Tests.size(), 1u);
    EXPECT_EQ(solver->Calls(), 3);
  }
  {
    // The failure never passes. After the third call the engine gives up, and the three equal
    // failures come out as one problem.
    ForkingRun run(0);
    auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Fail(badFd)});
    auto r = run.Run(solver);
    EXPECT_EQ(solver->Calls(), 3);
    EXPECT_EQ(Count(*r, ErrSysCallBadFileDescriptor), 1);
    EXPECT_TRUE(r->Tests.empty());
  }
}

TEST(AnalyzeScripted, CrashInAHandlerIsRecoveredAndTheResultReturned) {
  // The panic is the second statement, behind the fork callback, so it is raised while the
  // exploration is running and not during the set-up.
  ForkingRun run(0, {ast::MakeNode<Callback>([](Path&) -> Error { PanicWith("boom"); })});
  auto r = run.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}));
  ASSERT_EQ(r->Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(r->Problems[0], ErrRecoverPanic));
  // The metrics must be there even after a crash, since the result is still drained and completed.
  EXPECT_TRUE(r->Metrics);
}

// The original path runs first and gives a test. The first clone then starts at the bad node, and
// its fatal error ends the exploration, so the second clone is the one leftover path.
TEST(AnalyzeScripted, BadInputEndsExploringWithEarlierTestsKept) {
  struct Case {
    const char* name;
    // Where the clones start; the original path does not run this node.
    ast::Ref<ast::Node> entry;
    Error expected;
  } cases[] = {
      // A type is never evaluated, so it stays without a handler.
      {"unknown node type", ast::MakeNode<ast::TypeArray>(), ErrUnknownNodeType},
      {"break outside loops", Block({ast::MakeNode<ast::StatementBranch>("break")}), ErrNodeNotDefined},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForkingRun run(2);
    run.cloneEntry = c.entry;
    auto r = run.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}));
    EXPECT_EQ(r->Tests.size(), 1u);
    ASSERT_EQ(r->Problems.size(), 1u) << ::testing::PrintToString(ProblemTexts(*r));
    EXPECT_TRUE(ContainsError(r->Problems[0], c.expected)) << r->Problems[0]->Text();
    EXPECT_EQ(r->Metrics->Path.Closed.Leftover, 1);
  }
}

// Here the panic comes from the scheduler constructor, before anything is explored. The caller
// must get it as an ordinary error and without an exploration, so there is nothing to drain. The
// null solver is not asked.
TEST(AnalyzeScripted, CrashInSetUpIsOnlyRecoveredPanic) {
  auto symbol = SymbolOf(Function("p/f", {}, {}, {}));
  Context ctx{task::Background(), TestWorkspace(), symbol, nullptr};
  auto setUp = analyzeInternal(ctx, [](const kelvatrixExecution*, const ast::Scope&, const ast::Ref<ast::Function>&)
                                        -> std::unique_ptr<Scheduler> { PanicWith("no scheduler"); });
  EXPECT_FALSE(setUp.Exploration);
  EXPECT_TRUE(ContainsError(setUp.Err, ErrRecoverPanic));
}

// Reads the deadline from the running exploration instead of waiting for it.
TEST(AnalyzeScripted, TimeoutOfZeroMeansSixHundredSeconds) {
  ForkingRun run(0);
  auto setUp = run.Start(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}),
                         {{"TestGeneration.TimeoutInSeconds", reflect::Any(uint64_t{0})}});
  ASSERT_TRUE(setUp.Exploration);
  auto deadline = setUp.Exploration->State->Context.Deadline();
  ASSERT_TRUE(deadline);
  // The cast cuts off fractions, so 599.9 seconds left count as 599. The lower bound of 590 leaves
  // about ten seconds for a slow set-up.
  auto left = std::chrono::duration_cast<std::chrono::seconds>(*deadline - std::chrono::steady_clock::now());
  EXPECT_GT(left.count(), 590);
  EXPECT_LE(left.count(), 600);
  // The exploration already runs, and its owner has to take the results until they close before
  // the task can end, although nothing of the result is checked.
  DrainExploration(*setUp.Exploration);
}

// Covers the three outcomes of AnalyzeResult: a result, an error, or neither when the symbol is
// skipped. The abstract class appears twice to show that the method's own modifier decides: its
// instance method is skipped while its static method is explored.
TEST(AnalyzeScripted, SkipsAndRefusals) {
  auto unsupportedOnly = Function("p/u", {}, {}, {ast::MakeNode<ast::Unsupported>()});
  auto abstractFn = Function("p/a", {}, {}, {});
  abstractFn->Modifier = ast::ModifierAbstract;
  abstractFn->Body = nullptr;
  auto abstractClass = ast::MakeNode<ast::TypeStruct>();
  abstractClass->Name = "p/A";
  abstractClass->Modifier = ast::ModifierAbstract;
  auto method = Function("p/A//m", {}, {}, {});
  method->Receiver = Var("a", ast::MakeNode<ast::TypeReference>("p/A"));
  // Has no receiver, unlike `method`, so no instance of the abstract class is needed to call it.
  auto staticMethod = Function("p/A//s", {}, {}, {});
  staticMethod->Modifier = ast::ModifierStatic;
  abstractClass->Declarations = std::vector<ast::Ref<ast::Declaration>>{method, staticMethod};
  auto iface = ast::MakeNode<ast::TypeStruct>();
  iface->Name = "p/I";
  iface->Modifier = ast::ModifierInterface;
  auto ifaceMethod = Function("p/I//m", {}, {}, {});
  ifaceMethod->Receiver = Var("i", ast::MakeNode<ast::TypeReference>("p/I"));
  iface->Declarations = std::vector<ast::Ref<ast::Declaration>>{ifaceMethod};

  struct Case {
    const char* name;
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    // Together with the next field this selects the outcome: false and false means skipped, with
    // neither a result nor an error.
    bool result;
    bool unsupportedProblem;
  } cases[] = {
      {"only unsupported code", SymbolOf(unsupportedOnly), false, false},
      {"abstract function", SymbolOf(abstractFn), false, false},
      {"method of an abstract class", SymbolOf(method, {abstractClass}), false, false},
      {"static method of an abstract class", SymbolOf(staticMethod, {abstractClass}), true, false},
      {"interface receiver", SymbolOf(ifaceMethod, {iface}), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx{task::Background(), TestWorkspace(), c.symbol,
                std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
    AnalyzeOutcome out = AnalyzeResult(ctx);
    EXPECT_EQ(out.Result != nullptr, c.result);
    if (c.unsupportedProblem) {
      auto* p = dynamic_cast<const Problem*>(out.Err.get());
      ASSERT_TRUE(p) << (out.Err ? out.Err->Text() : "no error");
      EXPECT_EQ(p->Severity, ProblemSeverityUnsupported);
      // The problem wraps the catalogue error, so the severity is checked on the outside and the
      // reason on the inside.
      EXPECT_TRUE(ContainsError(p->Err, ErrUnsupportedNode));
    } else {
      EXPECT_FALSE(out.Err) << out.Err->Text();
    }
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

namespace fs = std::filesystem;

// Lists a dump directory with the path part cut out of the names. A missing directory gives an
// empty set, and the set makes the order in which the directory is read irrelevant.
std::set<std::string> DumpFiles(const fs::path& dir) {
  std::set<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // "<n>-<path>-<outcome>.smt2": keep the number and the outcome.
    auto first = name.find('-'), last = name.rfind('-');
    // With "1-f-err.smt2" the first dash ends "1" and the last one starts "-err.smt2", which joins
    // to "1-err.smt2". Names without a dash, such as "notes.txt", find the same position twice and
    // stay whole.
    out.insert(first != last ? name.substr(0, first) + name.substr(last) : name);
  }
  return out;
}

TEST(AnalyzeScripted, DumpsAreNumberedAcrossAnalysesOnlyWhenAsked) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  fs::path root = fs::temp_directory_path() / ("kvx-analyze-dump-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "smt");
  // A file the engine did not write; it has to survive all the runs below.
  std::ofstream(root / "smt" / "notes.txt") << "mine";
  ::setenv("ROOT_DIR", root.c_str(), 1);
  ::unsetenv("SMT_OUTPUT_DIR");
  // The expected numbers start at 1, so dumps made by earlier tests in this process must not
  // count.
  resetFormulaDumpsForTesting();

  ::unsetenv("SMT_OUTPUT");
  ForkingRun quiet(0);
  quiet.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}));
  // Without SMT_OUTPUT the run adds nothing, even though the "smt" directory exists.
  EXPECT_EQ(DumpFiles(root / "smt"), (std::set<std::string>{"notes.txt"}));

  ::setenv("SMT_OUTPUT", "1", 1);
  // One copy makes two paths and so two solver calls: a time-out, dumped as 1 with the outcome
  // "err", and a satisfiable answer, dumped as 2.
  ForkingRun first(1);
  first.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context&, const std::string&) { return TimedOut(); }, ScriptedSolver::Sat()}));
  // A separate analysis in the same process; its dump gets number 3 and not 1, so it overwrites
  // nothing of the first.
  ForkingRun second(0);
  second.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}));
  EXPECT_EQ(DumpFiles(root / "smt"),
            (std::set<std::string>{"1-err.smt2", "2-sat.smt2", "3-sat.smt2", "last", "notes.txt"}));
  // "last" is a symbolic link whose target text starts with the file name, so the first two
  // characters show that it points to dump 3.
  EXPECT_EQ(fs::read_symlink(root / "smt" / "last").string().substr(0, 2), "3-");

  ::unsetenv("SMT_OUTPUT");
  ::unsetenv("ROOT_DIR");
  // Done after the variables are unset, so that later tests do not go on with this test's
  // numbering.
  resetFormulaDumpsForTesting();
  fs::remove_all(root);
}

// The function declares no results, yet the answer holds a value for "@o_3". The path must end
// with one malformed-data problem instead of a test that carries an extra result.
TEST(AnalyzeScripted, ResultBeyondTheDeclaredOnesIsMalformed) {
  ForkingRun run(0);
  auto r = run.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context&, const std::string&) {
        solver::ParsedSolveResult answer;
        answer.Sat = true;
        answer.Values["@o_3"] = parser::Item();
        return answer;
      }}));
  EXPECT_TRUE(r->Tests.empty());
  EXPECT_EQ(Count(*r, ErrMalformedData), 1);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// The first three errors end a path at most; an error of no known kind counts as fatal. The
// unsupported character sits in the last part of its compound error behind a plain parse error, so
// looking at the first part would not be enough.
TEST(AnalyzeScripted, OnlySolverTimeOutsProgramDataMemoryAndUnsupportedCharactersAreNotFatal) {
  struct Case {
    Error err;
    bool fatal;
  } cases[] = {
      {NewInternalError(solver::ErrTimeout), false},
      {NewCompoundError(NewInternalError(ErrTestGenerationOutOfMemoryWithProgramData), {}, nullptr), false},
      // A character no string of the language holds ends only its path.
      {NewCompoundError(NewError("cannot parse literal"), {}, NewInternalError(parser::ErrUnsupportedUnicode)), false},
      {NewInternalError(ErrUnknownNodeType), true},
      {NewError("any other"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFatalError(c.err), c.fatal) << c.err->Text();
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// The first call solves the path; the second asks again with preferences added and gets a default
// answer, which is not satisfiable. The value 5 of the first answer must then stand.
TEST(AnalyzeScripted, UnsatisfiablePreferencesKeepTheFirstSolution) {
  auto fn = Function("p/id", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64}, {Return({Id("x")})});
  auto solver = std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{
      [](const task::Context&, const std::string&) {
        solver::ParsedSolveResult answer;
        answer.Sat = true;
        // Sixteen hex digits make a 64-bit value, here 5. The input "x_0" and the result "@o_0"
        // must agree because the function returns its argument.
        answer.Values["x_0"] = parser::TextItem("#x0000000000000005");
        answer.Values["@o_0"] = parser::TextItem("#x0000000000000005");
        return answer;
      },
      [](const task::Context&, const std::string&) { return solver::ParsedSolveResult{}; }});
  Context ctx{task::Background(), TestWorkspace(), SymbolOf(fn), solver};
  AnalyzeOutcome out = AnalyzeResult(ctx);
  ASSERT_FALSE(out.Err) << out.Err->Text();
  ASSERT_EQ(out.Result->Tests.size(), 1u);
  EXPECT_EQ(solver->Calls(), 2);
  // The lambda plays the function in C++: it gets the test's inputs and returns what the function
  // should, here the first argument unchanged.
  ExpectTestsMatchTwin(*out.Result, [](const TwinInputs& in) {
    EXPECT_EQ(in.arguments, std::vector<std::string>{"5"});
    return std::vector{in.arguments.at(0)};
  });
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// Paths meeting a partial-path marker end there; only the first brings new coverage,
// so at most one partial test comes however many paths arrive. Unsupported code ends
// its path without a test.
TEST(AnalyzeScripted, PartialPathGivesAtMostOnePartialTest) {
  struct Case {
    const char* name;
    int copies;
    ast::Ref<ast::Statement> end;
    std::size_t partialTests;
    int64_t unsupported;
  } cases[] = {
      {"partial path alone", 0, ast::MakeNode<ast::ExpressionPartialPath>(), 1, 0},
      {"partial path met by three paths", 2, ast::MakeNode<ast::ExpressionPartialPath>(), 1, 0},
      {"unsupported alone", 0, ast::MakeNode<ast::Unsupported>(), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The end statement goes behind the fork, so the original path and its clones all reach it.
    ForkingRun run(c.copies, {c.end});
    auto r = run.Run(std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}));
    EXPECT_EQ(ProblemTexts(*r), std::vector<std::string>{});
    EXPECT_TRUE(r->Tests.empty());
    EXPECT_EQ(r->PartialTests.size(), c.partialTests);
    ASSERT_TRUE(r->Metrics);
    EXPECT_EQ(r->Metrics->Path.Closed.Unsupported, c.unsupported);
    EXPECT_EQ(r->Metrics->Path.Closed.Test.PartialCase, static_cast<int64_t>(c.partialTests));
    // With two copies three paths arrive: one gives the partial test and the other two close as
    // already covered. Without copies the count is 0.
    EXPECT_EQ(r->Metrics->Path.Closed.Test.AlreadyCovered, c.copies);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
