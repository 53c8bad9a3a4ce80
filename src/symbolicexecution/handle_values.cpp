// Handlers of the leaves and simple wrappers of expressions: composite literals,
// identifiers, casts and conversions.

#include "model/ast/member_cache.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/array_casts.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handlers.h"
#include "symbolicexecution/object_aliases.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

HandlerResult Value(Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                    const ast::Ref<ast::Expression>& value) {
  path.Cover(node, NodeCoverageTrue);
  return handlerValue(item, value);
}

HandlerResult InternalError(const Error& named, const ast::Ref<ast::Node>& data) {
  return handlerError(NewInternalError(named, data));
}

// The only operand of a wrapper, once evaluated.
ast::Ref<ast::Expression> Operand(const PathItemRef& item) {
  return item->Results && !item->Results->empty() ? item->Results->front() : nullptr;
}

// The value of a composite literal written without values.
std::pair<ast::Ref<ast::Expression>, Error> EmptyCompositeValue(Path& path, const ast::Ref<ast::LiteralComposite>& node,
                                                                const ast::Ref<ast::Type>& type) {
  auto empty = [&] { return ast::Ref<ast::Expression>(ast::MakeNode<ast::LiteralComposite>(type, std::nullopt)); };
  if (!type) return {nullptr, NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>(node))};
  if (auto a = ast::As<ast::TypeArray>(type)) {
    if (a->Size == 0) return {empty(), nullptr};
    return {nullptr, NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>(node))};
  }
  if (ast::As<ast::TypeMap>(type)) return {empty(), nullptr};
  if (auto s = ast::As<ast::TypeStruct>(type)) {
    if (s->IsInterface()) return {nullptr, NewInternalError(ErrUnexpectedInterface, ast::Ref<ast::Node>(node))};
    return ast::ZeroValue(path.scope, type);
  }
  if (auto g = ast::As<ast::TypeGenericInstance>(type)) {
    auto [generic, gerr] = ast::resolve(path.scope, g->Type, ast::resolveOptionNone);
    if (gerr) return {nullptr, NewInternalError(gerr, ast::Ref<ast::Node>(g->Type))};
    auto s = ast::As<ast::TypeStruct>(generic);
    if (!s) return {nullptr, NewInternalError(ErrNotATypeStruct, ast::Ref<ast::Node>(g))};
    if (s->IsInterface()) return {nullptr, NewInternalError(ErrUnexpectedInterface, ast::Ref<ast::Node>(s))};
    return ast::ZeroValue(path.scope, type);
  }
  return {nullptr, NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>(node))};
}

// Phase 1 of a cast or conversion: the same wrapper around the operand's value.
template <class T>
HandlerResult WrapOperand(Path& path, const PathItemRef& item, const ast::Ref<T>& node) {
  auto x = Operand(item);
  if (!x) return InternalError(ErrMalformedData, node);
  // The value outlives the call: a type parameter in the target type must not reach
  // the caller.
  auto [type, err] = typeWithBoundTypeParameters(path, node->Type);
  if (err) return handlerError(err);
  return Value(path, item, node, ast::MakeNode<T>(x, type));
}

}  // namespace

HandlerResult handleLiteralComposite(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                     const ast::Ref<ast::LiteralComposite>& node) {
  std::size_t values = node->Values ? node->Values->size() : 0;
  switch (item->Phase) {
    case 0:
      item->Phase = values > 0 ? 1 : 2;
      item->Index = 0;
      return {flowKindNext, item, nullptr};
    case 1: {
      auto i = static_cast<std::size_t>(item->Index);
      if (++item->Index >= static_cast<int64_t>(values)) {
        item->Phase = 2;
        item->Index = 0;
      }
      return handlerEvaluate((*node->Values)[i], item);
    }
    case 2: {
      // A class defined in place (a lambda's) is known only around its literal; the
      // value outlives it, and a later call or solver answer names the class.
      if (auto s = ast::As<ast::TypeStruct>(node->Type); s && ast::IsReservedIdentifier(s->Name) && !s->IsInterface()) {
        path.scope.AddGlobalIfNotExists(s->Name, s);
      }
      auto [type, terr] = ast::resolveNested(path.scope, node->Type, ast::kAliasesAndVariadic);
      if (terr) return handlerError(terr);
      if (values > 0) {
        std::size_t got = item->Results ? item->Results->size() : 0;
        if (got < values) return InternalError(ErrMalformedData, node);
        return Value(path, item, node, ast::MakeNode<ast::LiteralComposite>(type, item->Results));
      }
      auto [value, verr] = EmptyCompositeValue(path, node, type);
      if (verr) return handlerError(verr);
      return Value(path, item, node, value);
    }
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult handleIdentifier(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                               const ast::Ref<ast::Identifier>& node) {
  auto found = path.Get(node->Name);
  if (found.err) return handlerError(found.err);
  auto v = ast::As<ast::Variable>(found.value);
  if (Error err = checkObjectRead(path, v)) return handlerError(withLocationOf(path, node, err));
  if (!v || !v->Modifier.IsStatic() || path.Defined(node->Name)) return Value(path, item, node, found.value);
  // A value no test could know would be asserted as the one the solver picks.
  if (v->DefaultValue && ast::IsA<ast::Unsupported>(*v->DefaultValue)) {
    path.Cover(node, coverage::NodeCoverageTrue);
    e.markPathAsReadingUnknownGlobal(path, node->Name);
    return {flowKindExit, nullptr, nullptr};
  }

  // The first read of a static variable on this path makes it an input of the test;
  // only constants and initializers know its value.
  ast::Ref<ast::Expression> initial;
  const ast::Ref<ast::Expression>& d = v->DefaultValue;
  bool constantDefault = d && (ast::IsA<ast::Literal>(*d) || ast::IsA<ast::Nil>(*d) || ast::IsA<VariableReference>(*d));
  if (constantDefault && (v->Modifier.IsFinal() || path.InInitializer())) initial = d;
  auto version = path.SetVariable(node->Name);
  if (Error err = addAssignmentToVariable(path, version, initial)) return handlerError(err);
  path.parameters.AddGlobal(node->Name, v->Type);
  return Value(path, item, node, version);
}

HandlerResult handleExpressionCast(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                   const ast::Ref<ast::ExpressionCast>& node) {
  switch (item->Phase) {
    case 0: {
      auto [from, to, err] = node->VerifyCast(path.scope);
      if (err) return handlerError(NewInternalError(err, ast::Ref<ast::Node>(node)));
      auto [other, oerr] = IsArrayOfOtherElements(path.scope, from, to);
      if (oerr) return handlerError(oerr);
      if (other) {
        auto problem = std::make_shared<Problem>();
        problem->Err = ErrUnsupportedArrayCast;
        problem->Severity = ProblemSeverityUnsupported;
        return handlerError(withLocationOf(path, node, problem));
      }
      item->Phase = 1;
      return handlerEvaluate(node->X, item);
    }
    case 1: {
      // A reference cast keeps the object: a variable it is stored in refers to the
      // same memory, so writes through either name are seen by both.
      if (auto reference = ast::As<VariableReference>(Operand(item))) {
        auto [type, err] = typeWithBoundTypeParameters(path, node->Type);
        if (err) return handlerError(err);
        auto [resolved, rerr] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
        if (rerr) return handlerError(rerr);
        auto [isInterface, ierr] = ast::IsInterface(path.scope, resolved);
        if (ierr) return handlerError(ierr);
        if (resolved && (isInterface || ast::IsA<ast::TypePointer>(*resolved))) {
          return Value(path, item, node,
                       ast::MakeNode<VariableReference>(reference->Name, type, reference->Reference,
                                                        reference->ScopeLevelIndex));
        }
      }
      return WrapOperand(path, item, node);
    }
    default:
      return handlerUnknownPhase(node);
  }
}

HandlerResult handleExpressionConvert(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                      const ast::Ref<ast::ExpressionConvert>& node) {
  switch (item->Phase) {
    case 0:
      item->Phase = 1;
      return handlerEvaluate(node->X, item);
    case 1:
      return WrapOperand(path, item, node);
    default:
      return handlerUnknownPhase(node);
  }
}

}  // namespace kelvatrix::symbolicexecution
