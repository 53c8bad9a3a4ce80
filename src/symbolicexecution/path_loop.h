#pragma once
// The evaluation of one path over an explicit stack of work items: the handler
// protocol every node handler follows, the dispatch from node types to handlers, and
// the flows that carry return, break, continue, fallthrough and throw up the stack.

#include "symbolicexecution/execution.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_flow_kind.h"

namespace kelvatrix::symbolicexecution {

/// What a handler gives: how evaluation goes on, with which item, or the error that
/// ends the path (with `flowKindExit`).
struct HandlerResult {
  flowKind flow = flowKindNext;
  PathItemRef next;
  Error err;
};

/// Ends the evaluation with an error.
inline HandlerResult handlerError(Error err) { return {flowKindExit, nullptr, std::move(err)}; }
/// Evaluates `child` next, returning to `parent` when it is done.
inline HandlerResult handlerEvaluate(const ast::Ref<ast::Node>& child, const PathItemRef& parent) {
  return {flowKindNext, std::make_shared<PathItem>(child, parent), nullptr};
}
/// Appends a value to the parent's results and continues there.
HandlerResult handlerValue(const PathItemRef& item, const ast::Ref<ast::Expression>& value);
/// The internal error "unknown phase" for the node.
HandlerResult handlerUnknownPhase(const ast::Ref<ast::Node>& node);

/// Evaluates the path from its entry item until it forks, ends or fails; a path that
/// runs off its item chain is solved into a test.
Error handlePath(kelvatrixExecution& e, Path& path);

HandlerResult handlePathFlowNext(kelvatrixExecution& e, Path& path, PathItemRef item);
HandlerResult handlePathFlowReturning(kelvatrixExecution& e, Path& path, PathItemRef item);
HandlerResult handlePathFlowBreaking(kelvatrixExecution& e, Path& path, PathItemRef item);
HandlerResult handlePathFlowContinue(kelvatrixExecution& e, Path& path, PathItemRef item);
HandlerResult handlePathFlowFallthrough(kelvatrixExecution& e, Path& path, PathItemRef item);
HandlerResult handlePathFlowThrowing(kelvatrixExecution& e, Path& path, PathItemRef item);

/// Hands one item to the handler of its node type.
HandlerResult dispatchNode(kelvatrixExecution& e, Path& path, const PathItemRef& item);

}  // namespace kelvatrix::symbolicexecution
