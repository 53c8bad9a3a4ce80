// The unary operators that touch memory or state facts about nil: dereference,
// reference, address-of and the nil guards the translators insert.

#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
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

Error InjectedFieldOfAnotherObject(const std::string& field) {
  auto p = std::make_shared<Problem>();
  p->Message = "an injected dependency (" + field +
               ") of another object than the one under test is null on this path, which gets no test";
  p->Severity = ProblemSeverityUnsupported;
  return p;
}

struct FieldMockResult {
  ast::Ref<ast::Variable> mock;
  Error err;
};

// A field of the analysed function's receiver, of interface type, that the translator
// assumes set (a dependency that a framework injects before any method runs) holds
// the object the test gives it: a mock, one per field and path, whose calls the test
// stubs with the results the path assumed. The receiver is the object, not the name
// `this`: a method the analysed one calls on its own receiver reads the same mock, one
// called on another object of the class reads that object's field.
FieldMockResult ReceiverFieldMock(Path& path, const ast::Ref<ast::Expression>& value) {
  auto select = ast::As<ast::ExpressionSelect>(value);
  const auto& receiver = path.parameters.Receiver;
  if (!select || !receiver || select->Selector.starts_with("@")) return {};
  ResolvedElement object = resolveExpression(path, select->Element);
  if (object.err) return {nullptr, object.err};
  auto variable = ast::As<ast::Variable>(object.element);
  if (!variable || nameOfSSAVariableName(variable->Name) != nameOfSSAVariableName(receiver->Name)) return {};
  if (auto known = path.parameters.ReceiverFieldMock(select->Selector)) return {known, nullptr};
  auto [type, terr] = ast::ResolveExpressionType(path.scope, value);
  if (terr) return {nullptr, terr};
  auto [isInterface, ierr] = ast::IsInterface(path.scope, type);
  if (ierr) return {nullptr, ierr};
  if (!isInterface) return {};
  auto mock = ast::MakeNode<ast::Variable>();
  mock->Name = path.AddTemporaryVariableName("mock");
  mock->Type = type;
  // On the bottom level, which every call keeps, the one that made it too.
  path.scope.SetInLevel(0, mock->Name, mock);
  if (Error err = path.parameters.AddReceiverFieldMock(path.scope, select->Selector, mock)) return {nullptr, err};
  return {mock, nullptr};
}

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
    FieldMockResult injected = ReceiverFieldMock(path, v);
    if (injected.err) return handlerError(injected.err);
    if (injected.mock) return CoverAndHandUp(path, item, node, injected.mock, NodeCoverageTrue);
    PruneResult p = ensureExpressionIsNotNil(e, path, v);
    if (p.err) return handlerError(p.err);
    if (p.prunePath) {
      // A dependency of another object than the one under test (a parameter of the
      // class) is nothing the framework set: null there, the path would end unseen.
      if (auto select = ast::As<ast::ExpressionSelect>(v); select && !select->Selector.starts_with("@")) {
        return handlerError(InjectedFieldOfAnotherObject(select->Selector));
      }
      return Pruned();
    }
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
