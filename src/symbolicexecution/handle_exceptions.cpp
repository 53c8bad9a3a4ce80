// Throw, try, catch and finally. A thrown value travels as the path's exception in
// flight with the flow "throwing"; every try passed takes the flow as a deferred
// flow, and a catch clause whose type accepts the exception ends it. Finally blocks
// run on every way out of a try, after which the deferred flow goes on.

#include "symbolicexecution/handle_exceptions.h"

#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/problem_for_path_result.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

constexpr PathItemPhase throwPhaseEvaluate = 0;
constexpr PathItemPhase throwPhaseThrow = 1;
constexpr PathItemPhase tryPhaseStart = 0;
constexpr PathItemPhase tryPhaseCatch = 1;
constexpr PathItemPhase tryPhaseFinally = 2;
constexpr PathItemPhase tryPhaseComplete = 3;
constexpr PathItemPhase statementBlockPhaseChildren = 1;
constexpr PathItemPhase statementBlockPhaseComplete = 2;

bool HasRange(const ast::Ref<ast::Node>& n) { return n && n->CompactFileRange.IsValid(); }

struct ThrowLocation {
  std::optional<location::CompactFileRange> range;
  Error err;
};

// A generated throw has no range of its own: it stands for the if statement whose
// body holds it, which is the statement its enclosing block ran last.
ThrowLocation throwLocation(const PathItemRef& item) {
  if (HasRange(item->Node)) return {item->Node->CompactFileRange, nullptr};
  const PathItemRef& body = item->Parent;
  const PathItemRef block = body ? body->Parent : nullptr;
  auto blockNode = block ? ast::As<ast::StatementBlock>(block->Node) : nullptr;
  if (!blockNode) return {};
  std::size_t count = blockNode->List ? blockNode->List->size() : 0;
  std::size_t last = block->Phase == statementBlockPhaseComplete ? count : static_cast<std::size_t>(block->Index);
  ast::Ref<ast::Statement> ran = last > 0 && last <= count ? (*blockNode->List)[last - 1] : nullptr;
  if (auto s = ast::As<ast::StatementIf>(ran)) return {s->CompactFileRange, nullptr};
  return {std::nullopt, NewInternalError(ErrUnsupportedASTNode, ast::Ref<ast::Node>(blockNode))};
}

HandlerResult Throw(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Throw>& node) {
  auto result = ResultAt(item, 0);
  if (!result) return InternalErrorOf(ErrMalformedData, node);
  path.parameters.ClearException();

  auto [function, ferr] = path.scope.Function();
  if (ferr) return handlerError(ferr);
  // The innermost frame of the user's own code: generated functions have no name or
  // no range.
  std::optional<ast::StackEntry> userStackFrame;
  const auto& stack = path.scope.Stack;
  for (std::size_t i = stack.size() > 0 ? stack.size() - 1 : 0;
       i > 0 && (!function || function->Name.empty() || !HasRange(function));) {
    --i;
    userStackFrame = stack[i];
    function = stack[i].Function;
  }

  ThrowLocation at = throwLocation(item);
  if (at.err) return handlerError(at.err);
  ast::StackEntry origin;
  if (at.range) {
    auto [range, rerr] = decodeRange(path, function, *at.range);
    if (rerr) return handlerError(rerr);
    origin.Function = function;
    // Thrown inside a library: the problem names the user's call, which the unwound
    // stack no longer shows when the exception reaches the top.
    origin.CallLocation = UserLocation(path.scope, function, range);
  } else if (userStackFrame) {
    origin = *userStackFrame;
  } else {
    return InternalErrorOf(ErrUnsupportedASTNode, node);
  }
  path.parameters.SetException(result, origin);
  return {flowKindThrowing, item->Parent, nullptr};
}

// The clause that takes the exception in flight, or none; a clause of several types
// takes an exception of any of them.
struct CatchResult {
  ast::Ref<ast::Catch> clause;
  Error err;
};

CatchResult MatchingClause(Path& path, const ast::Ref<ast::Try>& node) {
  for (const auto& clause : *node->Catch) {
    if (!clause) continue;
    auto [exceptionType, terr] = ast::ExpressionTypeOf(path.scope, path.parameters.Exception);
    if (terr) return {nullptr, terr};
    if (!clause->Types) continue;
    for (const auto& t : *clause->Types) {
      auto [formal, rerr] =
          ast::resolve(path.scope, t, ast::resolveOptionUnwrapTypeAlias | ast::resolveOptionUnwrapTypeVariadicParameter);
      if (rerr) return {nullptr, rerr};
      auto [assignable, aerr] = ast::IsAssignable(path.scope, exceptionType, formal);
      if (aerr) return {nullptr, aerr};
      if (assignable) {
        path.Cover(clause, NodeCoverageTrue);
        if (clause->Exception) path.Cover(clause->Exception, NodeCoverageTrue);
        return {clause, nullptr};
      }
    }
  }
  return {};
}

// Runs the clause's body in a level of its own that holds the caught value, so that
// the flows leave it like any block.
HandlerResult Catch(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Try>& node,
                    const ast::Ref<ast::Catch>& clause) {
  if (path.DeferredFlows().empty()) PanicWith("Must not pop from empty flow stack");
  if (path.popFlow() != flowKindThrowing) return InternalErrorOf(ErrUnexpectedFlow, node);
  auto block = ast::MakeNode<ast::StatementBlock>();
  if (clause->Body) block->List = std::vector<ast::Ref<ast::Statement>>{clause->Body};
  auto blockItem = std::make_shared<PathItem>(block, item);
  blockItem->Phase = statementBlockPhaseChildren;
  path.Push();
  if (clause->Exception) {
    auto declared = createDeclaration(e, path, clause->Exception->Name, clause->Exception->Type,
                                      path.parameters.Exception);
    if (declared.err) return handlerError(declared.err);
  }
  path.parameters.ClearException();
  return {flowKindNext, blockItem, nullptr};
}

}  // namespace

std::pair<location::FileRange, Error> decodeRange(Path& path, const ast::Ref<ast::Function>& function,
                                                  const location::CompactFileRange& range) {
  ast::Ref<ast::Function> fn = function;
  if (!fn) {
    auto [current, err] = path.scope.Function();
    if (err) return {location::NoFileRange, err};
    fn = current;
  }
  return path.scope.FileRangeInPackageOfFunction(fn, range);
}

std::pair<location::FileRange, Error> rangeOfNode(Path& path, const ast::Ref<ast::Node>& node) {
  if (!HasRange(node)) return {location::NoFileRange, nullptr};
  return decodeRange(path, nullptr, node->CompactFileRange);
}

HandlerResult handleThrow(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                          const ast::Ref<ast::Throw>& node) {
  switch (item->Phase) {
    case throwPhaseEvaluate:
      path.Cover(node, NodeCoverageTrue);
      item->Phase = throwPhaseThrow;
      return handlerEvaluate(node->Expression, item);
    case throwPhaseThrow: return Throw(e, path, item, node);
    default: return handlerUnknownPhase(node);
  }
}

HandlerResult handleTry(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Try>& node) {
  switch (item->Phase) {
    case tryPhaseStart:
      item->Phase = node->Catch && !node->Catch->empty() ? tryPhaseCatch : tryPhaseFinally;
      // The flows deferred before the try belong to enclosing ones.
      item->Index = static_cast<int64_t>(path.DeferredFlows().size());
      path.Cover(node, NodeCoverageTrue);
      return handlerEvaluate(node->Body, item);
    case tryPhaseCatch: {
      item->Phase = node->Finally ? tryPhaseFinally : tryPhaseComplete;
      if (!path.parameters.Exception) return {flowKindNext, item, nullptr};
      CatchResult match = MatchingClause(path, node);
      if (match.err) return handlerError(match.err);
      if (match.clause) return Catch(e, path, item, node, match.clause);
      return {flowKindNext, item, nullptr};
    }
    case tryPhaseFinally:
      item->Phase = tryPhaseComplete;
      if (!node->Finally) return {flowKindNext, item, nullptr};
      return handlerEvaluate(node->Finally, item);
    case tryPhaseComplete: {
      auto own = static_cast<std::size_t>(item->Index);
      if (path.DeferredFlows().size() <= own) return {flowKindNext, item->Parent, nullptr};
      // A flow that arose in the finally block supersedes the one it interrupted.
      flowKind flow = path.popFlow();
      while (path.DeferredFlows().size() > own) path.popFlow();
      return {flow, item->Parent, nullptr};
    }
    default: return handlerUnknownPhase(node);
  }
}

}  // namespace kelvatrix::symbolicexecution
