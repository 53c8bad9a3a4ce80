#pragma once
// The type of an expression in a scope, and the resolved forms of it that the checks
// of the tree and the engine ask for. Each node type answers for itself through
// `Node::ExpressionType`; these helpers add the null check and the resolution steps.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// The expression's type; an absent expression is `ErrUnknownNodeType` rather than a
/// crash, since trees from outside may lack children.
TypeResult ExpressionTypeOf(Scope& scope, const Ref<Node>& expression);

/// The expression's type with aliases and variadic parameters unwrapped.
TypeResult ResolveExpressionType(Scope& scope, const Ref<Node>& expression);
/// The expression's type with pointers and variadic parameters unwrapped.
TypeResult ResolveReferencesAndPointersExpressionType(Scope& scope, const Ref<Node>& expression);
/// The expression's resolved type when it is a primitive; null without error otherwise.
std::pair<Ref<TypePrimitive>, Error> ExpressionPrimitiveType(Scope& scope, const Ref<Node>& expression);

}  // namespace kelvatrix::model::ast
