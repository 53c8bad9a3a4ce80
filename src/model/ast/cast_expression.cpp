// Casts and conversions: which casts are possible, how an unsized literal operand
// takes the target's width, and the folding of integral literal casts and of integer
// literals converted to strings.

#include "mathutil/integers.h"
#include "model/ast/constructor_assignments.h"
#include "model/ast/expression_folding.h"
#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

using CastTypes = std::tuple<Ref<Type>, Ref<Type>, Error>;

CastTypes Refused(ExpressionCast& n) { return {nullptr, nullptr, Fail(ErrUnsupportedTypeCast, n)}; }
CastTypes RefusedWith(ExpressionCast& n, const Ref<Type>& target) {
  return {nullptr, nullptr, NewInternalError(ErrUnsupportedTypeCast, detail::PairOf(Self(n), target))};
}

bool IsNumericPrimitive(const Ref<Type>& t) {
  auto p = As<TypePrimitive>(t);
  return p && p->IsNumeric();
}

CastTypes verifyCast(Scope& scope, ExpressionCast& n, const Ref<Type>& source, const Ref<Type>& target);

// An object of a class that is not final may be of a subclass that implements any
// interface (an Object read back from a collection's array), as a Java cast allows.
// Only the model library's code and the casts the translator adds to generic reads
// (which have no place in the source) take it: no ClassCastException is modelled, so
// a program's own cast of an unrelated object would run on as if it held.
bool isOfOpenClass(Scope& scope, const ExpressionCast& n, const Ref<Type>& source) {
  auto [function, ferr] = scope.Function();
  const bool library = !ferr && function && IsLibraryClassName(function->Name);
  if (!library && n.CompactFileRange.IsValid()) return false;
  auto p = As<TypePointer>(source);
  if (!p) return false;
  auto [pointee, err] = resolve(scope, p->Type, kAliasesAndVariadic);
  auto s = err ? nullptr : As<TypeStruct>(pointee);
  return s && !s->IsInterface() && !s->Modifier.IsFinal();
}

// What a cast into a pointer needs the pointer to point to.
CastTypes verifyCastIntoPointer(Scope& scope, ExpressionCast& n, const Ref<Type>& source,
                                const Ref<TypePointer>& target) {
  Ref<Type> pointee;
  if (!source) return Refused(n);
  if (auto p = As<TypePointer>(source)) {
    pointee = p->Type;
  } else if (auto s = As<TypeStruct>(source)) {
    if (!s->IsInterface()) return Refused(n);
    pointee = source;
  } else if (auto w = As<TypeWildcard>(source)) {
    pointee = w->DescendantOf;
    if (auto p = As<TypePointer>(pointee)) pointee = p->Type;
  } else {
    return Refused(n);
  }
  auto [from, err1] = resolve(scope, pointee, kAliasesAndVariadic);
  if (err1) return {nullptr, nullptr, err1};
  auto [into, err2] = resolve(scope, target->Type, kAliasesAndVariadic);
  if (err2) return {nullptr, nullptr, err2};
  auto [f, i, err] = verifyCast(scope, n, from, into);
  if (err) return {nullptr, nullptr, err};
  return {source, target, nullptr};
}

// A type parameter without a bound has none to check a cast against.
std::pair<Ref<Type>, Error> boundOf(Scope& scope, const TypeGenericParameter& p) {
  if (!p.Extends) return {nullptr, nullptr};
  return resolve(scope, p.Extends, kAliasesAndVariadic);
}

CastTypes verifyCast(Scope& scope, ExpressionCast& n, const Ref<Type>& source, const Ref<Type>& target) {
  CastTypes possible{source, target, nullptr};
  if (source && IsA<TypeUnsupported>(*source)) return possible;
  if (!target) return RefusedWith(n, target);
  // An erased type parameter casts as its bound does, to and from it.
  auto sourceParameter = As<TypeGenericParameter>(source);
  auto targetParameter = As<TypeGenericParameter>(target);
  if (sourceParameter && targetParameter && sourceParameter->Name == targetParameter->Name) return possible;
  for (const auto& parameter : {targetParameter, sourceParameter}) {
    if (!parameter) continue;
    auto [bound, err] = boundOf(scope, *parameter);
    if (err) return {nullptr, nullptr, err};
    if (!bound) return RefusedWith(n, target);
    auto [f, i, cerr] = parameter == targetParameter ? verifyCast(scope, n, source, bound) : verifyCast(scope, n, bound, target);
    if (cerr) return {nullptr, nullptr, cerr};
    return possible;
  }
  if (auto a = As<TypeArray>(target)) {
    auto s = As<TypeArray>(source);
    if (!s) return RefusedWith(n, target);
    // The elements cast as themselves: a type parameter's array (`(T[]) new Object[n]`)
    // names its parameter.
    auto [from, ferr] = resolve(scope, s->Type, kAliasesAndVariadic);
    if (ferr) return {nullptr, nullptr, ferr};
    auto [into, ierr] = resolve(scope, a->Type, kAliasesAndVariadic);
    if (ierr) return {nullptr, nullptr, ierr};
    auto [f, i, err] = verifyCast(scope, n, from, into);
    if (err) return {nullptr, nullptr, err};
    if (CompareNodes(s->IndexType.raw(), a->IndexType.raw()) != 0 || s->Size != a->Size) return RefusedWith(n, target);
    return possible;
  }
  if (IsA<TypeEnum>(*target) || IsA<TypeGenericInstance>(*target)) return possible;
  if (auto p = As<TypePointer>(target)) return verifyCastIntoPointer(scope, n, source, p);
  if (IsA<TypePrimitive>(*target)) {
    // Any numeric cast is possible, narrowing ones included.
    if (!IsNumericPrimitive(source) || !IsNumericPrimitive(target)) return Refused(n);
    return possible;
  }
  if (auto s = As<TypeStruct>(target)) {
    if (s->IsInterface() && CompareNodes(target.raw(), source.raw()) != 0 && !isOfOpenClass(scope, n, source)) {
      auto [implements, err] = Implements(scope, source, target);
      if (err) return {nullptr, nullptr, err};
      if (!implements) return Refused(n);
    }
    return possible;
  }
  if (IsA<TypeUnsupported>(*target)) return possible;
  return RefusedWith(n, target);
}

}  // namespace

std::tuple<Ref<ast::Type>, Ref<ast::Type>, Error> ExpressionCast::VerifyCast(Scope& scope) {
  auto [target, errTarget] = resolve(scope, Type, kAliasesAndVariadic);
  if (errTarget) return {nullptr, nullptr, Fail(errTarget, *this)};
  if (X && IsA<Nil>(*X)) {
    auto [nilable, err] = IsNilable(scope, target);
    if (err) return {nullptr, nullptr, err};
    if (!nilable) return Refused(*this);
    return {nullptr, target, nullptr};
  }
  auto [source, errSource] = ResolveExpressionType(scope, X);
  if (errSource) return {nullptr, nullptr, Fail(errSource, *this)};
  return verifyCast(scope, *this, source, target);
}

Error ExpressionCast::Verify(Scope& scope) {
  if (!X) return Fail(ErrMissingExpression, *this);
  if (!Type) return Fail(ErrMissingType, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  return std::get<2>(VerifyCast(scope));
}

Error ExpressionCast::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [operand, err] = ExpressionPrimitiveType(scope, X);
  if (err) return Fail(err, *this);
  if (!operand || !operand->IsIntegral() || operand->Size != 0) return nullptr;
  auto [target, errTarget] = resolve(scope, Type, kAliasesAndVariadic);
  if (errTarget) return Fail(errTarget, *this);
  auto p = As<TypePrimitive>(target);
  if (!p || p->Kind != operand->Kind) return nullptr;
  auto inferred = inferZeroSizeType(scope, *this, Type, operand);
  if (inferred.err) return Fail(inferred.err, *this);
  if (!inferred.type) return nullptr;
  if (Error e = SetLiteralTypes(scope, X, inferred.type)) return Fail(e, *this);
  return nullptr;
}

TypeResult ExpressionCast::ExpressionType(Scope&) { return {Type, nullptr}; }

Evaluation ExpressionCast::Evaluate(Scope*) {
  auto x = As<Literal>(X);
  auto target = As<TypePrimitive>(Type);
  if (!x || !x->Type || !target || !x->Type->IsIntegral() || !target->IsIntegral()) return {};
  const auto& source = x->Type;
  auto loc = CompactFileRange.Start == location::NoCompactFileLocation ? x->CompactFileRange : CompactFileRange;
  bool sameSign = source->Unsigned == target->Unsigned;
  if (source->Kind == target->Kind && sameSign) {
    if (target->Size == source->Size) return {x, {}, nullptr};
    if (target->Size > source->Size) {
      auto l = MakeNode<Literal>(target, x->Value);
      l->CompactFileRange = loc;
      return {l, {}, nullptr};
    }
  }
  auto v = expressionToBigInt(x);
  if (v.err) return {nullptr, {}, v.err};
  if (!v.value) return {};
  Evaluation e;
  mathutil::BigInt value = *v.value;
  if (target->Size < source->Size || !sameSign) {
    auto w = mathutil::SimulateOverflow(value, target->Size, !target->Unsigned);
    value = std::move(w.value);
    // Narrowing casts are common on purpose, so this is only a warning.
    if (w.overflow) e.problems.push_back(NewFoldingProblem(RuntimeExceptionOverflowCast, ProblemSeverityWarning));
  }
  auto [l, err] = bigIntToLiteral(value, target, loc);
  e.result = l;
  e.err = err;
  return e;
}

Error ExpressionConvert::Verify(Scope& scope) {
  if (!X) return Fail(ErrMissingExpression, *this);
  if (!Type) return Fail(ErrMissingType, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  auto [source, errSource] = ResolveExpressionType(scope, X);
  if (errSource) return Fail(errSource, *this);
  auto [target, errTarget] = resolve(scope, Type, kAliasesAndVariadic);
  if (errTarget) return Fail(errTarget, *this);
  auto s = As<TypePrimitive>(source);
  if (!s || !(s->Kind == "int" || s->Kind == "bool" || s->Kind == "char")) {
    return Fail(ErrUnsupportedTypeConversion, *this);
  }
  if (!detail::IsPrimitiveOfKind(target, "string")) return Fail(ErrUnsupportedTypeConversion, *this);
  return nullptr;
}

TypeResult ExpressionConvert::ExpressionType(Scope&) { return {Type, nullptr}; }

Evaluation ExpressionConvert::Evaluate(Scope* scope) {
  auto x = As<Literal>(X);
  if (!x) return {};
  // Without a scope only types written as primitives can be read.
  Ref<ast::Type> target = Type, source = x->Type;
  if (scope != nullptr) {
    auto [t, err] = resolve(*scope, Type, kAliasesAndVariadic);
    if (err) return {nullptr, {}, Fail(err, *this)};
    auto [s, errSource] = ResolveExpressionType(*scope, X);
    if (errSource) return {nullptr, {}, Fail(errSource, *this)};
    target = t;
    source = s;
  }
  auto stringType = As<TypePrimitive>(target);
  if (!stringType || stringType->Kind != "string" || !detail::IsPrimitiveOfKind(source, "int")) return {};
  auto l = MakeNode<Literal>(stringType, x->Value);
  l->CompactFileRange = CompactFileRange;
  return {l, {}, nullptr};
}

}  // namespace kelvatrix::model::ast
