// Handlers where a path forks on a condition: the short-circuit and boolean operators,
// negation, "is_nil", the conditional expression, if and switch statements. A boolean
// expression leaves the path's assumption to tell its consumer whether the condition's
// value is already fixed on the path; the false side is always scheduled first.

#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/handle_operators.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverage;
using coverage::NodeCoverageFalse;
using coverage::NodeCoverageTrue;

namespace {

// The switch handler can step back from the default phase to the clauses phase, so these values
// are states of the item and not a one-way count.
constexpr PathItemPhase statementSwitchPhaseClauses = 0;
constexpr PathItemPhase statementSwitchPhaseDefault = 1;
constexpr PathItemPhase statementSwitchPhaseComplete = 2;
// A clause with conditions alternates between Cases and CaseDecision, once per condition, until
// one holds or the list ends. A clause without conditions goes from Init straight to CaseBody.
constexpr PathItemPhase clauseCasePhaseInit = 0;
constexpr PathItemPhase clauseCasePhaseCases = 1;
constexpr PathItemPhase clauseCasePhaseCaseDecision = 2;
constexpr PathItemPhase clauseCasePhaseCaseBody = 3;
constexpr PathItemPhase clauseCasePhaseComplete = 4;

// The phase is changed before the child is handed over, because the handler is entered again for
// the same item once the child has its value and must then find the next phase.
HandlerResult Evaluate(const PathItemRef& item, PathItemPhase next, const ast::Ref<ast::Node>& child) {
  item->Phase = next;
  item->Index = 0;
  return handlerEvaluate(child, item);
}

// Ends only the current evaluation. A path that was queued just before goes on later from its
// entryPoint; one that was not queued is dropped here.
HandlerResult Exit(Error err = nullptr) { return {flowKindExit, nullptr, std::move(err)}; }

// Continues the path under evaluation later at `next`.
HandlerResult ScheduleAt(kelvatrixExecution& e, Path& path, const PathItemRef& next) {
  path.entryPoint = next;
  Schedule(e, path);
  return Exit();
}

// The path under evaluation continues into the right operand of a short circuit under
// `constraint`; the other side was scheduled already.
HandlerResult ContinueIntoRight(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                const ast::Ref<ast::ExpressionBinary>& node,
                                const ast::Ref<ast::Expression>& constraint) {
  e.addConstraint(path, constraint);
  // The left operand's result stays on the item and the right one becomes result 1. Moving to the
  // last phase before Y is queued makes the item resume with that result instead of evaluating Y
  // again.
  item->Phase = expressionBinaryPhaseComplete;
  item->Index = 0;
  return ScheduleAt(e, path, std::make_shared<PathItem>(node->Y, item));
}

// The short circuit: `shortValue` is the truth value of the left operand that decides
// the whole expression ("&&": false, "||": true).
HandlerResult ShortCircuit(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                           const ast::Ref<ast::ExpressionBinary>& node, bool shortValue) {
  switch (item->Phase) {
    case expressionBinaryPhaseX:
      // Cleared so that the next phase reads only what X itself leaves. A value kept from an
      // earlier expression would look like a decision made by X.
      path.assumption = PathAssumptionNone;
      return Evaluate(item, expressionBinaryPhaseY, node->X);
    case expressionBinaryPhaseY: {
      auto l = ResultAt(item, 0);
      if (!l) return InternalErrorOf(ErrMalformedData, node);
      PathAssumption decides = shortValue ? PathAssumptionTrue : PathAssumptionFalse;
      NodeCoverage decidedGoal = shortValue ? NodeCoverageTrue : NodeCoverageFalse;
      // X is already fixed at the deciding value, so its value is the value of the whole
      // expression and Y is not evaluated, just as the source language requires. For "&&" this is
      // the case of a false left operand.
      if (path.assumption == decides) return CoverAndHandUp(path, item, node, l, decidedGoal);
      // X is fixed at the other value, so Y alone decides and no fork is needed. The assumption is
      // cleared again so that the last phase sees only the one Y leaves.
      if (path.assumption != PathAssumptionNone) {
        path.assumption = PathAssumptionNone;
        return Evaluate(item, expressionBinaryPhaseComplete, node->Y);
      }
      // X is still open, so the path forks. For "a > 0 && b > 0" the clone gets Not(a > 0), is
      // finished as false and resumes at the parent, while this path gets a > 0 and goes on into b
      // > 0. For "||" the clone gets a > 0 and is finished as true, and this path carries the
      // negation into Y.
      path.entryPoint = item->Parent;
      PathRef decided = e.clonePath(path);
      decided->assumption = decides;
      e.addConstraint(*decided, shortValue ? l : Not(l));
      decided->Cover(node, decidedGoal);
      // X is false on the clone for "&&" but on the continuing path for "||", so the path that
      // covers X's false side depends on the operator.
      CoverFalseSide(shortValue ? path : *decided, node->X);
      // Only the clone receives a result now, through its own entryPoint. The continuing path has
      // no value for the expression until Y is evaluated.
      HandUp(decided->entryPoint, l);
      e.addPath(decided);
      return ContinueIntoRight(e, path, item, node, shortValue ? Not(l) : l);
    }
    case expressionBinaryPhaseComplete: {
      auto r = ResultAt(item, 1);
      if (!r) return InternalErrorOf(ErrMalformedData, node);
      // On a path that gets here X has the value that does not decide, so the expression equals Y
      // and r can be handed up without joining it with the left result.
      HandUp(item->Parent, r);
      path.entryPoint = item->Parent;
      switch (path.assumption) {
        case PathAssumptionNone:
          return SplitOnCondition(e, path, item, node, r,
                                  coverage::IsPlainCondition(node->Y) ? node->Y : ast::Ref<ast::Expression>());
        // Y has already fixed the truth value. The assumption is left in place, so the consumer
        // can pick its branch without another fork.
        case PathAssumptionTrue: path.Cover(node, NodeCoverageTrue); break;
        default: path.Cover(node, NodeCoverageFalse); break;
      }
      return {flowKindNext, item->Parent, nullptr};
    }
    default:
      return handlerUnknownPhase(node);
  }
}

// Whether the operand is the untyped nil; a failing type resolution is an internal error.
std::pair<bool, Error> Untyped(Path& path, const ast::Ref<ast::Expression>& x) {
  // A resolution that succeeds but yields no type is what marks the operand as untyped nil, so the
  // error has to be checked before the type is read.
  auto [type, err] = ast::ResolveExpressionType(path.scope, x);
  if (err) return {false, NewInternalError(err, ast::Ref<ast::Node>(x))};
  return {!type, nullptr};
}

// Continues at the branch (none: after the node) when the path allows it. Statements
// lower the flow graph's path counts for an impossible branch; expressions have no
// branches in the graph.
HandlerResult TakeBranch(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                         const ast::Ref<ast::Node>& branch, bool updateReachability = true,
                         const ast::Ref<ast::Expression>& falseOf = nullptr) {
  // The assumption has been used up by choosing this branch. Left in place, it could be taken for
  // the outcome of a later condition.
  path.assumption = PathAssumptionNone;
  auto sat = e.isPathSAT(&path);
  if (sat.err) return Exit(sat.err);
  // The solver is asked even though the side is fixed, because operands such as a negation set an
  // assumption and add its constraint without checking that the path is still possible.
  if (!sat.sat) return Exit(updateReachability ? e.markUNSATandUpdateReachability(path, branch, node) : nullptr);
  CoverFalseSide(path, falseOf);
  // The branch becomes a child of the parent item, not of this one, so when it ends control passes
  // on after the node and this handler is not entered again.
  return ScheduleAt(e, path, branch ? std::make_shared<PathItem>(branch, item->Parent) : item->Parent);
}

// Forks the path on the condition: the side on which it is false is scheduled first,
// the true side goes on with the current evaluation.
HandlerResult ForkOnCondition(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                              const ast::Ref<ast::Node>& node, const ast::Ref<ast::Expression>& condition,
                              const ast::Ref<ast::Node>& thenBranch, const ast::Ref<ast::Node>& elseBranch,
                              bool updateReachability, const ast::Ref<ast::Expression>& falseOf = nullptr) {
  // Set before the clone, so that both sides resume after the node. The else side then builds its
  // branch on its own entryPoint and not on the parent item of this path.
  path.entryPoint = item->Parent;
  PathRef elsePath = e.clonePath(path);
  e.addConstraint(*elsePath, Not(condition));
  auto elseSat = e.isPathSAT(elsePath.get());
  if (elseSat.err) return Exit(elseSat.err);
  // The two sides are checked separately. With x > 0 already on the path and the condition x < 0,
  // the else side is possible and is queued, while the true side contradicts the path and is only
  // reported as impossible.
  if (elseSat.sat) {
    CoverFalseSide(*elsePath, falseOf);
    if (elseBranch) elsePath->entryPoint = std::make_shared<PathItem>(elseBranch, elsePath->entryPoint);
    e.addPath(elsePath);
  } else if (updateReachability) {
    if (Error err = e.markUNSATandUpdateReachability(*elsePath, elseBranch, node)) return Exit(err);
  }
  // Added only after the clone was made; otherwise the else side would carry both the condition
  // and its negation and could not be satisfied.
  e.addConstraint(path, condition);
  auto sat = e.isPathSAT(&path);
  if (sat.err) return Exit(sat.err);
  if (!sat.sat) return Exit(updateReachability ? e.markUNSATandUpdateReachability(path, thenBranch, node) : nullptr);
  return ScheduleAt(e, path, std::make_shared<PathItem>(thenBranch, item->Parent));
}

}  // namespace

HandlerResult handleExpressionBinaryAnd(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                        const ast::Ref<ast::ExpressionBinary>& node) {
  return ShortCircuit(e, path, item, node, false);
}

HandlerResult handleExpressionBinaryOr(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                       const ast::Ref<ast::ExpressionBinary>& node) {
  return ShortCircuit(e, path, item, node, true);
}

// Both operands are always evaluated, as there is no short circuit here. The resulting condition
// is built from their values, handed to the parent and then used to split the path.
HandlerResult handleExpressionBinaryWithBooleanResult(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                      const ast::Ref<ast::ExpressionBinary>& node) {
  switch (item->Phase) {
    case expressionBinaryPhaseX: return Evaluate(item, expressionBinaryPhaseY, node->X);
    case expressionBinaryPhaseY: return Evaluate(item, expressionBinaryPhaseComplete, node->Y);
    case expressionBinaryPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto l = ResultAt(item, 0);
  auto r = ResultAt(item, 1);
  if (!l || !r) return InternalErrorOf(ErrMalformedData, node);
  const std::string& op = node->Operator;
  ast::Ref<ast::Expression> condition;
  if (op == "==" || op == "!=") {
    auto [lNil, lerr] = Untyped(path, l);
    if (lerr) return handlerError(lerr);
    auto [rNil, rerr] = Untyped(path, r);
    if (rerr) return handlerError(rerr);
    bool equal = op == "==";
    if (lNil && rNil) {
      // nil against nil is decided without the solver.
      path.assumption = equal ? PathAssumptionTrue : PathAssumptionFalse;
      // Both goals are covered at once, since comparing nil with nil gives this node the same
      // value on every path and the other goal could not be reached.
      const auto& value = equal ? ast::DefaultConstantTrue() : ast::DefaultConstantFalse();
      return CoverAndHandUp(path, item, node, value, NodeCoverage(NodeCoverageTrue | NodeCoverageFalse));
    }
    if (lNil || rNil) {
      // The test is built on the operand that is not nil, so "p == nil" and "nil == p" give the
      // same condition, and "!=" only wraps it in a negation.
      condition = IsNil(lNil ? r : l);
      if (!equal) condition = Not(condition);
    }
  }
  // Built from the evaluated operands, because node->X and node->Y are still the expressions as
  // written. Operators other than the two equalities come straight here.
  if (!condition) condition = ast::MakeNode<ast::ExpressionBinary>(op, l, r);
  HandUp(item->Parent, condition);
  return SplitOnCondition(e, path, item, node, condition);
}

HandlerResult handleExpressionUnaryNot(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                       const ast::Ref<ast::ExpressionUnary>& node) {
  switch (item->Phase) {
    case expressionUnaryPhaseOperand:
      path.assumption = PathAssumptionNone;
      return Evaluate(item, expressionUnaryPhaseComplete, node->X);
    case expressionUnaryPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto v = ResultAt(item, 0);
  if (!v) return InternalErrorOf(ErrMalformedData, node);
  auto negated = Not(v);
  // A fixed operand fixes the negation the other way round: a true operand makes this node false.
  // No fork or new constraint is needed, only the flipped assumption for the consumer.
  if (path.assumption == PathAssumptionTrue) {
    path.assumption = PathAssumptionFalse;
    return CoverAndHandUp(path, item, node, negated, NodeCoverageFalse);
  }
  if (path.assumption == PathAssumptionFalse) {
    path.assumption = PathAssumptionTrue;
    return CoverAndHandUp(path, item, node, negated, NodeCoverageTrue);
  }
  // Handed up before the clone so that both sides carry the negated value to the parent.
  HandUp(item->Parent, negated);
  path.entryPoint = item->Parent;
  PathRef falseSide = e.clonePath(path);
  falseSide->assumption = PathAssumptionFalse;
  // The negation is false where its operand holds, so this side gets the operand itself as
  // constraint and the other side gets the negated form. Neither is checked with the solver here;
  // that is left to the consumer.
  e.addConstraint(*falseSide, v);
  falseSide->Cover(node, NodeCoverageFalse);
  e.addPath(falseSide);
  path.assumption = PathAssumptionTrue;
  e.addConstraint(path, negated);
  path.Cover(node, NodeCoverageTrue);
  Schedule(e, path);
  return Exit();
}

HandlerResult handleExpressionUnaryIsNil(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                         const ast::Ref<ast::ExpressionUnary>& node) {
  switch (item->Phase) {
    case expressionUnaryPhaseOperand: return Evaluate(item, expressionUnaryPhaseComplete, node->X);
    case expressionUnaryPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto v = ResultAt(item, 0);
  if (!v) return InternalErrorOf(ErrMalformedData, node);
  HandUp(item->Parent, v);
  return SplitOnCondition(e, path, item, node, v);
}

// The selected operand is queued as a child of the parent item, so its value reaches the consumer
// directly and this node hands up nothing itself.
HandlerResult handleExpressionConditional(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                          const ast::Ref<ast::ExpressionConditional>& node) {
  switch (item->Phase) {
    case 0:
      path.assumption = PathAssumptionNone;
      return Evaluate(item, 1, node->Condition);
    case 1: break;
    default: return handlerUnknownPhase(node);
  }
  auto condition = ResultAt(item, 0);
  if (!condition) return InternalErrorOf(ErrMalformedData, node);
  path.Cover(node, NodeCoverageTrue);
  if (path.assumption == PathAssumptionTrue) return TakeBranch(e, path, item, node, node->Then, false);
  if (path.assumption == PathAssumptionFalse) return TakeBranch(e, path, item, node, node->Else, false);
  return ForkOnCondition(e, path, item, node, condition, node->Then, node->Else, false);
}

HandlerResult handleStatementIf(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                const ast::Ref<ast::StatementIf>& node) {
  switch (item->Phase) {
    case 0:
      path.assumption = PathAssumptionNone;
      return Evaluate(item, 1, node->Condition);
    case 1: break;
    default: return handlerUnknownPhase(node);
  }
  path.Cover(node, NodeCoverageTrue);
  if (path.assumption == PathAssumptionTrue) return TakeBranch(e, path, item, node, node->Body);
  // Else may be null, and the path then goes on after the statement. The condition is passed along
  // so that its false side is covered, which is not done when the body is taken.
  if (path.assumption == PathAssumptionFalse) return TakeBranch(e, path, item, node, node->Else, true, node->Condition);

  auto condition = ResultAt(item, 0);
  if (!condition) return InternalErrorOf(ErrMalformedData, node);
  return ForkOnCondition(e, path, item, node, condition, node->Body, node->Else, true, node->Condition);
}

HandlerResult handleStatementSwitch(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::StatementSwitch>& node) {
  std::size_t cases = node->Cases ? node->Cases->size() : 0;
  switch (item->Phase) {
    case statementSwitchPhaseClauses: {
      path.Cover(node, NodeCoverageTrue);
      if (cases == 0) {
        item->Phase = statementSwitchPhaseDefault;
        return {flowKindNext, item, nullptr};
      }
      // The default clause waits until every other clause was tried.
      while (true) {
        // Index names the next clause to try and is advanced before the clause is evaluated, so a
        // clause that does not match returns to its successor. For the last clause the phase moves
        // on first, and the same return then leads to the default.
        auto i = static_cast<std::size_t>(item->Index);
        if (i >= cases) return InternalErrorOf(ErrMalformedData, node);
        const auto& clause = (*node->Cases)[i];
        bool last = ++item->Index == static_cast<int64_t>(cases);
        if (last) {
          item->Phase = statementSwitchPhaseDefault;
          item->Index = 0;
        }
        // A clause with an empty list is the default and is skipped here. If it is also the last
        // one, nothing is left to evaluate and the item goes straight to the default phase.
        if (clause && clause->List && !clause->List->empty()) return handlerEvaluate(clause, item);
        if (last) return {flowKindNext, item, nullptr};
      }
    }
    case statementSwitchPhaseDefault:
      item->Phase = statementSwitchPhaseComplete;
      item->Index = 0;
      for (std::size_t i = 0; i < cases; ++i) {
        const auto& clause = (*node->Cases)[i];
        if (!clause || (clause->List && !clause->List->empty())) continue;
        // A default before other clauses falls through into the next one.
        if (i + 1 < cases) {
          // With the default at position 0 of three clauses the item is set to resume at Index 1.
          // A default in last place leaves the phase at Complete.
          item->Phase = statementSwitchPhaseClauses;
          item->Index = static_cast<int64_t>(i + 1);
        }
        return handlerEvaluate(clause, item);
      }
      return {flowKindNext, item, nullptr};
    case statementSwitchPhaseComplete:
      return {flowKindNext, item->Parent, nullptr};
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult handleClauseCase(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                               const ast::Ref<ast::ClauseCase>& node) {
  std::size_t conditions = node->List ? node->List->size() : 0;
  // Takes the clause item as a parameter because the false side of a fork must advance its own
  // item. With the list "x == 2, x == 3", failing the first condition raises Index to 1 and
  // returns the clause; failing the second raises it to 2 and returns the switch.
  auto next = [&](const PathItemRef& clause) -> PathItemRef {
    // After the last condition the clause did not match: back to the switch.
    clause->Phase = clauseCasePhaseCases;
    ++clause->Index;
    return static_cast<std::size_t>(clause->Index) >= conditions ? clause->Parent : clause;
  };
  switch (item->Phase) {
    case clauseCasePhaseInit: {
      path.Cover(node, NodeCoverageTrue);
      if (conditions > 0) {
        item->Phase = clauseCasePhaseCases;
        item->Index = 0;
        return {flowKindNext, item, nullptr};
      }
      // A clause without conditions has nothing to decide, so the constraints gathered from the
      // clauses tried before are checked here, before its body is entered.
      auto sat = e.isPathSAT(&path);
      if (sat.err || !sat.sat) return Exit(sat.err);
      item->Phase = clauseCasePhaseCaseBody;
      return {flowKindNext, item, nullptr};
    }
    case clauseCasePhaseCases: {
      auto i = static_cast<std::size_t>(item->Index);
      if (i >= conditions) return InternalErrorOf(ErrMalformedData, node);
      path.assumption = PathAssumptionNone;
      item->Phase = clauseCasePhaseCaseDecision;
      return handlerEvaluate((*node->List)[i], item);
    }
    case clauseCasePhaseCaseDecision: {
      auto value = item->Results && !item->Results->empty() ? item->Results->back() : nullptr;
      // Dropped after each condition, and before any fork, so that the next decision finds only
      // its own value and neither side inherits an old one.
      item->Results.reset();
      if (!value) return InternalErrorOf(ErrMalformedData, node);
      if (path.assumption != PathAssumptionNone) {
        bool holds = path.assumption == PathAssumptionTrue;
        auto sat = e.isPathSAT(&path);
        if (sat.err) return Exit(sat.err);
        // Only a condition that holds leads to the body, so only then does an impossible path
        // count against the body's reachability. On the false side the path just ends.
        if (!sat.sat) return Exit(holds ? e.markUNSATandUpdateReachability(path, node->Body, node) : nullptr);
        path.assumption = PathAssumptionNone;
        if (!holds) return {flowKindNext, next(item), nullptr};
        item->Phase = clauseCasePhaseCaseBody;
        item->Index = 0;
        return {flowKindNext, item, nullptr};
      }
      // Unlike the fork of an if statement, both sides resume at this clause itself: one still has
      // its body to run, the other its remaining conditions.
      path.entryPoint = item;
      PathRef falsePath = e.clonePath(path);
      e.addConstraint(*falsePath, Not(value));
      auto falseSat = e.isPathSAT(falsePath.get());
      if (falseSat.err) return Exit(falseSat.err);
      if (falseSat.sat) {
        falsePath->entryPoint = next(falsePath->entryPoint);
        e.addPath(falsePath);
      }
      e.addConstraint(path, value);
      auto sat = e.isPathSAT(&path);
      if (sat.err) return Exit(sat.err);
      if (!sat.sat) return Exit(e.markUNSATandUpdateReachability(path, node->Body, node));
      // Changed only after the clone, since the false side needs the old Index to find the next
      // condition. Reset earlier, it would start counting from 0 again and repeat conditions.
      item->Phase = clauseCasePhaseCaseBody;
      item->Index = 0;
      Schedule(e, path);
      return Exit();
    }
    case clauseCasePhaseCaseBody:
      // Set before the body is evaluated, so that the clause resumes as finished. A null body
      // reaches the same phase directly.
      item->Phase = clauseCasePhaseComplete;
      item->Index = 0;
      if (node->Body) return handlerEvaluate(node->Body, item);
      return {flowKindNext, item, nullptr};
    case clauseCasePhaseComplete:
      // A clause that ran its body reports a break to the switch. With flowKindNext, which an
      // unmatched clause returns, the switch would go on to its next clause or its default.
      return {flowKindBreaking, item->Parent, nullptr};
    default:
      return handlerUnknownPhase(node);
  }
}

}  // namespace kelvatrix::symbolicexecution
