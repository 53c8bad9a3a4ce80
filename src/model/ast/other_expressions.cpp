// The entries of composite literals, conditional expressions, the type tests and the
// partial-path marker: verification, result types and the folding of instance tests
// that the static types already decide.

#include "model/ast/expression_folding.h"
#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

Error ExpressionFieldValue::Verify(Scope&) {
  if (Field.empty()) return Fail(ErrMissingKey, *this);
  if (!Value) return Fail(ErrMissingExpression, *this);
  return VerifyExpressionIsNotVariable(Self(*this));
}

TypeResult ExpressionFieldValue::ExpressionType(Scope& scope) { return ExpressionTypeOf(scope, Value); }

Error ExpressionKeyValue::Verify(Scope&) {
  if (!Key) return Fail(ErrMissingKey, *this);
  if (!Value) return Fail(ErrMissingValue, *this);
  return VerifyExpressionIsNotVariable(Self(*this));
}

TypeResult ExpressionKeyValue::ExpressionType(Scope& scope) { return ExpressionTypeOf(scope, Value); }

Error ExpressionConditional::Verify(Scope& scope) {
  if (!Condition || !Then || !Else) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  auto [condition, err] = ExpressionTypeOf(scope, Condition);
  if (err) return err;
  if (!detail::IsPrimitiveOfKind(condition, "bool")) return Fail(ErrNotABooleanType, *this);
  if (auto [t, errType] = ExpressionType(scope); errType) return errType;
  if (Error e = VerifyCallForExpression(scope, Then)) return Fail(e, *this);
  if (Error e = VerifyCallForExpression(scope, Else)) return Fail(e, *this);
  return nullptr;
}

TypeResult ExpressionConditional::ExpressionType(Scope& scope) {
  auto branchType = [&](const Ref<Expression>& e) -> TypeResult {
    auto [t, err] = ExpressionTypeOf(scope, e);
    if (err) return {nullptr, err};
    if (t && IsA<TypeUnsupported>(*t)) return {nullptr, NewInternalError(ErrEncounteredTypeUnsupportedNode, t)};
    return {t, nullptr};
  };
  auto [thenType, errThen] = branchType(Then);
  if (errThen) return {nullptr, errThen};
  auto [elseType, errElse] = branchType(Else);
  if (errElse) return {nullptr, errElse};
  if (thenType && elseType) {
    if (!detail::SameType(thenType, elseType)) return {nullptr, Fail(ErrNotTheSameType, *this)};
    return {thenType, nullptr};
  }
  // One branch is nil: the other one's type must admit it.
  Ref<Type> present = thenType ? thenType : elseType;
  auto [nilable, err] = IsNilable(scope, present);
  if (err) return {nullptr, err};
  if (!nilable) return {nullptr, Fail(ErrNotTheSameType, *this)};
  return {present, nullptr};
}

namespace {

// The checks that instance and type tests share.
template <class T>
Error VerifyTypeTest(Scope& scope, T& n) {
  if (!n.X) return Fail(ErrMissingExpression, n);
  if (Error err = VerifyExpressionIsNotVariable(n.X)) return err;
  if (Error err = VerifyCallForExpression(scope, n.X)) return err;
  if (Error err = VerifyTypeIsConcrete(scope, n.Type)) return err;
  if (!n.Type) return Fail(ErrMissingType, n);
  auto [nilable, err] = IsNilable(scope, n.Type);
  if (err) return err;
  // Only reference types can be tested.
  if (!nilable) return NewInternalError(ErrTypeDoesNotSupportNilValues, n.Type);
  return nullptr;
}

}  // namespace

Error ExpressionInstanceOf::Verify(Scope& scope) { return VerifyTypeTest(scope, *this); }
TypeResult ExpressionInstanceOf::ExpressionType(Scope&) { return {TypeBoolean, nullptr}; }
Error ExpressionInstanceOf::AddRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }
Error ExpressionInstanceOf::RemoveRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }

namespace {

// Whether a value is known not to be nil: the receiver and a new object. Any other
// value of the tested type may still be nil, which is no instance of anything.
bool KnownNotNil(const Ref<Expression>& x) {
  if (auto id = As<Identifier>(x)) return id->Name == "this";
  if (auto unary = As<ExpressionUnary>(x)) return unary->Operator == "&";
  return false;
}

}  // namespace

Evaluation ExpressionInstanceOf::Evaluate(Scope* scope) {
  if (!X) return {};
  // Only nil is known not to be an instance: any other value may be of a derived type.
  if (IsA<Nil>(*X)) return {NewConstantFalse(CompactFileRange), {}, nullptr};
  if (scope == nullptr || !KnownNotNil(X)) return {};
  auto [source, err] = ResolveExpressionType(*scope, X);
  if (err) return {nullptr, {}, err};
  auto [target, errTarget] = resolve(*scope, Type, kAliasesAndVariadic);
  if (errTarget) return {nullptr, {}, errTarget};
  if (detail::SameType(source, target)) return {NewConstantTrue(CompactFileRange), {}, nullptr};
  if (auto g = As<TypeGenericInstance>(source)) {
    auto [base, errBase] = resolve(*scope, g->Type, kAliasesPointersAndVariadic);
    if (errBase) return {nullptr, {}, errBase};
    if (detail::SameType(base, target)) return {NewConstantTrue(CompactFileRange), {}, nullptr};
  }
  auto [derived, errDerived] = InheritsOrImplements(*scope, source, target);
  if (errDerived) return {nullptr, {}, errDerived};
  if (derived) return {NewConstantTrue(CompactFileRange), {}, nullptr};
  return {};
}

Error ExpressionIsType::Verify(Scope& scope) { return VerifyTypeTest(scope, *this); }
TypeResult ExpressionIsType::ExpressionType(Scope&) { return {TypeBoolean, nullptr}; }
Error ExpressionIsType::AddRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }
Error ExpressionIsType::RemoveRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }
// Whether a value is of exactly a type is left to the run: it is never folded.
Evaluation ExpressionIsType::Evaluate(Scope*) { return {}; }

Error ExpressionPartialPath::Verify(Scope&) { return nullptr; }
TypeResult ExpressionPartialPath::ExpressionType(Scope&) { return {nullptr, nullptr}; }
Error ExpressionPartialPath::AddRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }
Error ExpressionPartialPath::RemoveRedundantType(Scope&, const Ref<ast::Type>&) { return nullptr; }

}  // namespace kelvatrix::model::ast
