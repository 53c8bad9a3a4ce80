// Branches, switches, returns and the analysis statements: verification, and the
// completion of returns by type inference.

#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

// An absent list and an empty one both count as 0, so code that must tell them apart has to test
// the list itself, as ClauseCase::Verify does.
std::size_t SizeOf(const auto& list) { return list ? list->size() : 0; }

// An error from typing the condition is returned as it is, ahead of the check for a boolean. With
// `allowUnsupported` a condition of an unsupported type passes too: an if accepts it, while an
// assume or assert rejects it.
Error VerifyBooleanCondition(Scope& scope, Node& n, const Ref<Expression>& condition, bool allowUnsupported) {
  if (!condition) return Fail(ErrMissingCondition, n);
  auto [t, err] = ExpressionTypeOf(scope, condition);
  if (err) return err;
  if (detail::IsPrimitiveOfKind(t, "bool")) return nullptr;
  if (allowUnsupported && t && IsA<TypeUnsupported>(*t)) return nullptr;
  return Fail(ErrNotABooleanType, n);
}

// A lone call is kept apart because it can stand for several results, so its count of one says
// nothing about a mismatch.
Ref<Call> SingleCall(const List<Ref<Expression>>& values) {
  if (SizeOf(values) != 1) return nullptr;
  return As<Call>((*values)[0]);
}

// Needs `f.Returns` to be present and `i` to be below its size; both callers loop up to the size
// of that same list.
Ref<Type> ResultType(const Function& f, std::size_t i) {
  const auto& r = (*f.Returns)[i];
  return r ? r->Type : nullptr;
}

}  // namespace

Error StatementIf::Verify(Scope& scope) {
  if (!Condition) return Fail(ErrMissingCondition, *this);
  if (!Body) return Fail(ErrMissingBody, *this);
  return VerifyBooleanCondition(scope, *this, Condition, true);
}

Error StatementAssume::Verify(Scope& scope) { return VerifyBooleanCondition(scope, *this, Condition, false); }
Error StatementAssert::Verify(Scope& scope) { return VerifyBooleanCondition(scope, *this, Condition, false); }

// Runs in two passes, so a second default clause is reported before any condition is typed. With
// clauses holding 0, 2 and 0 expressions, `defaults` reaches 2 at the third and verification fails
// there.
Error StatementSwitch::Verify(Scope& scope) {
  if (!Cases) return nullptr;
  int defaults = 0;
  for (const auto& c : *Cases) {
    if (c && SizeOf(c->List) == 0 && ++defaults > 1) return Fail(ErrOnlyOneDefaultClauseAllowed, *this);
  }
  for (const auto& c : *Cases) {
    if (!c || !c->List) continue;
    for (const auto& condition : *c->List) {
      auto [t, err] = ExpressionTypeOf(scope, condition);
      if (err) return err;
      // Case expressions are conditions in their own right and must have the boolean type, rather
      // than being values matched against an operand.
      if (CompareNodes(t.raw(), TypeBoolean.raw()) != 0) return NewInternalError(ErrNotABooleanValue, t);
    }
  }
  return nullptr;
}

// A default clause is written with no list at all; a list that is present but empty is an error
// here, although the switch counts both as defaults.
Error ClauseCase::Verify(Scope&) {
  if (List && List->empty()) return Fail(ErrDefaultClauseMustHaveNilExpressions, *this);
  // A clause without statements has no body at all.
  if (Body && SizeOf(Body->List) == 0) return Fail(ErrEmptyButNotNil, *this);
  return nullptr;
}

// The order matters: a bare return is filled in first, so that the count check then sees the named
// results.
Error StatementReturn::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [function, err] = scope.Function();
  if (err) return err;
  std::size_t results = SizeOf(function->Returns);
  if (SizeOf(Returns) == 0 && results > 0) {
    // A bare return returns the named results.
    List<Ref<Expression>> named;
    // Built aside, so a function with an unnamed result leaves the statement unchanged when the
    // error is returned.
    named.emplace();
    for (const auto& r : *function->Returns) {
      if (!r || r->Name.empty()) return NewInternalError(ErrMixedReturnArguments, function);
      named->push_back(MakeNode<Identifier>(r->Name));
    }
    Returns = std::move(named);
  }
  // `return f()` in a function of two results must not fail the count below; Verify checks such a
  // call against the results.
  if (SingleCall(Returns)) return nullptr;
  if (SizeOf(Returns) != results) return Fail(ErrIncorrectAmountOfReturnArguments, *this);
  for (std::size_t i = 0; i < results; ++i) {
    const auto& value = (*Returns)[i];
    auto [tv, errValue] = ExpressionTypeOf(scope, value);
    if (errValue) return errValue;
    auto inferred = inferZeroSizeType(scope, *this, ResultType(*function, i), tv);
    if (inferred.err) return inferred.err;
    // No inferred type means that this value's literals need no change.
    if (!inferred.type) continue;
    if (Error e = SetLiteralTypes(scope, value, inferred.type)) return e;
  }
  return nullptr;
}

// Does not fill in a bare return: in a function of two results it fails with 0 against 2 unless
// InferType has run before.
Error StatementReturn::Verify(Scope& scope) {
  auto [function, err] = scope.Function();
  if (err) return err;
  if (auto call = SingleCall(Returns)) return VerifyReturnWithCall(scope, Self(*this), function, call);
  std::size_t results = SizeOf(function->Returns);
  auto pair = detail::PairOf(function, Self(*this));
  if (SizeOf(Returns) != results) return NewInternalError(ErrIncorrectAmountOfReturnArguments, pair);
  for (std::size_t i = 0; i < results; ++i) {
    auto [tv, errValue] = ExpressionTypeOf(scope, (*Returns)[i]);
    if (errValue) return errValue;
    auto c = VerifyCompatibilityOfUnresolvedTypes(scope, ResultType(*function, i), tv);
    if (c.err) return NewInternalError(c.err, pair);
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast
