// The loop statement: unrolled on the path one iteration at a time, forking at each
// symbolic condition, bounded per loop entry; simple loops run a solver-chosen number
// of iterations without checking their condition. With loop coverage on, a loop has
// the goals skipped, entered and entered twice.

#include "model/ast/expression_type.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/path_coverage.h"
#include "symbolicexecution/simple_loop.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverage;
using coverage::NodeCoverageFalse;
using coverage::NodeCoverageMultipleExecutions;
using coverage::NodeCoverageTrue;

namespace {

// Runs a loop statement as a state machine whose phase is kept on the path item, so that a path
// can leave the handler to evaluate a child, or be scheduled, and come back at the right step. An
// ordinary loop goes from start to head, condition, iteration, body, post statement and
// post-condition, then back to head. A simple loop first evaluates its array and picks a count,
// and the head then counts down instead of evaluating the condition. A handler object lives for
// one dispatch; what must last is kept on the item, on the path or in the execution's cache.
constexpr PathItemPhase loopPhaseStart = 0;
constexpr PathItemPhase loopPhaseArray = 1;
constexpr PathItemPhase loopPhaseCount = 2;
constexpr PathItemPhase loopPhaseHead = 3;
constexpr PathItemPhase loopPhasePreCondition = 4;
constexpr PathItemPhase loopPhaseIteration = 5;
constexpr PathItemPhase loopPhaseBody = 6;
constexpr PathItemPhase loopPhasePost = 7;
constexpr PathItemPhase loopPhasePostCondition = 8;

// Ends the current walk; work goes on only through paths that were scheduled before the return.
HandlerResult Exit(Error err = nullptr) { return {flowKindExit, nullptr, std::move(err)}; }

// Revisits the same item in another phase at once, without going through the scheduler.
HandlerResult Again(const PathItemRef& item, PathItemPhase phase) {
  item->Phase = phase;
  return {flowKindNext, item, nullptr};
}

// The phase is set before the child runs, as it names the step that takes over once the child is
// done.
HandlerResult Evaluate(const PathItemRef& item, PathItemPhase phase, const ast::Ref<ast::Node>& child) {
  item->Phase = phase;
  return handlerEvaluate(child, item);
}

// Read at every use, as the configuration may change between analyses.
bool LoopCoverage(const kelvatrixExecution& e) {
  // A workspace without a project or configuration counts as loop coverage off.
  return e.workspace.Project && e.workspace.Project->Configuration &&
         model::config::GetIfExists<bool>(*e.workspace.Project->Configuration, "TestGeneration.LoopCoverage").first;
}

class LoopHandler {
 public:
  LoopHandler(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::StatementLoop>& loop)
      : e(e), path(path), item(item), loop(loop), loopCoverage(LoopCoverage(e)) {}

  HandlerResult Run() {
    // Needed in every phase, as each dispatch builds a new handler whose simple and state start
    // out null.
    if (Error err = Recognise()) return handlerError(err);
    switch (item->Phase) {
      case loopPhaseStart:
        // A simple loop is not opened in the metrics here; Count does that, once the array is
        // known.
        if (simple) return Evaluate(item, loopPhaseArray, simple->Array);
        path.metrics.LoopOpen();
        return Again(item, loopPhaseHead);
      case loopPhaseArray: return ArrayEvaluated();
      case loopPhaseCount: return Count();
      case loopPhaseHead: return Head();
      case loopPhasePreCondition: return PreConditionEvaluated();
      case loopPhaseIteration: return IterationStart();
      case loopPhaseBody:
        if (loop->Post) return Evaluate(item, loopPhasePost, loop->Post);
        return Again(item, loopPhasePost);
      case loopPhasePost:
        // Drops what the body and post statement handed up, so that slot 0 holds the next
        // condition's value when it is read.
        item->Results.reset();
        if (!loop->PostCondition) return Again(item, loopPhaseHead);
        // An assumption left from the body would be taken for the outcome of this condition.
        path.assumption = PathAssumptionNone;
        return Evaluate(item, loopPhasePostCondition, loop->PostCondition);
      case loopPhasePostCondition: return PostConditionEvaluated();
      default: return handlerUnknownPhase(loop);
    }
  }

 private:
  // The recognition runs once per loop; the path gets its state on first arrival.
  Error Recognise() {
    // With loop coverage on, simple stays null, so each loop takes the ordinary route where its
    // goals are marked.
    if (loopCoverage) return nullptr;
    // A null entry is a valid answer, "not simple", and differs from a missing one; such loops are
    // not analysed or counted again either.
    if (const auto* cached = e.simpleLoopCache.Find(loop.raw())) {
      simple = *cached;
    } else {
      SimpleLoopResult r = simpleLoopAnalyze(path, loop);
      if (r.err) return r.err;
      simple = r.loop;
      e.simpleLoopCache.Set(loop, simple);
      ++(simple ? e.metrics->Optimized.Loops.Optimized : e.metrics->Optimized.Loops.NonOptimized);
    }
    if (!simple) return nullptr;
    if (auto* s = path.simpleLoopStates.Find(loop.raw())) {
      state = static_cast<simpleLoopState*>(s->get());
    } else {
      auto fresh = std::make_shared<simpleLoopState>();
      state = fresh.get();
      path.simpleLoopStates.Set(loop, fresh);
    }
    return nullptr;
  }

  int64_t CoverageCount() const { return path.nodeCoverageCount(loop.raw(), NodeCoverageTrue); }

  // The goals of an iteration about to start.
  void CoverageMarks(Path& p) {
    // The first iteration (count 0) marks the loop as entered and, without a pre-condition, as
    // skipped too, since such a loop cannot be skipped. The second (count 1) adds the
    // multiple-executions goal if it is still needed; later ones mark nothing.
    if (!loopCoverage) return;
    int64_t count = p.nodeCoverageCount(loop.raw(), NodeCoverageTrue);
    if (count == 0) {
      p.Cover(loop, loop->PreCondition ? NodeCoverageTrue : NodeCoverage(NodeCoverageTrue | NodeCoverageFalse));
    } else if (count == 1 && needsCoverage(e.State, p, loop.raw(), NodeCoverageMultipleExecutions)) {
      p.Cover(loop, NodeCoverage(NodeCoverageTrue | NodeCoverageMultipleExecutions));
    }
  }

  // An impossible side still counts its goal as done, so that coverage can complete.
  Error MarkImpossible(Path& p, NodeCoverage goal, NodeCoverage covered) {
    // Written to the shared state directly, as the impossible path will not run on to deliver the
    // goal itself.
    if (!loopCoverage || !needsCoverage(e.State, p, loop.raw(), goal)) return nullptr;
    return e.State.Cover(p.scope, loop, covered).err;
  }

  // The skipped goal is marked only if no iteration started on this path. A feasible path resumes
  // at the loop's parent; an infeasible one ends here.
  HandlerResult ExitLoop() {
    path.metrics.LoopClose();
    path.assumption = PathAssumptionNone;
    if (loopCoverage && CoverageCount() == 0) path.Cover(loop, NodeCoverageFalse);
    auto sat = e.isPathSAT(&path);
    if (sat.err) return Exit(sat.err);
    if (sat.sat) {
      path.entryPoint = item->Parent;
      Schedule(e, path);
      return Exit();
    }
    return Exit(MarkImpossible(path, NodeCoverageFalse, NodeCoverageFalse));
  }

  HandlerResult ArrayEvaluated() {
    auto value = ResultAt(item, 0);
    if (!value) return InternalErrorOf(ErrMalformedData, loop);
    item->Results.reset();
    auto [type, terr] = ast::ResolveExpressionType(path.scope, simple->Array);
    if (terr) return handlerError(terr);
    auto array = ast::As<ast::TypeArray>(type);
    // Primitives, such as strings, and static arrays cannot be nil, so only other types get the
    // check.
    if (!ast::As<ast::TypePrimitive>(type) && !(array && array->IsStatic())) {
      PruneResult check = checkExpressionForNilDereferenceProblem(e, path, item, simple->Array, value);
      if (check.err) return handlerError(check.err);
      if (check.prunePath) return Exit();
    }
    state->Array = value;
    return Again(item, loopPhaseCount);
  }

  HandlerResult Count() {
    int64_t total = state->TotalIterations;
    if (Error err = simpleLoopComputeIterations(e, path, item, loop, *simple, *state)) return Exit(err);
    // A total of zero on arrival means the first count of this loop entry. A copy from CountDone
    // returns with its earlier total, so a non-zero one does not open the loop twice.
    if (total == 0) path.metrics.LoopOpen();
    path.entryPoint->Phase = loopPhaseHead;
    Schedule(e, path);
    return Exit();
  }

  HandlerResult Head() {
    if (!loopCoverage) path.Cover(loop, NodeCoverageTrue);
    if (!loop->PreCondition) {
      item->Phase = loopPhaseIteration;
      CoverageMarks(path);
      return {flowKindNext, item, nullptr};
    }
    // A negative remaining count sends even a simple loop through the ordinary evaluation of its
    // condition.
    if (!simple || state->RemainingIterations < 0) {
      path.assumption = PathAssumptionNone;
      return Evaluate(item, loopPhasePreCondition, loop->PreCondition);
    }
    auto upperBound = ast::MakeNode<ast::ExpressionUnary>("len", state->Array);
    if (state->RemainingIterations == 0) return CountDone(upperBound);
    LoopVariableResult variable = simpleLoopVariable(path, *simple);
    if (variable.err) return handlerError(variable.err);
    // Stands in for the condition's true side without a fork. With 2 remaining, two visits add
    // this bound and iterate, and the third finds 0 and goes to CountDone.
    e.addConstraint(path, ast::MakeNode<ast::ExpressionBinary>("<", variable.expression, upperBound));
    --state->RemainingIterations;
    item->Results.reset();
    return Again(item, loopPhaseIteration);
  }

  // All iterations of the count ran: the array has exactly that length here, and a
  // copy asks for more.
  HandlerResult CountDone(const ast::Ref<ast::Expression>& upperBound) {
    path.Cover(loop->PreCondition, NodeCoverageFalse);
    // The condition was never evaluated, so the goals of the nodes inside it are marked here by
    // hand.
    Error werr = loop->PreCondition->Walk(nullptr, false, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
      ast::Ref<ast::Node> node(&n);
      auto goals = coverage::initialCoverageOfNode(e.coverageSeeding, path.scope, node);
      if (goals.err) return {false, goals.err};
      if (goals.goals != coverage::NodeCoverageFullyCovered) path.Cover(node, goals.goals);
      return {true, nullptr};
    });
    if (werr) return handlerError(werr);
    auto current = ast::MakeNode<ast::Literal>(simple->ArrayIndexType, std::to_string(state->TotalIterations));
    // Cloned before either constraint is added and before the state is erased. With a total of 2,
    // this path gets a length == 2 and the copy a length > 2.
    PathRef remaining = e.clonePath(path);
    e.addConstraint(path, ast::MakeNode<ast::ExpressionBinary>("==", upperBound, current));
    e.addConstraint(*remaining, ast::MakeNode<ast::ExpressionBinary>(">", upperBound, current));
    // The copy needs an item of its own: setting its phase back to the count must not touch the
    // item this path still uses.
    remaining->entryPoint = PathItem::Clone(item);
    remaining->entryPoint->Phase = loopPhaseCount;
    e.addPath(remaining);
    // Erased so that reaching the loop again on this path starts a fresh count; the raw state
    // pointer is cleared with its entry.
    path.simpleLoopStates.Erase(loop.raw());
    state = nullptr;
    return ExitLoop();
  }

  // The side that iterates, after `r` was added: scheduled at the iteration start.
  HandlerResult Iterate(Path& p, const PathItemRef& at) {
    auto sat = e.isPathSAT(&p);
    if (sat.err) return Exit(sat.err);
    if (sat.sat) {
      at->Phase = loopPhaseIteration;
      p.entryPoint = at;
      Schedule(e, p);
      return Exit();
    }
    // An iteration that cannot start cannot be repeated either, so both goals are marked together.
    return Exit(MarkImpossible(p, NodeCoverageTrue, NodeCoverage(NodeCoverageTrue | NodeCoverageMultipleExecutions)));
  }

  HandlerResult PreConditionEvaluated() {
    // A condition that split the path itself leaves its outcome as an assumption, and only that
    // side is followed. Without one, its value is still symbolic and the path is forked below.
    switch (path.assumption) {
      case PathAssumptionTrue:
        path.assumption = PathAssumptionNone;
        item->Results.reset();
        CoverageMarks(path);
        return Iterate(path, item);
      case PathAssumptionFalse:
        CoverFalseSide(path, loop->PreCondition);
        return ExitLoop();
      default: break;
    }
    auto r = ResultAt(item, 0);
    if (!r) return InternalErrorOf(ErrMalformedData, loop);
    // Cleared, and the entry point set, before the clone, so that neither side carries the old
    // condition value and both resume from this loop.
    item->Results.reset();
    path.entryPoint = item;
    PathRef elsePath = e.clonePath(path);
    e.addConstraint(*elsePath, Not(r));
    if (loopCoverage && CoverageCount() == 0) elsePath->Cover(loop, NodeCoverageFalse);
    auto elseSat = e.isPathSAT(elsePath.get());
    if (elseSat.err) return Exit(elseSat.err);
    if (elseSat.sat) {
      CoverFalseSide(*elsePath, loop->PreCondition);
      // Leaves without closing the loop entry: its iterations stay counted.
      elsePath->entryPoint = elsePath->entryPoint->Parent;
      e.addPath(elsePath);
    } else if (Error err = MarkImpossible(*elsePath, NodeCoverageFalse, NodeCoverageFalse)) {
      return Exit(err);
    }
    e.addConstraint(path, r);
    // Marked after the clone, so that the side leaving the loop does not count an iteration it
    // never starts.
    CoverageMarks(path);
    return Iterate(path, path.entryPoint);
  }

  HandlerResult IterationStart() {
    path.metrics.LoopIteration();
    // The iteration is counted before the test: with a limit of 3, iterations 1 to 3 run and the
    // fourth ends the path with an informational problem.
    if (path.metrics.CurrentLoopIterations() > ExecutionMaxLoopDepth.load()) {
      auto problem = std::make_shared<Problem>();
      problem->Message = std::string(RuntimeExceptionMaxLoopDepthReached);
      problem->Severity = ProblemSeverityInfo;
      return Exit(problem);
    }
    if (loop->Body) return Evaluate(item, loopPhaseBody, loop->Body);
    return Again(item, loopPhaseBody);
  }

  // Forks as the pre-condition does, but the true side returns to the head, where a pre-condition,
  // if there is one, is evaluated again. No skipped goal is at stake, as the body phase has
  // already been passed.
  HandlerResult PostConditionEvaluated() {
    switch (path.assumption) {
      case PathAssumptionTrue:
        path.assumption = PathAssumptionNone;
        item->Results.reset();
        item->Phase = loopPhaseHead;
        path.entryPoint = item;
        Schedule(e, path);
        return Exit();
      case PathAssumptionFalse:
        CoverFalseSide(path, loop->PostCondition);
        path.metrics.LoopClose();
        path.assumption = PathAssumptionNone;
        path.entryPoint = item->Parent;
        Schedule(e, path);
        return Exit();
      default: break;
    }
    auto r = ResultAt(item, 0);
    if (!r) return InternalErrorOf(ErrMalformedData, loop);
    item->Results.reset();
    path.entryPoint = item;
    PathRef elsePath = e.clonePath(path);
    e.addConstraint(*elsePath, Not(r));
    auto elseSat = e.isPathSAT(elsePath.get());
    if (elseSat.err) return Exit(elseSat.err);
    if (elseSat.sat) {
      CoverFalseSide(*elsePath, loop->PostCondition);
      elsePath->entryPoint = elsePath->entryPoint->Parent;
      e.addPath(elsePath);
    }
    e.addConstraint(path, r);
    auto sat = e.isPathSAT(&path);
    // If repeating is impossible the path ends without an error; the leaving side, if feasible, is
    // already scheduled.
    if (sat.err || !sat.sat) return Exit(sat.err);
    item->Phase = loopPhaseHead;
    Schedule(e, path);
    return Exit();
  }

  kelvatrixExecution& e;
  Path& path;
  const PathItemRef& item;
  const ast::Ref<ast::StatementLoop>& loop;
  bool loopCoverage;
  // Null means the ordinary route: loop coverage is on or the loop was not recognised.
  std::shared_ptr<const simpleLoop> simple;
  // Borrowed from the path's simpleLoopStates, which owns it; set only when simple is, and null
  // again after CountDone erases the entry.
  simpleLoopState* state = nullptr;
};

}  // namespace

HandlerResult handleStatementLoop(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                  const ast::Ref<ast::StatementLoop>& node) {
  return LoopHandler(e, path, item, node).Run();
}

}  // namespace kelvatrix::symbolicexecution
