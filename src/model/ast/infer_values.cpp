// Type inference of variables, composite literals, appends and array allocations:
// constants without a width take the width their context expects.

#include "model/ast/expression_type.h"
#include "model/ast/nodes.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// The callback's answer for an expected and a met type; no callback changes nothing.
InferredType Reconcile(const InferZeroSizeTypeFn& fn, Scope& scope, Node& n, const Ref<Type>& expected,
                       const Ref<Type>& met) {
  if (!fn) return {};
  return fn(scope, n, expected, met);
}

// The value's type reconciled with the expected one; a type both agree on re-types the
// literals of the value.
Error InferLiterals(const InferZeroSizeTypeFn& fn, Scope& scope, Node& n, const Ref<Type>& expected,
                    const Ref<Expression>& value) {
  // A value whose type can't be determined ends the inference with that error before the callback
  // is asked.
  auto [met, err] = ExpressionTypeOf(scope, value);
  if (err) return err;
  auto [zero, zerr] = Reconcile(fn, scope, n, expected, met);
  if (zerr) return zerr;
  if (zero) return SetLiteralTypes(scope, value, zero);
  return nullptr;
}

}  // namespace

// Settles the variable's type and the types of the literals in its default value. A call is
// treated apart: its type is read from the callee's declared returns, and no literals are
// re-typed.
Error Variable::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  if (!DefaultValue) return nullptr;
  if (auto call = As<ast::Call>(DefaultValue)) {
    // A declared type wins over the callee's, so the function isn't even looked up.
    if (Type) return nullptr;
    CalleeLookup callee = scope.GetFunctionWithEffectiveReceiver(call->Function);
    if (callee.err) return callee.err;
    if (!callee.function) return NewInternalError(ErrUnknownFunction, call->Function);
    const auto& returns = callee.function->Returns;
    // One variable takes exactly one result. A callee with no returns, with two, or with a null
    // entry is an error, which also guards the access to the first entry below.
    if (!returns || returns->size() != 1 || !(*returns)[0]) {
      return NewInternalError(ErrNamesAndValuesHaveDifferentLength, Ref<Variable>::FromNode(this));
    }
    Type = (*returns)[0]->Type;
    return nullptr;
  }
  auto [valueType, err] = ExpressionTypeOf(scope, DefaultValue);
  if (err) return err;
  // Without a declared type the value's own type is taken, so the callback then gets the same type
  // as expected and as met.
  if (!Type) Type = valueType;
  auto [zero, zerr] = Reconcile(inferZeroSizeType, scope, *this, Type, valueType);
  if (zerr) return zerr;
  // Only a primitive type is replaced by the reconciled one. Another declared type stays on the
  // variable, while the value below still receives the reconciled type.
  if (zero && IsA<TypePrimitive>(*Type)) Type = zero;
  return SetValueTypes(scope, Type, DefaultValue, valueType, zero);
}

Error LiteralComposite::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  // The type is resolved into a local, so an alias of an array, map or struct is handled like the
  // type behind it and the literal keeps Type as written.
  auto [r, err] = resolve(scope, Type, kAliasesAndVariadic);
  if (err) return err;
  if (!Values) return nullptr;
  if (auto a = As<TypeArray>(r)) {
    for (const auto& v : *Values) {
      auto [met, verr] = ExpressionTypeOf(scope, v);
      if (verr) return verr;
      auto [zero, zerr] = Reconcile(inferZeroSizeType, scope, *this, a->Type, met);
      if (zerr) return zerr;
      // Unlike map entries and struct fields, array elements are passed on even when the callback
      // gave no type, together with the element type and the type met.
      if (Error serr = SetValueTypes(scope, a->Type, v, met, zero)) return serr;
    }
    return nullptr;
  }
  if (auto m = As<TypeMap>(r)) {
    for (const auto& v : *Values) {
      auto kv = As<ExpressionKeyValue>(v);
      if (!kv) return NewInternalError(ErrNotAKeyValueExpression, Ref<LiteralComposite>::FromNode(this));
      // Key and value are reconciled separately, each with its own expected type from the map.
      if (Error e = InferLiterals(inferZeroSizeType, scope, *this, m->KeyType, kv->Key)) return e;
      if (Error e = InferLiterals(inferZeroSizeType, scope, *this, m->ValueType, kv->Value)) return e;
    }
    return nullptr;
  }
  if (auto s = As<TypeStruct>(r); s && !s->Modifier.Has(ModifierInterface)) {
    auto fields = s->Fields(scope);
    for (std::size_t i = 0; i < Values->size(); ++i) {
      const auto& v = (*Values)[i];
      Ref<Variable> field;
      // A value that names its field is matched by that name, any other by its position: the value
      // at index 1 belongs to the second field. Positions past the last field find none.
      if (auto fv = As<ExpressionFieldValue>(v)) {
        field = s->Field(scope, fv->Field);
      } else if (fields && i < fields->size()) {
        field = (*fields)[i];
      }
      // A value without a field has no expected type; verification reports it.
      if (!field) {
        // The type is still worked out, only so that an error inside the value is returned; the
        // type itself is dropped.
        if (auto [met, verr] = ExpressionTypeOf(scope, v); verr) return verr;
        continue;
      }
      if (Error e = InferLiterals(inferZeroSizeType, scope, *this, field->Type, v)) return e;
    }
  }
  return nullptr;
}

Error Append::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [r, err] = ResolveExpressionType(scope, Collection);
  if (err) return err;
  auto a = As<TypeArray>(r);
  // Only an array with Size 0 can grow. This is checked before the elements, so a wrong collection
  // is an error even when nothing is appended.
  if (!a || a->Size != 0) return NewInternalError(ErrUnsupportedAppendCollection, Ref<Append>::FromNode(this));
  if (!Elements) return nullptr;
  for (const auto& e : *Elements) {
    if (Error ierr = InferLiterals(inferZeroSizeType, scope, *this, a->Type, e)) return ierr;
  }
  return nullptr;
}

// The length takes the index type of the allocated array, so a constant length without a width
// gets the width that positions in the array have.
Error Make::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto a = As<TypeArray>(Type);
  if (!a) return NewInternalError(ErrUnsupportedAllocation, Type);
  return InferLiterals(inferZeroSizeType, scope, *this, a->IndexType, Length);
}

}  // namespace kelvatrix::model::ast
