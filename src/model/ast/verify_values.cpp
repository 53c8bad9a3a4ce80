// Verification of identifiers, variables, nil, literals, composite literals, appends
// and the memory nodes. Each checks its own node; the verifying walk reaches the
// children.

#include <memory>
#include <set>
#include <string>

#include "mathutil/errors.h"
#include "mathutil/characters.h"
#include "mathutil/floats.h"
#include "mathutil/integers.h"
#include "model/ast/expression_type.h"
#include "model/ast/nodes.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {

namespace {

template <class T>
Ref<T> Self(T& node) {
  return Ref<T>::FromNode(&node);
}

bool Equal(const Ref<Type>& a, const Ref<Type>& b) { return CompareNodes(a.raw(), b.raw()) == 0; }

// Gives false for null and for other kinds of type, so the result of resolve can be passed in
// unchecked.
bool IsPlainClass(const Ref<Type>& t) {
  auto s = As<TypeStruct>(t);
  return s && !s->Modifier.Has(ModifierInterface);
}

// A value against the element type its place expects: used as a value, typed, and
// fitting. Failures of the call and fit checks carry the container.
Error VerifyElement(Scope& scope, const Ref<Node>& container, const Ref<Type>& expected,
                    const Ref<Expression>& value) {
  // The call check comes first, so a call with the wrong number of results is reported as that
  // before its type is asked for.
  if (Error err = VerifyCallForExpression(scope, value)) return NewInternalError(err, container);
  auto [met, err] = ExpressionTypeOf(scope, value);
  if (err) return err;
  if (Error cerr = VerifyCompatibilityOfUnresolvedTypes(scope, expected, met).err) {
    return NewInternalError(cerr, container);
  }
  return nullptr;
}

// Size 0 marks an array of open length, which takes any number of values. Otherwise the number
// must match: size 3 with two values fails before an element is looked at. Absent values count as
// 0.
Error VerifyArrayLiteral(Scope& scope, LiteralComposite& c, const TypeArray& a) {
  std::size_t n = c.Values ? c.Values->size() : 0;
  if (a.Size != 0 && n != a.Size) return NewInternalError(ErrLiteralHasDifferentSize, Self(c));
  for (std::size_t i = 0; i < n; ++i) {
    if (Error err = VerifyElement(scope, Self(c), a.Type, (*c.Values)[i])) return err;
  }
  return nullptr;
}

// The literal must hold one string literal that names an enumerator. The order matters, since each
// test makes the next access valid: the count for index 0, the cast for lit, the null test for
// Kind.
Error VerifyEnumLiteral(LiteralComposite& c, const TypeEnum& e) {
  if (!c.Values || c.Values->size() != 1) return NewInternalError(ErrLiteralHasDifferentSize, Self(c));
  auto lit = As<Literal>((*c.Values)[0]);
  if (!lit) return NewInternalError(ErrNotALiteral, Self(c));
  if (!lit->Type || lit->Type->Kind != "string") return NewInternalError(ErrNotAStringType, Self(c));
  // The text of the literal is looked up among the names of the enumerators, not among their
  // values.
  if (!e.Enumerators || e.Enumerators->find(lit->Value) == e.Enumerators->end()) {
    return NewInternalError(ErrUnknownEnumerator, Self(c));
  }
  return nullptr;
}

// Both declared types are resolved before the values are looked at, so a map type that cannot be
// resolved fails even when the literal has no values.
Error VerifyMapLiteral(Scope& scope, LiteralComposite& c, const TypeMap& m) {
  auto [keyType, kerr] = resolve(scope, m.KeyType, kAliasesAndVariadic);
  if (kerr) return kerr;
  auto [valueType, verr] = resolve(scope, m.ValueType, kAliasesAndVariadic);
  if (verr) return verr;
  if (!c.Values) return nullptr;
  for (const auto& v : *c.Values) {
    auto kv = As<ExpressionKeyValue>(v);
    if (!kv) return NewInternalError(ErrNotAKeyValueExpression, Self(c));
    auto [k, err] = ResolveExpressionType(scope, kv->Key);
    if (err) return err;
    // Resolved types must be equal here. The compatibility check that array elements go through is
    // not used for keys or values.
    if (!Equal(k, keyType)) return NewInternalError(ErrNotTheSameType, Self(c));
    auto [x, xerr] = ResolveExpressionType(scope, kv->Value);
    if (xerr) return xerr;
    if (!Equal(x, valueType)) return NewInternalError(ErrNotTheSameType, Self(c));
  }
  return nullptr;
}

// Needs at least one value in c.Values, since the first one is read without a test;
// LiteralComposite::Verify returns earlier for an absent or empty list. The values must be all
// named or all positional.
Error VerifyClassLiteral(Scope& scope, LiteralComposite& c, const TypeStruct& s) {
  if (s.Modifier.Has(ModifierAbstract)) return NewInternalError(ErrObjectCreationOnAbstractStruct, Self(c));
  auto fields = s.Fields(scope);
  const std::size_t n = c.Values->size();
  // A literal with values must give one for each field, so a class with three fields refuses two
  // values. The equal count also keeps the access by position below within the field list.
  if (n != (fields ? fields->size() : 0)) return NewInternalError(ErrLiteralHasDifferentSize, Self(c));
  // The first value sets the notation for the whole literal, and a later value of the other form
  // is refused as mixed.
  const bool named = static_cast<bool>(As<ExpressionFieldValue>((*c.Values)[0]));
  std::set<std::string> seen;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = (*c.Values)[i];
    auto fv = As<ExpressionFieldValue>(v);
    if (static_cast<bool>(fv) != named) return NewInternalError(ErrMixedNotation, Self(c));
    Ref<Expression> value = fv ? fv->Value : v;
    if (Error err = VerifyCallForExpression(scope, value)) return err;
    auto [met, err] = ExpressionTypeOf(scope, value);
    if (err) return err;
    Ref<Variable> field;
    if (fv) {
      // The count alone would accept a literal that names one field twice and leaves another out.
      // Refusing the repeat closes that gap.
      if (!seen.insert(fv->Field).second) return NewInternalError(ErrUnsupportedOverwriteOfKeys, Self(c));
      field = s.Field(scope, fv->Field);
      if (!field || !field->Type) return NewInternalError(ErrElementIsNotDefined, Self(c));
    } else {
      // Value i belongs to field i in the order that s.Fields returns, so a positional literal
      // depends on that order.
      field = (*fields)[i];
      if (!field || !field->Type) return NewInternalError(ErrElementIsNotDefined, Self(c));
    }
    if (Error cerr = VerifyCompatibilityOfUnresolvedTypes(scope, field->Type, met).err) {
      return NewInternalError(cerr, Self(c));
    }
  }
  return nullptr;
}

}  // namespace

Error Identifier::Verify(Scope& scope) {
  if (Error err = VerifyIdentifierName(Name)) return err;
  return VerifyExpressionIsNotVariable(Self(*this));
}

// The type is tested for null before the helpers receive it. The default value comes last, when
// the variable's own type has passed.
Error Variable::Verify(Scope& scope) {
  auto self = Self(*this);
  if (Annotations && Annotations->empty()) return NewInternalError(ErrAnnotationsShouldBeNilIfEmpty, self);
  if (!Type) return NewInternalError(ErrMissingType, self);
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  auto [zero, zerr] = HasZeroPrimitive(scope, Type);
  // zerr says that the search itself failed, zero that it found such a primitive. Both are
  // reported on the variable.
  if (zerr) return NewInternalError(zerr, self);
  if (zero) return NewInternalError(ErrTypeHasPrimitiveWithSizeZero, self);
  if (Error err = Modifier.Verify()) return err;
  // The variable serves both as the node that errors refer to and as the target, so a default
  // value follows the rules of an assignment. A nil default fits a pointer but not an int32.
  if (DefaultValue) return VerifyAssignment(scope, self, self, DefaultValue);
  return nullptr;
}

Error Nil::Verify(Scope& scope) { return VerifyExpressionIsNotVariable(Self(*this)); }

// Checks the text in Value against the kind and size of Type. The type stores an unsigned flag
// while the integer and character helpers take a signed one, hence the negation.
Error Literal::Verify(Scope& scope) {
  auto self = Self(*this);
  if (!Type) return NewInternalError(ErrTypeNotDefined, self);
  const auto& kind = Type->Kind;
  // Attaches the literal to an error from mathutil and keeps null as null, so that success is not
  // wrapped into a failure.
  auto wrapped = [&](const Error& e) -> Error { return e ? NewInternalError(e, self) : nullptr; };
  if (kind == "int") return wrapped(mathutil::VerifyInteger(Value, Type->Size, !Type->Unsigned));
  if (kind == "bool") {
    if (Value != "true" && Value != "false") return NewInternalError(ErrNotABooleanValue, self);
    return VerifyExpressionIsNotVariable(self);
  }
  if (kind == "char") return wrapped(mathutil::VerifyCharacter(Value, Type->Size, !Type->Unsigned));
  if (kind == "float") return wrapped(mathutil::VerifyFloat(Value, Type->Size));
  // A string literal may hold any text, so its value is not examined.
  if (kind == "string") return VerifyExpressionIsNotVariable(self);
  return NewInternalError(ErrUnknownTypeKind, self);
}

// Resolves the type to an array, enum, map or class and hands the values to the matching helper.
// Pointers are unwrapped along with aliases, so a literal for a pointer to a class is checked as
// one of the class.
Error LiteralComposite::Verify(Scope& scope) {
  auto self = Self(*this);
  if (!Type) return NewInternalError(ErrMissingType, self);
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  auto [r, err] = resolve(scope, Type, kAliasesAndVariadic | resolveOptionUnwrapTypePointer);
  if (err) return NewInternalError(err, self);
  // A generic instance is checked through the type it is built on, which replaces r before the
  // kind is chosen.
  if (auto g = As<TypeGenericInstance>(r)) {
    auto [base, berr] = resolve(scope, g->Type, kAliasesAndVariadic);
    if (berr) return NewInternalError(berr, g);
    r = base;
  }
  Error found;
  if (auto a = As<TypeArray>(r)) {
    found = VerifyArrayLiteral(scope, *this, *a);
  } else if (auto e = As<TypeEnum>(r)) {
    found = VerifyEnumLiteral(*this, *e);
  } else if (auto m = As<TypeMap>(r)) {
    found = VerifyMapLiteral(scope, *this, *m);
  } else if (auto s = As<TypeStruct>(r)) {
    if (s->Modifier.Has(ModifierInterface)) return nullptr;
    // A class literal may leave its values out, but a list that is present must not be empty. The
    // two tests together guarantee VerifyClassLiteral a first value.
    if (!Values) return nullptr;
    if (Values->empty()) return NewInternalError(ErrEmptyExpressions, self);
    found = VerifyClassLiteral(scope, *this, *s);
  } else {
    // The error carries the resolved type and not the literal.
    return NewInternalError(ErrUnsupportedTypeKind, r);
  }
  if (found) return found;
  return VerifyExpressionIsNotVariable(self);
}

Error Append::Verify(Scope& scope) {
  auto self = Self(*this);
  // The collection is a variable or a field of one (b.Items = append(b.Items, x)).
  if (!Elements || Elements->empty() || !(As<Identifier>(Collection) || As<ExpressionSelect>(Collection))) {
    return NewInternalError(ErrUnsupportedNode, self);
  }
  auto [r, err] = ResolveExpressionType(scope, Collection);
  if (err) return NewInternalError(err, self);
  auto a = As<TypeArray>(r);
  // Size 0 means an open length, so a fixed-size array cannot be appended to.
  if (!a || a->Size != 0) return NewInternalError(ErrUnsupportedTypeKind, self);
  for (const auto& e : *Elements) {
    // VerifyElement hands the value on without a null test, so a null element is stopped here.
    if (!e) return NewInternalError(ErrUnsupportedNode, self);
    if (Error verr = VerifyElement(scope, self, a->Type, e)) return verr;
  }
  return VerifyExpressionIsNotVariable(self);
}

// Creates arrays of open length only. The type must itself be an array node, since it is not
// resolved here and a reference to an alias of an array is refused.
Error Make::Verify(Scope& scope) {
  auto self = Self(*this);
  if (!Type) return NewInternalError(ErrMissingType, self);
  if (!Length) return NewInternalError(ErrMissingLength, self);
  if (Error err = VerifyExpressionIsNotVariable(self)) return err;
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  auto a = As<TypeArray>(Type);
  if (!a || a->Size != 0) return NewInternalError(ErrUnsupportedType, self);
  auto [lengthType, err] = ResolveExpressionType(scope, Length);
  if (err) return NewInternalError(err, self);
  // The length must have the array's own index type, so an int64 length for an array indexed by
  // int32 fails.
  if (!Equal(lengthType, a->IndexType)) return NewInternalError(ErrNotTheSameIndexType, self);
  // Only a literal has a value that can be judged here; for other lengths the type check is all.
  // Zero passes and -1 gives the critical problem below. The text is parsed as a big integer, so a
  // long number does not overflow.
  if (auto lit = As<Literal>(Length)) {
    auto n = mathutil::ParseBigInt(lit->Value, 10);
    if (n.err) return NewInternalError(mathutil::ErrParsing, lit);
    if (n.value.Sign() < 0) {
      // A negative constant length is a finding about the analysed code.
      auto p = std::make_shared<Problem>();
      p->Message = std::string(RuntimeExceptionLengthOutOfRange);
      p->Severity = ProblemSeverityCritical;
      return p;
    }
  }
  return nullptr;
}

// Accepts a type that resolves, through pointers and variadic wrappers, to a class that is not an
// interface, or to a generic instance built on one.
Error New::Verify(Scope& scope) {
  auto self = Self(*this);
  if (!Type) return NewInternalError(ErrMissingType, self);
  if (Error err = VerifyTypeIsConcrete(scope, Type)) return err;
  auto [r, err] = resolve(scope, Type, kPointersAndVariadic);
  if (err) return err;
  if (IsPlainClass(r)) return nullptr;
  if (auto g = As<TypeGenericInstance>(r)) {
    auto [base, berr] = resolve(scope, g->Type, kPointersAndVariadic);
    if (berr) return berr;
    if (IsPlainClass(base)) return nullptr;
  }
  return NewInternalError(ErrUnsupportedType, self);
}

}  // namespace kelvatrix::model::ast
