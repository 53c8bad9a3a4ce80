#pragma once
// Temporary variables that the translators and the engine introduce into a scope:
// "_kelvatrixT" and the smallest number whose name the scope does not hold. Choosing
// the name and entering the variable happen under one process-wide lock, so two tasks
// never pick the same free name in a scope they share through clones.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// A temporary's identifier and the declaration the caller places into the tree.
struct Temporary {
  Ref<Identifier> identifier;
  Ref<StatementDeclaration> declaration;
  Error err;
};

/// A temporary holding `value`, of the value's type; an error of that type's query
/// declares nothing.
Temporary TemporaryVariable(Scope& scope, const Ref<Expression>& value);
/// A temporary of type `typ` without a value.
Temporary TemporaryVariableForType(Scope& scope, const Ref<Type>& typ);
/// A temporary of type `typ` holding `value`; the value's own type is not compared.
Temporary TemporaryVariableUnsafeWithTypeAndValue(Scope& scope, const Ref<Type>& typ, const Ref<Expression>& value);
/// A temporary without type holding `value`.
Temporary TemporaryVariableWithoutType(Scope& scope, const Ref<Expression>& value);

}  // namespace kelvatrix::model::ast
