/*
 * Runs one path from its entry point to its end without recursing over the syntax tree. Items
 * linked by `Parent` form the evaluation stack: a handler returns the next item and a flow, and
 * the loop in `handlePath` picks the function for that flow. Normal flow dispatches on the node
 * kind, while the other flows climb the parents until some item takes them, popping the scope
 * level of each block they leave. A path that reaches the end without an error or an exit is
 * handed to the solver.
 */
#include "symbolicexecution/path_loop.h"

#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_calls.h"
#include "symbolicexecution/handlers.h"
#include "symbolicexecution/receiver_construction.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

// Phases of the switch and case handlers that the fallthrough flow steps through.
constexpr PathItemPhase statementSwitchPhaseClauses = 0;
// Set once the last clause has been entered by fallthrough, so that a further fallthrough finds no
// clause and ends the switch.
constexpr PathItemPhase statementSwitchPhaseComplete = 2;
constexpr PathItemPhase clauseCasePhaseCaseBody = 3;

bool Is(const PathItemRef& item, ast::NodeKind kind) { return item->Node && item->Node->KindOf() == kind; }

bool IsTryWithFinally(const PathItemRef& item) {
  auto t = ast::As<ast::Try>(item->Node);
  return t && t->Finally;
}

// Walks up from `item`, leaving the scope level of every block passed, until `stop`
// takes the flow; past the top the walk gives `atTop`.
template <class Stop>
HandlerResult WalkUp(Path& path, PathItemRef item, const HandlerResult& atTop, Stop&& stop) {
  // `stop` sees an item before its level is popped, so a block's level is left only when the flow
  // really passes it. The starting item is examined too.
  for (; item; item = item->Parent) {
    if (std::optional<HandlerResult> r = stop(item)) return *r;
    if (Is(item, ast::NodeKind::StatementBlock)) path.Pop();
  }
  return atTop;
}

HandlerResult NodeNotDefined() { return handlerError(NewInternalError(ErrNodeNotDefined)); }

// A jump that only loops or switches take: "break" and "continue".
template <class Take>
HandlerResult JumpFlow(Path& path, const PathItemRef& item, flowKind kind, Take&& take) {
  // The order matters: the target is asked first, then a finally block gets its turn, and a call
  // ends the search with an error because these jumps cannot leave a function.
  return WalkUp(path, item, NodeNotDefined(), [&](const PathItemRef& it) -> std::optional<HandlerResult> {
    if (std::optional<HandlerResult> r = take(it)) return r;
    if (IsTryWithFinally(it)) {
      // The jump is parked on the path while the try item goes on in normal flow; the stack of
      // deferred flows lets nested tries each park their own.
      path.pushFlow(kind);
      return HandlerResult{flowKindNext, it, nullptr};
    }
    if (Is(it, ast::NodeKind::Call)) return NodeNotDefined();
    return std::nullopt;
  });
}

}  // namespace

HandlerResult handlerValue(const PathItemRef& item, const ast::Ref<ast::Expression>& value) {
  const PathItemRef& parent = item->Parent;
  if (parent) {
    // The list is created with the first value, so a parent without finished children has none.
    // For an item at the top the value is dropped and the empty next item ends the walk.
    if (!parent->Results) parent->Results.emplace();
    parent->Results->push_back(value);
  }
  return {flowKindNext, parent, nullptr};
}

HandlerResult handlerUnknownPhase(const ast::Ref<ast::Node>& node) {
  return handlerError(NewInternalError(ErrUnknownPhase, node));
}

Error handlePath(kelvatrixExecution& e, Path& path) {
  path.metrics.StartHandling();
  // Stops the clock on every way out, errors included. The destructor runs after the return
  // expression is evaluated, so the final solving is still counted.
  struct StopClock {
    Path& p;
    ~StopClock() { p.metrics.StopHandling(); }
  } stopClock{path};

  PathItemRef item = path.entryPoint;
  flowKind flow = flowKindNext;
  // Each round empties the item stack, then may start another with one expected object to build;
  // the rounds end when the check yields none.
  for (;;) {
    while (item) {
      HandlerResult r;
      switch (flow) {
        case flowKindNext: r = handlePathFlowNext(e, path, item); break;
        case flowKindReturning: r = handlePathFlowReturning(e, path, item); break;
        case flowKindBreaking: r = handlePathFlowBreaking(e, path, item); break;
        case flowKindContinue: r = handlePathFlowContinue(e, path, item); break;
        case flowKindFallthrough: r = handlePathFlowFallthrough(e, path, item); break;
        case flowKindThrowing: r = handlePathFlowThrowing(e, path, item); break;
        case flowKindExit: return nullptr;
        default: return NewInternalError(ErrUnknownFlow, static_cast<int64_t>(flow));
      }
      if (r.err) return r.err;
      // An exit skips both the expected objects and the solving below, so no test is sent from
      // here.
      if (r.flow == flowKindExit) return nullptr;
      flow = r.flow;
      item = r.next;
    }
    // A path that returned builds the objects its test will expect, as the test will;
    // one that throws expects none.
    if (flow == flowKindThrowing) break;
    auto [expected, err] = ExpectedObjectsConstructionCheck(path);
    if (err) return err;
    if (!expected) break;
    // The expression is new to the coverage state, and asking about an untracked node is a
    // programming error, so it is registered before it runs.
    if (Error cerr = coverage::initNodeCoverages(e.State, e.coverageSeeding, path.scope, expected, false)) return cerr;
    item = std::make_shared<PathItem>(expected, nullptr);
    // Without this reset a path that ended by returning would unwind the new item instead of
    // evaluating it.
    flow = flowKindNext;
  }
  return e.solvePathAndSendTest(path, PathResult{PathResultKindOK, ast::location::NoCompactFileRange}, false).err;
}

// Stays in its own loop while handlers answer with normal flow, and goes back to `handlePath` only
// for an error, another flow or the end of the stack.
HandlerResult handlePathFlowNext(kelvatrixExecution& e, Path& path, PathItemRef item) {
  e.logPathAdvanced(path, item ? item->Node : nullptr);
  while (item) {
    // Handlers see the same item again at later phases; testing for phase 0 keeps those visits
    // from logging the node again.
    if (item->Phase == 0 && log::IsLevelDebug()) {
      const ast::Node& n = *item->Node;
      log::Debugf("Node: %s", n.String());
      // Only pure statements leave a comment in the condition. An `SMTComment` is left out because
      // its dispatch adds it already, and would otherwise put it there twice.
      if (n.IsFamily(ast::Family::Statement) && !n.IsFamily(ast::Family::Expression) &&
          !ast::IsA<ast::StatementBlock>(n) && !ast::IsA<SMTComment>(n)) {
        path.AddConstraint(ast::MakeNode<SMTComment>(n.String()));
      }
    }
    HandlerResult r = dispatchNode(e, path, item);
    if (r.err) return handlerError(r.err);
    if (r.flow != flowKindNext) return r;
    item = r.next;
  }
  return {flowKindNext, nullptr, nullptr};
}

HandlerResult handlePathFlowReturning(kelvatrixExecution& e, Path& path, PathItemRef item) {
  // Copied before the climb, since the values belong to the item where the return began and must
  // reach the call further up.
  ast::List<ast::Ref<ast::Expression>> values = item->Results;
  return WalkUp(path, item, {flowKindReturning, nullptr, nullptr},
                [&](const PathItemRef& it) -> std::optional<HandlerResult> {
                  if (Is(it, ast::NodeKind::Call)) {
                    // Replaces whatever the call item had gathered, so its handler resumes with
                    // exactly the returned values.
                    it->Results = values;
                    return HandlerResult{flowKindNext, it, nullptr};
                  }
                  if (IsTryWithFinally(it)) {
                    // The values wait on the try's parent, where the flow resumes
                    // after the finally block.
                    if (it->Parent) it->Parent->Results = values;
                    // A return resumed at that parent reads its values from the item it starts at,
                    // which is why they had to be stored there first.
                    path.pushFlow(flowKindReturning);
                    return HandlerResult{flowKindNext, it, nullptr};
                  }
                  return std::nullopt;
                });
}

HandlerResult handlePathFlowBreaking(kelvatrixExecution& e, Path& path, PathItemRef item) {
  return JumpFlow(path, item, flowKindBreaking, [](const PathItemRef& it) -> std::optional<HandlerResult> {
    if (Is(it, ast::NodeKind::StatementLoop) || Is(it, ast::NodeKind::StatementSwitch)) {
      // Goes on behind the loop or switch, whereas a continue hands control back to the loop item
      // itself and passes over switches.
      return HandlerResult{flowKindNext, it->Parent, nullptr};
    }
    return std::nullopt;
  });
}

HandlerResult handlePathFlowContinue(kelvatrixExecution& e, Path& path, PathItemRef item) {
  return JumpFlow(path, item, flowKindContinue, [](const PathItemRef& it) -> std::optional<HandlerResult> {
    if (Is(it, ast::NodeKind::StatementLoop)) return HandlerResult{flowKindNext, it, nullptr};
    return std::nullopt;
  });
}

HandlerResult handlePathFlowFallthrough(kelvatrixExecution& e, Path& path, PathItemRef item) {
  return JumpFlow(path, item, flowKindFallthrough, [](const PathItemRef& clause) -> std::optional<HandlerResult> {
    if (!Is(clause, ast::NodeKind::ClauseCase)) return std::nullopt;
    const PathItemRef& switchItem = clause->Parent;
    auto sw = switchItem ? ast::As<ast::StatementSwitch>(switchItem->Node) : nullptr;
    if (!sw) return handlerError(NewInternalError(ErrUnsupportedNode));
    // No clause is left to enter, so the fallthrough turns into a break that starts at the switch
    // item and is taken there at once.
    if (switchItem->Phase != statementSwitchPhaseClauses) return HandlerResult{flowKindBreaking, switchItem, nullptr};
    std::size_t cases = sw->Cases ? sw->Cases->size() : 0;
    if (switchItem->Index < 0 || static_cast<std::size_t>(switchItem->Index) >= cases) {
      return handlerError(NewInternalError(ErrMalformedData, ast::Ref<ast::Node>(sw)));
    }
    // The next clause's body runs in the clause item without its conditions.
    clause->Node = (*sw->Cases)[static_cast<std::size_t>(switchItem->Index)];
    // The item is reused, so its parent is still the switch, and the blocks of the previous body
    // were already popped on the way up.
    clause->Phase = clauseCasePhaseCaseBody;
    clause->Index = 0;
    // `Index` names the next clause. With three cases and `Index` 1, the second body runs and
    // `Index` becomes 2; the next fallthrough runs the third, reaches 3 and marks the switch
    // complete.
    if (static_cast<std::size_t>(++switchItem->Index) == cases) {
      switchItem->Phase = statementSwitchPhaseComplete;
      switchItem->Index = 0;
    }
    return HandlerResult{flowKindNext, clause, nullptr};
  });
}

// Unlike the jumps, a throw crosses calls into their callers and stops at a try even if it has no
// finally block.
HandlerResult handlePathFlowThrowing(kelvatrixExecution& e, Path& path, PathItemRef item) {
  for (; item; item = item->Parent) {
    if (item->Node && ast::IsA<ast::Call>(*item->Node)) {
      // A call whose callee runs (also an override or an implementation that the
      // receiver's class chose) is left; one still evaluating its arguments is not.
      if (isCallEntered(*item)) {
        if (Error r = leaveEnteredCall(path, *item)) return handlerError(r);
      }
      // Both kinds of call are passed over; only an entered one has pushed a function that must be
      // left first.
      continue;
    }
    if (Is(item, ast::NodeKind::Try)) {
      path.pushFlow(flowKindThrowing);
      return {flowKindNext, item, nullptr};
    }
    if (Is(item, ast::NodeKind::StatementBlock)) path.Pop();
  }
  return {flowKindThrowing, nullptr, nullptr};
}

HandlerResult handleCallback(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                             const ast::Ref<Callback>& node) {
  // A missing function counts as success; a failing one returns before the node is covered.
  if (Error err = node->Function ? node->Function(path) : nullptr) return handlerError(err);
  path.Cover(node, NodeCoverageTrue);
  if (node->EndsPath) return {flowKindExit, nullptr, nullptr};
  return {flowKindNext, item->Parent, nullptr};
}

HandlerResult dispatchNode(kelvatrixExecution& e, Path& path, const PathItemRef& item) {
  const ast::Ref<ast::Node>& n = item->Node;
  if (!n) return handlerError(NewInternalError(ErrUnknownNodeType));
// Each use becomes a case that calls `handle` plus the kind's name with the node cast to that
// type, so a new entry needs a handler of matching name.
#define KVX_DISPATCH(T) \
  case ast::NodeKind::T: return handle##T(e, path, item, ast::As<ast::T>(n));
  switch (n->KindOf()) {
    case ast::NodeKind::Literal:
    case ast::NodeKind::Nil:
      path.Cover(n, NodeCoverageTrue);
      // A literal or nil is its own value and goes to the parent unchanged, while the comment
      // below yields no value.
      return handlerValue(item, ast::As<ast::Expression>(n));
    case ast::NodeKind::SMTComment:
      path.AddConstraint(n);
      return {flowKindNext, item->Parent, nullptr};
    case ast::NodeKind::Function:
      return handlerError(NewInternalError(ErrUnsupportedNode, n));
    case ast::NodeKind::Callback:
      return handleCallback(e, path, item, ast::As<Callback>(n));
      KVX_DISPATCH(LiteralComposite)
      KVX_DISPATCH(Identifier)
      KVX_DISPATCH(ExpressionCast)
      KVX_DISPATCH(ExpressionConvert)
      KVX_DISPATCH(StatementAssignmentMultiple)
      KVX_DISPATCH(StatementBlock)
      KVX_DISPATCH(StatementBranch)
      KVX_DISPATCH(StatementDeclaration)
      KVX_DISPATCH(StatementReturn)
      KVX_DISPATCH(ExpressionBinary)
      KVX_DISPATCH(ExpressionUnary)
      KVX_DISPATCH(ExpressionConditional)
      KVX_DISPATCH(ExpressionIndex)
      KVX_DISPATCH(StatementIf)
      KVX_DISPATCH(StatementSwitch)
      KVX_DISPATCH(ClauseCase)
      KVX_DISPATCH(StatementAssert)
      KVX_DISPATCH(StatementAssume)
      KVX_DISPATCH(ExpressionPartialPath)
      KVX_DISPATCH(Unsupported)
      KVX_DISPATCH(StatementLoop)
      KVX_DISPATCH(Throw)
      KVX_DISPATCH(Try)
      KVX_DISPATCH(Call)
      KVX_DISPATCH(New)
      KVX_DISPATCH(Make)
      KVX_DISPATCH(Append)
      KVX_DISPATCH(ExpressionSelect)
      KVX_DISPATCH(ExpressionFieldValue)
      KVX_DISPATCH(ExpressionKeyValue)
      KVX_DISPATCH(ExpressionIndexOf)
      KVX_DISPATCH(ExpressionReplace)
      KVX_DISPATCH(ExpressionSlice)
      KVX_DISPATCH(ExpressionInstanceOf)
    default:
      // Node types whose handlers are not there yet end here too.
      return handlerError(NewInternalError(ErrUnknownNodeType, n));
  }
#undef KVX_DISPATCH
}

}  // namespace kelvatrix::symbolicexecution
