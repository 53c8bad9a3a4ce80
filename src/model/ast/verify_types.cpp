// Verification of the type nodes other than classes, generic instances and function
// types. Each checks its own node; the verifying walk reaches the child types.

#include <set>
#include <string>

#include "model/ast/nodes.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// T is deduced from the node passed in, so the error holds the node under its own class.
template <class T>
Error Fail(const Error& e, T& node) {
  return NewInternalError(e, Ref<T>::FromNode(&node));
}

bool Equal(const Ref<Type>& a, const Ref<Type>& b) { return CompareNodes(a.raw(), b.raw()) == 0; }

}  // namespace

// Each kind has its own sizes and returns from its own branch, so only an unlisted kind reaches
// the last line. Size 0 is valid for int and char, required for bool, and refused for float and
// string. A size of 64 passes for int and fails for char.
Error TypePrimitive::Verify(Scope& scope) {
  if (Kind == "int") {
    if (Size != 0 && Size != 8 && Size != 16 && Size != 32 && Size != 64 && Size != 128) {
      return Fail(ErrUnsupportedTypeSize, *this);
    }
    return nullptr;
  }
  if (Kind == "char") {
    if (Size != 0 && Size != 8 && Size != 16 && Size != 32) return Fail(ErrUnsupportedTypeSize, *this);
    return nullptr;
  }
  if (Kind == "float") {
    if (Size != 32 && Size != 64) return Fail(ErrUnsupportedTypeSize, *this);
    return nullptr;
  }
  if (Kind == "bool") {
    // Size is tested before the sign, so a bool that is both sized and unsigned reports its size.
    if (Size != 0) return Fail(ErrUnsupportedTypeSize, *this);
    if (Unsigned) return Fail(ErrUnsupportedTypeUnsigned, *this);
    return nullptr;
  }
  if (Kind == "string") {
    if (Size == 0) return Fail(ErrUnsupportedTypeSize, *this);
    if (Unsigned) return Fail(ErrUnsupportedTypeUnsigned, *this);
    return nullptr;
  }
  return Fail(ErrUnknownTypeKind, *this);
}

Error TypePointer::Verify(Scope& scope) {
  if (!Type) return Fail(ErrMissingType, *this);
  return nullptr;
}

Error TypeArray::Verify(Scope& scope) {
  if (!Type) return Fail(ErrMissingType, *this);
  if (!IndexType) return Fail(ErrMissingIndexType, *this);
  // The whole index type is compared, so size and sign both count: int16 and unsigned 64-bit
  // integers are refused although they are integers.
  if (!Equal(IndexType, TypeInteger8) && !Equal(IndexType, TypeInteger32) && !Equal(IndexType, TypeInteger64)) {
    return Fail(ErrUnsupportedTypeArray, *this);
  }
  return nullptr;
}

// Key and value must both be primitives once aliases and variadic wrappers are resolved. An alias
// of int32 is therefore a valid key, while a class as value is refused.
Error TypeMap::Verify(Scope& scope) {
  if (!KeyType) return Fail(ErrMissingIndexType, *this);
  if (!ValueType) return Fail(ErrMissingType, *this);
  constexpr uint32_t options = resolveOptionUnwrapTypeAlias | resolveOptionUnwrapTypeVariadicParameter;
  auto [k, kerr] = resolve(scope, KeyType, options);
  if (kerr) return kerr;
  if (!k || !IsA<TypePrimitive>(*k)) return Fail(ErrUnsupportedTypeMap, *this);
  auto [v, verr] = resolve(scope, ValueType, options);
  if (verr) return verr;
  if (!v || !IsA<TypePrimitive>(*v)) return Fail(ErrUnsupportedTypeMap, *this);
  return nullptr;
}

// The empty name is caught first, so it reports a missing name and not an unknown type. The type
// found is not used; only the success of the lookup matters.
Error TypeReference::Verify(Scope& scope) {
  if (Name.empty()) return Fail(ErrMissingName, *this);
  auto [t, err] = scope.GetType(Name);
  if (err) return NewInternalError(err, Ref<TypeReference>::FromNode(this));
  return nullptr;
}

// The target only has to be present. It is not resolved here, so an alias of an unknown name
// passes this check.
Error TypeAlias::Verify(Scope& scope) {
  if (Name.empty()) return Fail(ErrMissingName, *this);
  if (!Type) return Fail(ErrMissingType, *this);
  return nullptr;
}

// Element must name one of the fields. Fields a and b with Element b pass; with no fields the flag
// stays false and the union fails. The loop goes on after a match, because a later field may still
// lack a name or repeat one.
Error TypeUnion::Verify(Scope& scope) {
  std::set<std::string> names;
  bool elementFound = false;
  if (Fields) {
    for (const auto& f : *Fields) {
      // A null field counts as nameless, so it ends in the missing name error and is not
      // dereferenced.
      const std::string name = f ? f->Name : "";
      if (name.empty()) return Fail(ErrMissingName, *this);
      if (!names.insert(name).second) return Fail(ErrNameAlreadyDefined, *this);
      if (name == Element) elementFound = true;
    }
  }
  if (!elementFound) return Fail(ErrElementIsNotDefined, *this);
  return nullptr;
}

Error TypeEnum::Verify(Scope& scope) {
  if (Error err = Modifier.Verify()) return err;
  if (Enumerators) {
    for (const auto& [name, value] : *Enumerators) {
      if (name.empty()) return Fail(ErrMissingName, *this);
    }
  }
  return nullptr;
}

Error TypeGenericParameter::Verify(Scope& scope) {
  if (Name.empty()) return Fail(ErrMissingName, *this);
  if (!Extends) return Fail(ErrMissingType, *this);
  // The shape is tested on the bound as written, because the resolving step below unwraps a
  // pointer. A pointer to int32 stops here, while a plain int32 gets as far as the named type
  // check.
  if (auto p = As<TypePointer>(Extends)) {
    if (!p->Type || (!IsA<TypeGenericInstance>(*p->Type) && !IsA<TypeReference>(*p->Type))) {
      return Fail(ErrNotATypeReference, *this);
    }
  }
  auto [r, err] = ResolveReferencesAndOnePointer(scope, Extends);
  if (err) return NewInternalError(err, Ref<TypeGenericParameter>::FromNode(this));
  if (!r || !r->IsFamily(Family::TypeNamed)) return NewInternalError(ErrNotATypeNamed, r);
  return nullptr;
}

Error TypeVariadicParameter::Verify(Scope& scope) {
  if (!Type) return Fail(ErrNotAType, *this);
  // The type is tested without resolving it, so a reference to an alias of an array is refused.
  // The error carries the inner type, not this node.
  if (!IsA<TypeArray>(*Type)) return NewInternalError(ErrUnsupportedType, Type);
  return nullptr;
}

// DescendantOf is required and AncestorOf is optional, so the loop skips a null bound.
Error TypeWildcard::Verify(Scope& scope) {
  if (!DescendantOf) return Fail(ErrMissingType, *this);
  for (const Ref<ast::Type>* bound : {&AncestorOf, &DescendantOf}) {
    const Ref<ast::Type>& b = *bound;
    // A bound that is a plain reference is accepted without a lookup, even when its name is not in
    // the scope. Other forms are resolved and must end as an array, a generic instance or a class.
    if (!b || IsA<TypeReference>(*b)) continue;
    auto [r, err] = resolve(scope, b, resolveOptionUnwrapTypePointer | resolveOptionUnwrapTypeVariadicParameter);
    if (err) return err;
    if (!r || !(IsA<TypeArray>(*r) || IsA<TypeGenericInstance>(*r) || IsA<TypeStruct>(*r))) {
      return NewInternalError(ErrUnsupportedType, b);
    }
  }
  return nullptr;
}

Error TypeUnsupported::Verify(Scope& scope) {
  if (Name.empty()) return Fail(ErrMissingName, *this);
  return nullptr;
}

}  // namespace kelvatrix::model::ast
