// Handlers of blocks, jumps, returns, declarations and multiple assignments.

#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

// A block with statements passes through these three phases in order; the item keeps the current
// one between handler calls. An empty block leaves from the first phase and never reaches the
// last.
constexpr PathItemPhase statementBlockPhaseInit = 0;
constexpr PathItemPhase statementBlockPhaseChildren = 1;
constexpr PathItemPhase statementBlockPhaseComplete = 2;

// A null list counts as empty, so callers compare sizes without a null test, and a size above zero
// also shows that the list may be dereferenced.
template <class T>
std::size_t SizeOf(const ast::List<T>& l) {
  return l ? l->size() : 0;
}

// Evaluates the children of `list` one after another as the item's phase `phase`,
// switching to `after` with index 0 once the last one is handed out.
template <class T>
HandlerResult EvaluateNext(const PathItemRef& item, const ast::List<T>& list, PathItemPhase after) {
  // With two children, the first call hands out element 0 and sets Index to 1; the second hands
  // out element 1 and leaves the item in `after` with Index 0.
  auto i = static_cast<std::size_t>(item->Index);
  if (i >= SizeOf(list)) {
    // An empty or null list has nothing to hand out, so the item itself is returned and gets
    // dispatched again in its new phase.
    item->Phase = after;
    item->Index = 0;
    return {flowKindNext, item, nullptr};
  }
  // The position moves on before the child is evaluated, because the handler returns here and
  // resumes from the item's Phase and Index alone. The copy in `i` still names the right child
  // after Index is reset.
  ++item->Index;
  if (static_cast<std::size_t>(item->Index) == list->size()) {
    item->Phase = after;
    item->Index = 0;
  }
  return handlerEvaluate((*list)[i], item);
}

// Shared by the handlers whose evaluated values turn out fewer than the names, results or targets
// that need them.
HandlerResult MalformedData(const ast::Ref<ast::Node>& node) {
  return handlerError(NewInternalError(ErrMalformedData, node));
}

}  // namespace

HandlerResult handleStatementBlock(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                   const ast::Ref<ast::StatementBlock>& node) {
  switch (item->Phase) {
    case statementBlockPhaseInit:
      // The error carries the item's own node, as `node` is null here.
      if (!node) return handlerError(NewInternalError(ErrStatementBlockIsNil, item->Node));
      path.Cover(node, NodeCoverageTrue);
      // Leaves before Push, so no level is opened that the complete phase would have to close.
      if (SizeOf(node->List) == 0) return {flowKindNext, item->Parent, nullptr};
      path.Push();
      item->Phase = statementBlockPhaseChildren;
      item->Index = 0;
      return {flowKindNext, item, nullptr};
    case statementBlockPhaseChildren:
      return EvaluateNext(item, node->List, statementBlockPhaseComplete);
    case statementBlockPhaseComplete:
      // Matches the Push of the first phase, once the last statement has handed control back.
      path.Pop();
      return {flowKindNext, item->Parent, nullptr};
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult handleStatementBranch(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::StatementBranch>& node) {
  // The jump is only turned into a flow and passed to the parent; nothing is unwound here. An
  // unknown kind fails before the node is marked as covered.
  flowKind flow;
  if (node->Kind == "break") {
    flow = flowKindBreaking;
  } else if (node->Kind == "continue") {
    flow = flowKindContinue;
  } else if (node->Kind == "fallthrough") {
    flow = flowKindFallthrough;
  } else {
    return handlerError(NewInternalError(ErrUnknownKind, ast::Ref<ast::Node>(node)));
  }
  path.Cover(node, NodeCoverageTrue);
  return {flow, item->Parent, nullptr};
}

HandlerResult handleStatementReturn(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::StatementReturn>& node) {
  switch (item->Phase) {
    case 0:
      // A return without values skips evaluation, since phase 1 exists only to collect them.
      item->Phase = SizeOf(node->Returns) > 0 ? 1 : 2;
      return {flowKindNext, item, nullptr};
    case 1:
      return EvaluateNext(item, node->Returns, 2);
    case 2: {
      auto [fn, ferr] = path.scope.Function();
      if (ferr) return handlerError(NewInternalError(ferr, ast::Ref<ast::Node>(node)));
      // The function's declared results set the count, not the expressions written: two results
      // with one value are malformed, while surplus values are not recorded as return arguments.
      std::size_t results = SizeOf(fn->Returns);
      if (SizeOf(item->Results) < results) return MalformedData(node);
      // Replaces the parent's results with the returned values, so an enclosing item sees them
      // when the returning flow reaches it.
      if (item->Parent) item->Parent->Results = item->Results;
      if (log::IsLevelDebug()) {
        log::Debugf("Parameters(0x%x).Returns.Clear", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&path.parameters)));
      }
      // Clearing first leaves only this return's values, in declaration order, instead of
      // appending them to those of an earlier return.
      path.parameters.ClearReturnArguments();
      for (std::size_t i = 0; i < results; ++i) {
        auto [type, terr] = ast::resolve(path.scope, (*fn->Returns)[i]->Type, ast::resolveOptionUnwrapTypeVariadicParameter);
        if (terr) return handlerError(terr);
        path.parameters.AddReturnArgument(type, (*item->Results)[i]);
      }
      path.Cover(node, NodeCoverageTrue);
      return {flowKindReturning, item->Parent, nullptr};
    }
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult handleStatementDeclaration(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                         const ast::Ref<ast::StatementDeclaration>& node) {
  switch (item->Phase) {
    case 0:
      // All values are evaluated before any name is declared, so an initializer cannot see the
      // names of its own declaration. Without values the item goes straight to phase 1, where
      // having a name makes it malformed.
      return EvaluateNext(item, node->Value, 1);
    case 1: {
      std::size_t names = SizeOf(node->Name);
      // Names, types and values are read by the same index below, so both other lists must be at
      // least as long as the names.
      if (SizeOf(item->Results) < names || SizeOf(node->Type) < names) return MalformedData(node);
      for (std::size_t i = 0; i < names; ++i) {
        auto declared = createDeclaration(e, path, (*node->Name)[i], (*node->Type)[i], (*item->Results)[i]);
        if (declared.err) return handlerError(declared.err);
      }
      path.Cover(node, NodeCoverageTrue);
      return {flowKindNext, item->Parent, nullptr};
    }
    default:
      return handlerUnknownPhase(node);
  }
}

// Phase 0 evaluates every right-hand value, then phases 1 and 2 alternate, evaluating one target
// and assigning to it. In a swap such as `a, b = b, a`, both values are thus taken before either
// target changes.
HandlerResult handleStatementAssignmentMultiple(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                const ast::Ref<ast::StatementAssignmentMultiple>& node) {
  std::size_t targets = SizeOf(node->X);
  switch (item->Phase) {
    case 0:
      if (SizeOf(node->Y) < targets) return MalformedData(node);
      // Without targets the values are still evaluated, but the item then skips to the final
      // phase, as phase 1 would index an empty list.
      return EvaluateNext(item, node->Y, targets > 0 ? 1 : 3);
    case 1: {
      auto i = static_cast<std::size_t>(item->Index);
      item->Phase = 2;
      return handlerEvaluate((*node->X)[i], item);
    }
    case 2: {
      auto i = static_cast<std::size_t>(item->Index);
      std::size_t values = SizeOf(node->Y);
      // The item's results hold all values first, then one entry per target evaluated so far. With
      // two values and the second target, i is 1 and four entries are needed.
      if (SizeOf(item->Results) < values + i + 1) return MalformedData(node);
      // The last result is the target just evaluated; the entry at i is the value meant for it.
      if (Error err = addAssignment(path, item->Results->back(), (*item->Results)[i])) return handlerError(err);
      ++item->Index;
      if (static_cast<std::size_t>(item->Index) < targets) {
        item->Phase = 1;
      } else {
        item->Phase = 3;
        item->Index = 0;
      }
      return {flowKindNext, item, nullptr};
    }
    case 3:
      path.Cover(node, NodeCoverageTrue);
      return {flowKindNext, item->Parent, nullptr};
    default:
      return handlerUnknownPhase(node);
  }
}

}  // namespace kelvatrix::symbolicexecution
