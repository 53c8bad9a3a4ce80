// Blocks, parallel assignments and declarations: verification, the completion of
// declared types by inference, and the block's containment query.

#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

// An absent list counts as length 0, so null and empty lists take the same path. A count above 0
// also proves that the list can be dereferenced.
std::size_t SizeOf(const auto& list) { return list ? list->size() : 0; }

// The single call whose results a statement's values are, if that is the form.
Ref<Call> SingleCall(const List<Ref<Expression>>& values) {
  // `a, b = f()` has one value and yields the call, while `a, b = f(), 1` has two and yields null,
  // so its values are matched to the targets pair by pair.
  if (SizeOf(values) != 1) return nullptr;
  return As<Call>((*values)[0]);
}

// With no error the function is set, so callers test `err` alone and then dereference `function`.
struct Callee {
  Ref<Function> function;
  Error err;
};

// The function a call calls; none is `ErrUnknownFunction` with the callee as data.
Callee FindCallee(Scope& scope, const Call& call) {
  auto lookup = scope.GetFunctionWithEffectiveReceiver(call.Function);
  if (lookup.err) return {nullptr, lookup.err};
  if (!lookup.function) return {nullptr, NewInternalError(ErrUnknownFunction, call.Function)};
  return {lookup.function, nullptr};
}

// The index is not checked and `Returns` is dereferenced, so a caller must first have matched the
// result count against its own list. A null result entry gives a null type.
Ref<Type> ResultType(const Function& f, std::size_t i) {
  const auto& r = (*f.Returns)[i];
  return r ? r->Type : nullptr;
}

// A target must be a name, an index or a select; a null entry, a literal or a call is refused.
bool IsAssignee(const Ref<Expression>& e) {
  return e && (IsA<Identifier>(*e) || IsA<ExpressionIndex>(*e) || IsA<ExpressionSelect>(*e));
}

}  // namespace

// Stops at the first error. With three statements, a return at index 2 passes because 2 + 1 equals
// 3, while one at index 1 fails. A closing return is accepted by its position alone and does not
// go through the unused-expression check.
Error StatementBlock::Verify(Scope& scope) {
  std::size_t n = SizeOf(List);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& s = (*List)[i];
    if (s && IsA<StatementReturn>(*s)) {
      if (i + 1 == n) return nullptr;
      return Fail(ErrStatementReturnMustBeLastStatement, *this);
    }
    if (Error err = VerifyStatementIsNoUnusedExpression(scope, s)) return err;
  }
  return nullptr;
}

bool StatementBlock::ContainsNode(const Ref<Node>& node) {
  bool found = false;
  // Identity, not structure: the graph builder asks where one statement object sits.
  Walk(nullptr, false, [&](Scope*, Node& n) -> WalkAnswer {
    // The result leaves through `found`, since the answer only steers the walk; any visit after
    // the match is turned away here. A null `node` matches nothing, because a visited node has an
    // address.
    if (found) return {false, nullptr};
    if (&n == node.raw()) {
      found = true;
      return {false, nullptr};
    }
    return {true, nullptr};
  });
  return found;
}

// Writes inferred types into the literals on the right. A single call has no literal value to
// complete here, and an empty right side is left for `Verify` to report. Past the length check
// both lists are non-empty, which the loop relies on when it dereferences `X`.
Error StatementAssignmentMultiple::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  if (SingleCall(Y) || SizeOf(Y) == 0) return nullptr;
  if (SizeOf(X) != SizeOf(Y)) return Fail(ErrNamesAndValuesHaveDifferentLength, *this);
  for (std::size_t i = 0; i < X->size(); ++i) {
    auto [tx, errX] = ExpressionTypeOf(scope, (*X)[i]);
    if (errX) return errX;
    auto [ty, errY] = ExpressionTypeOf(scope, (*Y)[i]);
    if (errY) return errY;
    auto inferred = inferZeroSizeType(scope, *this, tx, ty);
    if (inferred.err) return inferred.err;
    // No inferred type means this pair needs no completion, so the value stays untouched.
    if (!inferred.type) continue;
    if (Error err = SetLiteralTypes(scope, (*Y)[i], inferred.type)) return err;
  }
  return nullptr;
}

// Checks shape first, then targets, then types, because the later steps dereference and index both
// lists.
Error StatementAssignmentMultiple::Verify(Scope& scope) {
  if (SizeOf(X) == 0 || SizeOf(Y) == 0) return Fail(ErrMissingExpression, *this);
  for (const auto& x : *X) {
    if (!IsAssignee(x)) return Fail(ErrUnsupportedAccess, *this);
  }
  if (auto call = SingleCall(Y)) {
    auto callee = FindCallee(scope, *call);
    if (callee.err) return callee.err;
    // This must come before the loop, as `ResultType` indexes the results unchecked. For `a, b =
    // f()` the function has to return exactly two, and each type must compare equal; no
    // compatibility rule is applied on this path.
    if (SizeOf(callee.function->Returns) != X->size()) return Fail(ErrIncorrectAmountOfReturnArguments, *this);
    for (std::size_t i = 0; i < X->size(); ++i) {
      auto [tx, err] = ExpressionTypeOf(scope, (*X)[i]);
      if (err) return err;
      if (CompareNodes(tx.raw(), ResultType(*callee.function, i).raw()) != 0) return Fail(ErrNotTheSameType, *this);
    }
  } else {
    if (X->size() != Y->size()) return Fail(ErrNamesAndValuesHaveDifferentLength, *this);
    for (std::size_t i = 0; i < X->size(); ++i) {
      if (Error err = VerifyAssignment(scope, Self(*this), (*X)[i], (*Y)[i])) return err;
    }
  }
  // One value is written as the assignment expression.
  if (X->size() == 1) return Fail(ErrSingleAssignmentShouldBeAssignmentExpression, *this);
  return nullptr;
}

namespace {
// The declaration's type list as long as its name list, absent entries added.
void CompleteTypeList(StatementDeclaration& d) {
  std::size_t n = SizeOf(d.Name);
  if (n == 0) return;
  if (!d.Type) d.Type.emplace();
  // The list only grows. Three names with one type become that type and two null entries; a list
  // longer than the names is kept, and `Verify` then reports the size mismatch.
  if (d.Type->size() < n) d.Type->resize(n);
}
}  // namespace

// Completes the type list in place, from the called function's results or from the values one by
// one. A written type survives the call path, but on the value path a primitive one can be
// replaced by the inferred type.
Error StatementDeclaration::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  if (SizeOf(Value) == 0) return nullptr;
  if (auto call = SingleCall(Value)) {
    auto callee = FindCallee(scope, *call);
    if (callee.err) return callee.err;
    if (SizeOf(callee.function->Returns) != SizeOf(Name)) return Fail(ErrNamesAndValuesHaveDifferentLength, *this);
    CompleteTypeList(*this);
    for (std::size_t i = 0; i < Name->size(); ++i) {
      if (!(*Type)[i]) (*Type)[i] = ResultType(*callee.function, i);
    }
    return nullptr;
  }
  // The value count is above 0 here, so equality also proves that there are names, and the
  // completed type list has an entry for each index used below.
  if (SizeOf(Value) != SizeOf(Name)) return Fail(ErrNamesAndValuesHaveDifferentLength, *this);
  CompleteTypeList(*this);
  for (std::size_t i = 0; i < Value->size(); ++i) {
    const auto& value = (*Value)[i];
    // Nil says nothing about a type: a written entry stays as it is and a missing one stays null.
    if (value && IsA<Nil>(*value)) continue;
    auto [tv, err] = ExpressionTypeOf(scope, value);
    if (err) return err;
    // A reference into the list, so the assignments below change the declaration itself.
    auto& entry = (*Type)[i];
    if (!entry) entry = tv;
    auto inferred = inferZeroSizeType(scope, *this, entry, tv);
    if (inferred.err) return inferred.err;
    // Only a primitive entry is replaced as a whole; an entry of another form is kept and passed
    // with the inferred type to `SetValueTypes`.
    if (inferred.type && IsA<TypePrimitive>(*entry)) entry = inferred.type;
    if (Error e = SetValueTypes(scope, entry, value, tv, inferred.type)) return e;
  }
  return nullptr;
}

namespace {
// The first name's type against a generic call's own type: equal, equal in depth, or
// accepted by the declared generic instance.
Error VerifyGenericCallType(Scope& scope, StatementDeclaration& d, Call& call) {
  // Needs a non-empty type list, which `Verify` has checked. The comparisons go from strict to
  // loose, and types that are already equal return before anything is resolved.
  const auto& declared = (*d.Type)[0];
  auto [callType, err] = call.ExpressionType(scope);
  if (err) return err;
  if (CompareNodes(declared.raw(), callType.raw()) == 0) return nullptr;
  auto [rd, errD] = resolveNested(scope, declared, kNestedAsReferences);
  if (errD) return errD;
  auto [rc, errC] = resolveNested(scope, callType, kNestedAsReferences);
  if (errC) return errC;
  if (CompareNodes(rd.raw(), rc.raw()) == 0) return nullptr;
  auto [outer, errO] = resolve(scope, declared, kPointersAndVariadic);
  if (errO) return errO;
  // Only a generic instance can accept a type that differs from its own. It is asked about `rc`,
  // the call type after nested resolution.
  auto g = As<TypeGenericInstance>(outer);
  if (!g) return Fail(ErrNotTheSameType, d);
  auto [ok, errCompatible] = g->IsCompatibleType(scope, rc);
  if (errCompatible) return errCompatible;
  return ok ? nullptr : Fail(ErrNotTheSameType, d);
}
}  // namespace

// `InferType` has to run first when types are left out, or the declaration fails with a missing
// type. The size checks come before the loops because those index names, types and values
// together.
Error StatementDeclaration::Verify(Scope& scope) {
  if (SizeOf(Name) == 0) return Fail(ErrMissingName, *this);
  if (SizeOf(Type) == 0) return Fail(ErrMissingType, *this);
  if (SizeOf(Value) == 0) return Fail(ErrMissingValue, *this);
  if (Name->size() != Type->size()) return Fail(ErrNotTheSameSize, *this);
  for (const auto& name : *Name) {
    if (name.empty()) return Fail(ErrMissingName, *this);
    if (Error err = VerifyIdentifierName(name)) return Fail(err, *this);
  }
  for (const auto& t : *Type) {
    if (Error err = VerifyTypeIsConcrete(scope, t)) return err;
  }
  if (auto call = SingleCall(Value)) {
    auto callee = FindCallee(scope, *call);
    if (callee.err) return callee.err;
    if (SizeOf(callee.function->Returns) != Name->size()) return Fail(ErrIncorrectAmountOfReturnArguments, *this);
    std::size_t first = 0;
    if (call->TypeArguments) {
      if (Error err = VerifyGenericCallType(scope, *this, *call)) return err;
      // Result 0 was just checked against the call's own type, so the loop starts at 1 and
      // compares the remaining results with the function's declared ones.
      first = 1;
    }
    for (std::size_t i = first; i < Name->size(); ++i) {
      if (CompareNodes((*Type)[i].raw(), ResultType(*callee.function, i).raw()) != 0) {
        return Fail(ErrNotTheSameType, *this);
      }
    }
  } else {
    if (Value->size() != Name->size()) return Fail(ErrNamesAndValuesHaveDifferentLength, *this);
    for (const auto& t : *Type) {
      if (!t) continue;
      auto [zero, err] = HasZeroPrimitive(scope, t);
      if (err) return Fail(err, *this);
      // A primitive still of size zero is an error at this point, even if its value would match.
      if (zero) return Fail(ErrTypeHasPrimitiveWithSizeZero, *this);
    }
    for (std::size_t i = 0; i < Value->size(); ++i) {
      const auto& value = (*Value)[i];
      if (Error err = VerifyCallForExpression(scope, value)) return Fail(err, *this);
      auto [tv, err] = ExpressionTypeOf(scope, value);
      if (err) return err;
      auto c = VerifyCompatibilityOfUnresolvedTypes(scope, (*Type)[i], tv);
      if (c.err) return Fail(c.err, *this);
    }
  }
  return Modifier.Verify();
}

}  // namespace kelvatrix::model::ast
