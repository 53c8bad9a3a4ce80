#include "model/ast/expression_type.h"

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

TypeResult Node::ExpressionType(Scope& scope) {
  return {nullptr, NewInternalError(ErrUnknownNodeType, Ref<Node>::FromNode(this))};
}

TypeResult ExpressionTypeOf(Scope& scope, const Ref<Node>& expression) {
  if (!expression) return {nullptr, NewInternalError(ErrUnknownNodeType, expression)};
  return expression->ExpressionType(scope);
}

TypeResult ResolveExpressionType(Scope& scope, const Ref<Node>& expression) {
  auto [typ, err] = ExpressionTypeOf(scope, expression);
  if (err) return {nullptr, err};
  return resolve(scope, typ, resolveOptionUnwrapTypeAlias | resolveOptionUnwrapTypeVariadicParameter);
}

TypeResult ResolveReferencesAndPointersExpressionType(Scope& scope, const Ref<Node>& expression) {
  auto [typ, err] = ExpressionTypeOf(scope, expression);
  if (err) return {nullptr, err};
  return resolve(scope, typ, resolveOptionUnwrapTypePointer | resolveOptionUnwrapTypeVariadicParameter);
}

std::pair<Ref<TypePrimitive>, Error> ExpressionPrimitiveType(Scope& scope, const Ref<Node>& expression) {
  auto [typ, err] = ResolveExpressionType(scope, expression);
  if (err) return {nullptr, err};
  return {As<TypePrimitive>(typ), nullptr};
}

}  // namespace kelvatrix::model::ast
