// Solver calls of the analysis state: bounded retries, time-outs closing the path,
// the script attached to failures when that may be shown, and dumps when asked for.

#include <optional>

#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "solver/errors.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/execution.h"
#include "symbolicexecution/problem_for_path_result.h"
#include "symbolicexecution/solve_dump.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

constexpr int kSolverAttempts = 3;

}  // namespace

SolveSMTLibv2Result kelvatrixExecution::solveSMTLibv2(Path& path, const std::string& formula) {
  SolveSMTLibv2Result out;
  std::optional<executil::ResourceUsage> usage;
  for (int attempt = 1; attempt <= kSolverAttempts; ++attempt) {
    solver::ParsedSolveResult r = Solver->SolveSMTLibv2AndParseResult(Context, formula);
    usage = r.Usage;
    if (!r.Err) {
      out = {r.Sat, std::move(r.Values), std::move(r.Mappings), nullptr};
      break;
    }
    if (ContainsError(r.Err, ErrSysCallBadFileDescriptor)) {
      // The child's pipes broke under us; the same script is asked again.
      out = {false, {}, {}, r.Err};
      continue;
    }
    if (ContainsError(r.Err, solver::ErrTimeout)) closePath(path, metrics::PathClosedReasonTimeout);
    out = {false, {}, {}, nullptr};
    out.err = log::HideSensitiveInformation.load() ? r.Err : Error(NewCompoundError(r.Err, formula, nullptr));
    break;
  }

  logSolverCall(path, usage);
  if (formulaDumpsEnabled()) {
    const char* outcome = out.err ? "err" : out.sat ? "sat" : "unsat";
    writeFormula(formula, fmt::Sprintf("%s-%s", PathIdentity(&path), outcome));
    if (out.err && formulaDumpsCrashOnError()) PanicWithError(out.err);
  }
  return out;
}

SatResult kelvatrixExecution::isPathSAT(Path* path) {
  if (path == nullptr) PanicWithError(ErrPathIsEmpty);
  log::Debugf("Path(%s).isPathSAT", PathIdentity(path));
  // The condition found satisfiable before, but for what changes no answer, needs
  // neither a script nor the solver.
  if (ExecutionSolverShortcuts.load() && !path->HoldsFalseConstraint() && path->SatisfiableAsRecorded()) {
    return {true, nullptr};
  }
  const uint64_t addressCount = path->memoryObjectCount;
  auto [formula, err] = SATSMTLibv2(*path);
  if (err) return {false, err};
  // Answers known without a solver process: a constraint false on the path, or the
  // very script found satisfiable before.
  if (path->HoldsFalseConstraint()) {
    closePath(*path, metrics::PathClosedReasonPrunedBySolver);
    return {false, nullptr};
  }
  if (ExecutionSolverShortcuts.load() && path->satisfiableScript &&
      path->satisfiableScriptAddressCount == addressCount && *path->satisfiableScript == formula) {
    path->RecordSatisfiable(path->satisfiableScript, addressCount);
    return {true, nullptr};
  }
  auto r = solveSMTLibv2(*path, formula);
  if (r.err) return {false, r.err};
  if (!r.sat) closePath(*path, metrics::PathClosedReasonPrunedBySolver);
  if (r.sat) path->RecordSatisfiable(std::make_shared<const std::string>(std::move(formula)), addressCount);
  return {r.sat, nullptr};
}

SatResult kelvatrixExecution::isPathSATAndRecordIntermediateProblem(Path& path, const PathResult& result,
                                                                     const ast::Ref<ast::Node>& node) {
  auto sat = isPathSAT(&path);
  if (sat.err || !sat.sat) return sat;
  if (result.Kind == PathResultKindOK) return {true, nullptr};
  auto problem = problemForPathResult(path, result, nullptr);
  if (problem.err) return {false, problem.err};
  // Java defines "+", "-" and "*" of ints and longs to wrap around: worth knowing,
  // but no exception and no fault of its own.
  if (languageAdapter && languageAdapter->Language() == model::language::LanguageJava &&
      (result.Kind == PathResultKindOverflowAddition || result.Kind == PathResultKindOverflowSubtraction ||
       result.Kind == PathResultKindOverflowMultiplication)) {
    problem.problem->Severity = ProblemSeverityInfo;
  }
  path.AddProblem(problem.problem, node);
  return {true, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
