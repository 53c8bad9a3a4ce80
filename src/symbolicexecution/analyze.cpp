#include "symbolicexecution/analyze.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/ast/flow/unsupported.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "parser/smtlibv2/errors.h"
#include "solver/errors.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/entry_type_arguments.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/path_loop.h"

namespace kelvatrix::symbolicexecution {

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<model::AnalyzeProblem> InfoProblem(const Error& err) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Err = err;
  p->Severity = ProblemSeverityInfo;
  return p;
}

double ThreadCPUSeconds() {
  timespec t{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// How long a timed-out exploration ran and what it spent that time on: little CPU
// time against much wall time is a busy machine, not slow code.
std::string TimeOutData(const kelvatrixExecution& e, Clock::time_point start, double threadCPUAtStart) {
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double solverCPU = e.events ? std::chrono::duration<double>(e.events->SolverCPUTime()).count() : 0;
  const double solverWall = e.metrics ? double(e.metrics->Time.Solver) / 1e9 : 0;
  const long long calls = e.metrics ? static_cast<long long>(e.metrics->Call.Solver) : 0;
  return fmt::Sprintf("after %.1f s: %.1f s of CPU time exploring, %d solver processes that took %.1f s (%.1f s of CPU time)",
                      wall, ThreadCPUSeconds() - threadCPUAtStart, calls, solverWall, solverCPU);
}

// Tests are chosen for coverage: once every statement and branch is covered the
// exploration ends, so a loop runs in the tests only as often as covering its body
// needs (`grid(0)` and `grid(1)`, not `grid(2)`). The user is told, with the setting
// that asks for more.
bool HasLoop(const ast::Ref<ast::Function>& f) {
  bool found = false;
  if (f && f->Body) {
    (void)f->Body->Walk(nullptr, false, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
      if (ast::As<ast::StatementLoop>(n)) found = true;
      return {!found, nullptr};
    });
  }
  return found;
}

// Whether every branch of the function is a goal both ways, so that full coverage
// took each. Two are not: the side of a switch on which no clause matches, unless it
// has a default, and the true side of a plain operand of "||" (`a || b`: `b` true
// needs no test once `a` true gave the whole its true side).
bool EveryBranchIsAGoal(const ast::Ref<ast::Function>& f) {
  bool all = true;
  if (f && f->Body) {
    (void)f->Body->Walk(nullptr, false, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
      if (auto s = ast::As<ast::StatementSwitch>(n)) {
        bool hasDefault = false;
        if (s->Cases) {
          for (const auto& c : *s->Cases) hasDefault = hasDefault || (c && (!c->List || c->List->empty()));
        }
        all = all && hasDefault;
      }
      if (auto b = ast::As<ast::ExpressionBinary>(n); b && b->Operator == "||") {
        all = all && !coverage::IsPlainCondition(b->X) && !coverage::IsPlainCondition(b->Y);
      }
      return {all, nullptr};
    });
  }
  return all;
}

void LogPathsLeftAtFullCoverage(const kelvatrixExecution& e, std::size_t left) {
  const std::string name = e.function ? e.function->Name.substr(0, e.function->Name.find('!')) : std::string();
  log::Infof("%s: every statement and branch is covered, so %d paths still open get no test (a loop runs only as "
             "often as its coverage needs; TestGeneration.LoopCoverage asks for loops run zero, one and more times)",
             name, static_cast<long long>(left));
}

// The loop over paths; a crash inside it skips to the closing steps.
void Explore(kelvatrixExecution& e, const task::Context& callerCtx, Clock::time_point start) {
  const double threadCPUAtStart = ThreadCPUSeconds();
  bool timedOut = false;
  // A refusal that ends one path is reported once however many paths meet it.
  std::set<std::string> refusals;
  bool fullyCovered = false;
  while (PathRef path = e.nextPath()) {
    if (e.Context.IsDone()) {
      e.closePath(*path, metrics::PathClosedReasonLeftover);
      timedOut = !callerCtx.IsDone();
      break;
    }
    if (callerCtx.IsDone()) {
      log::Debugf("Exiting early because outside canceled the process");
      e.closePath(*path, metrics::PathClosedReasonLeftover);
      break;
    }
    if (Error err = handlePath(e, *path)) {
      bool ended = e.Context.IsDone() || callerCtx.IsDone();
      bool solverTimeout = ContainsError(err, solver::ErrTimeout);
      if (ended && solverTimeout) {
        timedOut = !callerCtx.IsDone();
        break;
      }
      if (solverTimeout) err = InfoProblem(err);
      if (EndsOnlyItsPath(err) && !refusals.insert(err->Text()).second) continue;
      e.sendProblem(err);
      if (IsFatalError(err)) break;
    }
    if (e.IsFullyCovered()) {
      log::Debugf("Exiting early because all AST nodes of the original function have been fully covered");
      fullyCovered = true;
      break;
    }
  }
  if (timedOut) {
    log::Debugf("Exiting early because the timeout was reached");
    auto problem = InfoProblem(NewInternalError(ErrTestGenerationTimedOut, TimeOutData(e, start, threadCPUAtStart)));
    problem->Location = ast::location::NoFileRange;
    e.sendProblem(problem);
  }
  const std::size_t left = e.emptyScheduler(metrics::PathClosedReasonLeftover);
  // A remark on the exploration, not on the tests: only for those who ask.
  if (fullyCovered && left > 0 && HasLoop(e.function) && log::IsVerbose() && EveryBranchIsAGoal(e.function)) {
    LogPathsLeftAtFullCoverage(e, left);
  }
  if (log::IsLevelDebug()) {
    auto pending = e.State.PendingNodes();
    for (const auto& [node, goals] : pending.Entries()) {
      log::Debugf("Coverage.leftover: (0x%x)%s with %s", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node.raw())),
                  node->String(), coverage::String(goals));
    }
  }
}

void RunExploration(const std::shared_ptr<kelvatrixExecution>& e, Clock::time_point start,
                    const task::CancelFunc& cancel, const task::Context& callerCtx) {
  reflect::Any crash;
  bool crashed = false;
  try {
    Explore(*e, callerCtx, start);
  } catch (...) {
    crashed = true;
    crash = PanicValue(std::current_exception());
  }
  cancel();
  if (crashed) e->sendProblem(NewRecoverPanic(crash));
  e->metrics->Time.Execution = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  e->close();
}

struct SetUp {
  AnalyzeInternalResult out;
  bool done = false;
};

AnalyzeInternalResult Skip(std::string_view format, const std::string& name, std::string reason) {
  log::Debugf(format, name);
  return {nullptr, nullptr, std::move(reason)};
}

AnalyzeInternalResult SetUpAnalysis(const Context& ctx, const SchedulerConstructor& makeScheduler) {
  auto start = Clock::now();
  const model::AnalyzeSymbol& analyzeSymbol = *ctx.Symbol;
  const model::Symbol& symbol = *analyzeSymbol.Symbol;
  const ast::Ref<ast::Function>& fn = symbol.Function;

  if (fn->Body) {
    auto [onlyUnsupported, uerr] = ast::flow::NodeHasOnlyUnsupportedPaths(fn->Body);
    if (uerr) return {nullptr, uerr};
    if (onlyUnsupported) return Skip("Ignore symbol %q because it has only unsupported paths", fn->Name,
                                   "every path meets code that could not be translated");
  }

  ast::Scope scope = ast::Scope::NewScope();
  scope.Push();
  model::Workspace workspace = ctx.Workspace ? *ctx.Workspace : model::Workspace{};
  if (Error err = symbol.LoadDependencies(workspace.CachePath, scope).Err) return {nullptr, err};
  scope.Push();
  symbol.FillScope(scope);

  auto [isSymbol, serr] = fn->IsASymbol(scope);
  if (serr) return {nullptr, serr};
  if (!isSymbol) {
    return Skip("Ignore symbol %q because it should have never been marked as a symbol", fn->Name,
                "it is no function a test can call");
  }
  if (fn->Modifier.IsAbstract()) {
    return Skip("Ignore symbol %q because abstract functions are currently not analyzed in the symbolic execution",
                fn->Name, "it is abstract");
  }
  if (fn->Receiver) {
    auto [isInterface, ierr] = ast::IsInterface(scope, fn->Receiver->Type);
    if (ierr) return {nullptr, ierr};
    if (isInterface) {
      auto problem = std::make_shared<Problem>();
      problem->Severity = ProblemSeverityUnsupported;
      problem->Err = NewInternalError(ErrUnsupportedNode);
      return {nullptr, problem};
    }
  }
  if (Error err = symbol.Verify(&scope)) return {nullptr, err};
  if (auto container = ast::As<ast::TypeStruct>(scope.Get(ast::PathToSymbol(fn->Name)));
      container && container->IsAbstract() && !fn->Modifier.IsStatic()) {
    if (container->IsInterface()) return {nullptr, NewInternalError(ErrUnexpectedInterface, container)};
    return Skip("Ignore symbol %q because we do not generate cases for abstract structs", fn->Name,
                "its class is abstract");
  }
  if (fn->TypeParameters) {
    for (const auto& tp : *fn->TypeParameters) {
      if (!tp || !HasNoTestableTypeArgument(*tp)) continue;
      return Skip("Ignore symbol %q because a type parameter is bounded by itself", fn->Name,
                  "its type parameter " + tp->Name + " is bounded by itself, and no type is known that a test could "
                  "give it");
    }
  }
  scope.Push();

  uint64_t timeout = 0;
  if (workspace.Project && workspace.Project->Configuration) {
    timeout = model::config::GetIfExists<uint64_t>(*workspace.Project->Configuration, "TestGeneration.TimeoutInSeconds").first;
  }
  if (timeout == 0) timeout = static_cast<uint64_t>(ExecutionTimeoutInSeconds.load());
  // More seconds than the clock holds would overflow into an immediate time-out.
  const auto longest = std::chrono::duration_cast<std::chrono::seconds>(task::Context::Clock::duration::max());
  timeout = std::min(timeout, static_cast<uint64_t>(longest.count()));
  task::ContextWithCancel analysis = task::WithTimeout(ctx.Context ? ctx.Context : task::Background(),
                                                       std::chrono::seconds(timeout));

  auto state = std::make_shared<kelvatrixExecution>(analysis.Ctx, workspace, ctx.Solver);
  if (fn->TypeParameters && !fn->TypeParameters->empty()) {
    for (const auto& tp : *fn->TypeParameters) {
      if (scope.GetLocal(tp->Name)) scope.UnsafeRemoveLocal(tp->Name);
      if (auto argument = EntryTypeArgument(*tp)) scope.Add(tp->Name, argument);
    }
    scope.Push();
  }
  state->Scheduler = makeScheduler(state.get(), scope, fn);
  if (Error err = handleSymbol(*state, scope, analyzeSymbol)) {
    analysis.Cancel();
    return {nullptr, err};
  }

  auto exploration = std::make_unique<Exploration>();
  exploration->State = state;
  task::Context callerCtx = ctx.Context ? ctx.Context : task::Background();
  exploration->Task = task::LargeStackThread(
      [state, start, cancel = analysis.Cancel, callerCtx] { RunExploration(state, start, cancel, callerCtx); });
  return {std::move(exploration), nullptr};
}

}  // namespace

bool EndsOnlyItsPath(const Error& err) {
  // A write the model cannot make to every reference of its object, a mocked argument
  // a test could not hold where the model put it, a read of an object whose class the
  // path did not make, a mock's own hash code or text, and an array held as one of
  // other elements, a field its receiver's constructor sets holding another value, and
  // an object that refers to itself.
  return ContainsError(err, ErrUnsupportedWriteThroughAlias) || ContainsError(err, ErrMockHeldByInput) ||
         ContainsError(err, ErrMockOfNoArgument) || ContainsError(err, ErrUnsupportedObjectOfUnmadeClass) ||
         ContainsError(err, ErrObjectMethodOfMock) || ContainsError(err, ErrUnsupportedArrayCast) ||
         ContainsError(err, ErrUnsupportedConstructorFieldValue) || ContainsError(err, ErrUnsupportedObjectCycle);
}

bool IsFatalError(const Error& err) {
  if (ContainsError(err, solver::ErrTimeout)) return false;
  // A character no string of the path's language holds ends that path only.
  if (ContainsError(err, parser::ErrUnsupportedUnicode)) return false;
  // So does a refusal of what the model cannot follow on one path.
  if (EndsOnlyItsPath(err)) return false;
  return !ContainsError(err, ErrTestGenerationOutOfMemoryWithProgramData);
}

AnalyzeInternalResult analyzeInternal(const Context& ctx, const SchedulerConstructor& makeScheduler) {
  log::Debugf("Analyzing symbol %s", ctx.Symbol && ctx.Symbol->Symbol && ctx.Symbol->Symbol->Function
                                         ? ctx.Symbol->Symbol->Function->Name
                                         : std::string());
  installAssignmentToVariable();
  try {
    return SetUpAnalysis(ctx, makeScheduler);
  } catch (...) {
    return {nullptr, NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

std::shared_ptr<types::Result> DrainExploration(Exploration& exploration) {
  auto result = std::make_shared<types::Result>();
  kelvatrixExecution& e = *exploration.State;
  while (std::optional<ExplorationMessage> message = e.Results.Receive()) {
    std::visit(
        [&](auto& m) {
          using M = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<M, TestMessage>) {
            result->Tests.push_back(m.test);
          } else if constexpr (std::is_same_v<M, PartialTestMessage>) {
            result->PartialTests.push_back(m.test);
          } else if constexpr (std::is_same_v<M, ProblemMessage>) {
            result->Problems.push_back(m.problem);
          } else {
            result->Metrics = m.metrics;
          }
        },
        *message);
  }
  exploration.Task.Join();
  result->LeftoverCoverage = e.State.PendingCoverage();
  result->CoverageData = e.State.CoverageData();
  return result;
}

AnalyzeOutcome AnalyzeResult(const Context& ctx) {
  SchedulerConstructor scheduler = [](const kelvatrixExecution* e, const ast::Scope& scope,
                                      const ast::Ref<ast::Function>& fn) { return defaultScheduler(e, scope, fn); };
  AnalyzeInternalResult setUp = analyzeInternal(ctx, scheduler);
  if (setUp.Err) return {nullptr, setUp.Err};
  if (!setUp.Exploration) return {nullptr, nullptr, std::move(setUp.Skipped)};

  return {DrainExploration(*setUp.Exploration), nullptr};
}

}  // namespace kelvatrix::symbolicexecution
