#pragma once
// The rules that the node checks (`Verify`) share: what may be assigned to, when a
// call may stand as a value, when two types fit together, that internal variables
// never stand as operands, that an index has no side effects, how names may use "@",
// how a returned call is checked, which expressions may stand as statements and which
// types are concrete. Each returns no error when the rule holds.

#include <string_view>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// The assignee is something that can be stored into, the value may be used as a
/// value, and their types fit. Failures of the assignee test and of the type fit
/// carry `parent`.
Error VerifyAssignment(Scope& scope, const Ref<Node>& parent, const Ref<Expression>& assignee,
                       const Ref<Expression>& value);

/// A call used as a value must call a known function with exactly one result; other
/// expressions pass.
Error VerifyCallForExpression(Scope& scope, const Ref<Expression>& expression);

/// Two types, resolved, that fit together, with the common type first.
struct CompatibleTypes {
  Ref<Type> rx;
  Ref<Type> ry;
  Error err;
};
/// Whether types `x` and `y` (either may be absent: the type of nil) fit together:
/// equal after resolution, one unsupported, generic instances that accept each other,
/// or an absent one against a type that admits nil. `ErrNotTheSameType` and
/// `ErrTypeDoesNotSupportNilValues` come back as the plain values.
CompatibleTypes VerifyCompatibilityOfUnresolvedTypes(Scope& scope, const Ref<Type>& x, const Ref<Type>& y);

/// No direct operand of `expression` (nor a `Variable` expression itself) is an
/// internal variable; expression kinds the rule does not know are `ErrUnknownNode`.
Error VerifyExpressionIsNotVariable(const Ref<Node>& expression);

/// Nothing in `expression` can change state (no assignment, call or append), so an
/// index may be evaluated more than once.
Error VerifyExpressionCannotModifyElement(Scope& scope, const Ref<Expression>& expression);

/// A name's last "/"-separated element uses "@" only as a reserved "@@" prefix.
Error VerifyIdentifierName(std::string_view name);

/// A return of the single call `call` inside `function`: the callee is known, has as
/// many results as `function`, and its first result type is the one expected. An
/// unknown callee is a problem of severity error.
Error VerifyReturnWithCall(Scope& scope, const Ref<StatementReturn>& n, const Ref<Function>& function,
                           const Ref<Call>& call);

/// An expression standing as a statement must do something: an assignment, an
/// increment or decrement, "never_nil", an append, a call, a partial path or an
/// unsupported part. Statements that are no expressions pass.
Error VerifyStatementIsNoUnusedExpression(Scope& scope, const Ref<Statement>& statement);

/// The type holds no type parameter and no function declaration used as a type;
/// classes are not looked into. An absent type passes.
Error VerifyTypeIsConcrete(Scope& scope, const Ref<Type>& type);

}  // namespace kelvatrix::model::ast
