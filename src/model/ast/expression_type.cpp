/*
 * Works out the type of an expression by letting its node answer, with a base method that fails
 * for nodes that have no type to give. ExpressionTypeOf is the entry: it checks for null and sends
 * binary expressions through the memo of the innermost walk, if there is one. The resolving
 * helpers call it first and pass its error on before they unwrap the type. A name is looked up in
 * the scope, so its answer depends on the current level, while literals hand back the type stored
 * in the node.
 */
#include "model/ast/expression_type.h"

#include "model/ast/expression_type_memo.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

TypeResult Node::ExpressionType(Scope& scope) {
  return {nullptr, NewInternalError(ErrUnknownNodeType, Ref<Node>::FromNode(this))};
}

TypeResult ExpressionTypeOf(Scope& scope, const Ref<Node>& expression) {
  if (!expression) return {nullptr, NewInternalError(ErrUnknownNodeType, expression)};
  if (auto* memo = ExpressionTypeMemo::Active(); memo && expression->KindOf() == NodeKind::ExpressionBinary) {
    return memo->TypeOf(scope, static_cast<ExpressionBinary&>(*expression));
  }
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

namespace kelvatrix::model::ast {

TypeResult Identifier::ExpressionType(Scope& scope) {
  Ref<Node> found = scope.Get(Name);
  if (!found) return {nullptr, NewInternalError(ErrUnknownIdentifier, Name)};
  // A class or an enumeration stands for itself by name, so that callers do not hold
  // (and change) the declaration.
  if (auto s = As<TypeStruct>(found)) return {MakeNode<TypeReference>(s->Name), nullptr};
  if (auto e = As<TypeEnum>(found)) return {MakeNode<TypeReference>(e->Name), nullptr};
  // Structs and enums have returned by now, so this serves the other declared types; an alias p/A
  // to p/Box comes back as a reference to p/A.
  if (auto t = As<ast::Type>(found)) return resolveNested(scope, t, kNestedAsReferences);
  if (auto v = As<Variable>(found)) return resolveNested(scope, v->Type, kNestedAsReferences);
  // The stored expression answers directly: a name bound to the literal true has type bool.
  if (found->IsFamily(Family::Expression)) return found->ExpressionType(scope);
  return {nullptr, NewInternalError(ErrUnknownNodeType, found)};
}

TypeResult Variable::ExpressionType(Scope& scope) {
  // Asked directly, a variadic variable gives its element type: one holding an array of int8
  // answers int8. Identifier resolves the same variable by another path and yields the array.
  if (auto v = As<TypeVariadicParameter>(Type)) {
    if (auto a = As<TypeArray>(v->Type)) return {a->Type, nullptr};
    return {v->Type, nullptr};
  }
  return {Type, nullptr};
}

// Nil succeeds with a null type, so a null error does not promise a type.
TypeResult Nil::ExpressionType(Scope& scope) { return {nullptr, nullptr}; }

TypeResult Literal::ExpressionType(Scope& scope) { return {Type, nullptr}; }

TypeResult LiteralComposite::ExpressionType(Scope& scope) { return {Type, nullptr}; }

TypeResult Append::ExpressionType(Scope& scope) { return ExpressionTypeOf(scope, Collection); }

TypeResult Unsupported::ExpressionType(Scope& scope) {
  auto t = MakeNode<TypeUnsupported>(std::string(TypeUnsupportedDefaultName));
  t->CompactFileRange = CompactFileRange;
  return {t, nullptr};
}

TypeResult New::ExpressionType(Scope& scope) { return {Type, nullptr}; }

TypeResult Make::ExpressionType(Scope& scope) { return {Type, nullptr}; }

TypeResult Mock::ExpressionType(Scope& scope) { return {Type, nullptr}; }

}  // namespace kelvatrix::model::ast
