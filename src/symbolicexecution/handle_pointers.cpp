// The unary operators that touch memory or state facts about nil: dereference,
// reference, address-of and the nil guards the translators insert.

#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/handle_operators.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverage;
using coverage::NodeCoverageErrorNilDereference;
using coverage::NodeCoverageTrue;

namespace {

// Runs `complete` with the operand's value once it is evaluated.
template <class Complete>
HandlerResult WithOperand(const PathItemRef& item, const ast::Ref<ast::ExpressionUnary>& node, Complete&& complete) {
  switch (item->Phase) {
    case expressionUnaryPhaseOperand:
      item->Phase = expressionUnaryPhaseComplete;
      return handlerEvaluate(node->X, item);
    case expressionUnaryPhaseComplete: {
      auto v = ResultAt(item, 0);
      if (!v) return InternalErrorOf(ErrMalformedData, node);
      return complete(v);
    }
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult Pruned() { return {flowKindExit, nullptr, nullptr}; }

// "*" and "addressOf": a pointer whose nil case is explored first.
HandlerResult PointerOperand(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                             const ast::Ref<ast::ExpressionUnary>& node) {
  return WithOperand(item, node, [&](const ast::Ref<ast::Expression>& v) {
    ResolvedElement r = resolveExpression(path, v);
    if (r.err) return handlerError(r.err);
    if (!r.elementType || !ast::IsA<ast::TypePointer>(*r.elementType)) {
      return handlerError(NewInternalError(ErrUnknownTypeKind, ast::Ref<ast::Node>(r.elementType)));
    }
    PruneResult p = checkExpressionForNilDereferenceProblem(e, path, item, node, r.element);
    if (p.err) return handlerError(p.err);
    if (p.prunePath) return Pruned();
    return CoverAndHandUp(path, item, node, ast::MakeNode<ast::ExpressionUnary>(node->Operator, r.element),
                          NodeCoverageTrue);
  });
}

}  // namespace

HandlerResult handleExpressionUnaryEnsureNotNil(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                const ast::Ref<ast::ExpressionUnary>& node) {
  return WithOperand(item, node, [&](const ast::Ref<ast::Expression>& v) {
    ResolvedElement r = resolveExpression(path, v);
    if (r.err) return handlerError(r.err);
    if (auto variable = ast::As<ast::Variable>(r.element)) {
      auto mock = path.parameters.GetMock(path.scope, variable);
      if (mock.err) return handlerError(mock.err);
      // A mocked value is never nil.
      if (mock.mock) {
        return CoverAndHandUp(path, item, node, v, NodeCoverage(NodeCoverageTrue | NodeCoverageErrorNilDereference));
      }
    }
    auto [nilable, nerr] = ast::IsNilable(path.scope, r.elementType);
    if (nerr) return handlerError(nerr);
    if (!nilable) return InternalErrorOf(ErrUnsupportedType, node);
    PruneResult p = checkExpressionForNilDereferenceProblem(e, path, item, node, r.element);
    if (p.err) return handlerError(p.err);
    if (p.prunePath) return Pruned();
    return CoverAndHandUp(path, item, node, v, NodeCoverageTrue);
  });
}

HandlerResult handleExpressionUnaryNeverNil(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                            const ast::Ref<ast::ExpressionUnary>& node) {
  return WithOperand(item, node, [&](const ast::Ref<ast::Expression>& v) {
    PruneResult p = ensureExpressionIsNotNil(e, path, v);
    if (p.err) return handlerError(p.err);
    if (p.prunePath) return Pruned();
    return CoverAndHandUp(path, item, node, v, NodeCoverageTrue);
  });
}

HandlerResult handleExpressionUnaryDereference(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                               const ast::Ref<ast::ExpressionUnary>& node) {
  return PointerOperand(e, path, item, node);
}

HandlerResult handleExpressionUnaryAddressOf(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                             const ast::Ref<ast::ExpressionUnary>& node) {
  return PointerOperand(e, path, item, node);
}

HandlerResult handleExpressionUnaryReference(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                             const ast::Ref<ast::ExpressionUnary>& node) {
  return WithOperand(item, node, [&](const ast::Ref<ast::Expression>& v) {
    ResolvedElement r = resolveExpression(path, v);
    if (r.err) return handlerError(r.err);
    // The memory model keeps no objects of pointer type, so "&p" of a pointer p has
    // nothing to refer to.
    if (r.elementType && ast::IsA<ast::TypePointer>(*r.elementType)) return InternalErrorOf(ErrUnsupportedType, node);
    auto reference = path.MemoryCreate(r.elementType, r.element);
    return CoverAndHandUp(path, item, node, reference, NodeCoverageTrue);
  });
}

}  // namespace kelvatrix::symbolicexecution
