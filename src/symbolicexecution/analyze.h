#pragma once
// The engine's front door: explores the paths of one function on a task of its own
// under a deadline and gives back its tests, partial tests, problems, open goals,
// coverage data and metrics.

#include <functional>
#include <memory>

#include "model/analysis.h"
#include "model/workspace.h"
#include "solver/solver.h"
#include "symbolicexecution/execution.h"
#include "symbolicexecution/scheduler.h"
#include "symbolicexecution/types/result.h"
#include "task/context.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::symbolicexecution {

/// What one analysis is asked to do.
struct Context {
  /// Cancelling it stops the exploration; the tests found so far are returned.
  task::Context Context;
  std::shared_ptr<model::Workspace> Workspace;
  std::shared_ptr<model::AnalyzeSymbol> Symbol;
  /// The solver; the Z3 runner when none is given (tests script one).
  std::shared_ptr<solver::Solver> Solver;
};

/// The result of `AnalyzeResult`: an error, nothing (the symbol was skipped) or a result.
struct AnalyzeOutcome {
  std::shared_ptr<types::Result> Result;
  Error Err;
  /// Why the symbol was not explored, when it was skipped (no result, no error).
  std::string Skipped;
};

/// Analyses the symbol of the context.
AnalyzeOutcome AnalyzeResult(const Context& ctx);

/// Makes the scheduler of an analysis.
using SchedulerConstructor = std::function<std::unique_ptr<Scheduler>(
    const kelvatrixExecution* execution, const ast::Scope& scope, const ast::Ref<ast::Function>& function)>;

/// A running exploration: the state it fills and the task that runs it. The owner
/// drains `State->Results` until it is closed, then the task ends.
struct Exploration {
  std::shared_ptr<kelvatrixExecution> State;
  task::LargeStackThread Task;
};

struct AnalyzeInternalResult {
  /// None when the symbol was skipped or the set-up failed.
  std::unique_ptr<symbolicexecution::Exploration> Exploration;
  Error Err;
  /// Why the symbol was skipped.
  std::string Skipped;
};

/// The set-up of an analysis; on success the exploration already runs.
AnalyzeInternalResult analyzeInternal(const Context& ctx, const SchedulerConstructor& scheduler);

/// Takes everything the exploration sends until it closes, waits for its task and
/// reads the goals left open and the coverage data.
std::shared_ptr<types::Result> DrainExploration(symbolicexecution::Exploration& exploration);

/// Whether an error of a path ends the exploration: not a solver time-out, and not
/// running out of memory for program data.
bool IsFatalError(const Error& err);
/// Whether an error refuses only the path it ends (each text is reported once).
bool EndsOnlyItsPath(const Error& err);

/// Declares the function's inputs on its first path and schedules it.
Error handleSymbol(kelvatrixExecution& e, ast::Scope& scope, const model::AnalyzeSymbol& symbol);

}  // namespace kelvatrix::symbolicexecution
