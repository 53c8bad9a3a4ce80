#pragma once
// Resolution of type references to the declarations a scope binds them to. Outer
// resolution looks at the top of a type only; nested resolution rebuilds a type with
// every reference inside it resolved. Resolution never changes the nodes it is given
// (except `ResolveAllReferencesInExpression`, which stores types back in place).

#include <cstdint>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model::ast {

/// What a resolution unwraps or keeps; combined as bits.
enum ResolveOption : uint32_t {
  resolveOptionNone = 0,
  resolveOptionAllowUnresolved = 0x02,
  resolveOptionTypeReferenceForTypeStruct = 0x04,
  resolveOptionTypeReferenceForTypeEnum = 0x08,
  resolveOptionTypeReferenceForTypeAlias = 0x10,
  resolveOptionUnwrapTypeAlias = 0x20,
  resolveOptionUnwrapTypePointer = 0x40,
  resolveOptionUnwrapTypeVariadicParameter = 0x80,
};

/// Option sets that the node semantics ask for again and again.
inline constexpr uint32_t kAliasesAndVariadic =
    resolveOptionUnwrapTypeAlias | resolveOptionUnwrapTypeVariadicParameter;                              // 0xA0
inline constexpr uint32_t kPointersAndVariadic =
    resolveOptionUnwrapTypePointer | resolveOptionUnwrapTypeVariadicParameter;                           // 0xC0
inline constexpr uint32_t kAliasesPointersAndVariadic = kAliasesAndVariadic | resolveOptionUnwrapTypePointer;  // 0xE0
inline constexpr uint32_t kNestedAsReferences = resolveOptionUnwrapTypeVariadicParameter |
                                                resolveOptionTypeReferenceForTypeStruct |
                                                resolveOptionTypeReferenceForTypeEnum |
                                                resolveOptionTypeReferenceForTypeAlias;  // 0x9C

/// How many aliases, pointers and references outer resolution follows before it
/// reports a cycle; the source languages reject such chains, so a tree that has one
/// is broken and must not make resolution run without end.
inline constexpr int kMaxResolveChain = 1000;

/// A type resolved or an error.
using TypeResult = std::pair<Ref<Type>, Error>;

/// Outer resolution: follows the top of `typ` as `options` say.
TypeResult resolve(const Scope& scope, const Ref<Type>& typ, uint32_t options);
/// Nested resolution: a copy of `typ` with the references inside it resolved.
TypeResult resolveNested(const Scope& scope, const Ref<Type>& typ, uint32_t options);

/// Nested resolution that names classes, enumerations and aliases by reference.
TypeResult Resolve(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveAllReferencesButAliases(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveAllReferences(const Scope& scope, const Ref<Type>& typ);
/// Nested resolution that keeps unknown names as references; an error is a
/// programming error and crashes.
Ref<Type> ResolveAllPossibleReferences(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveReferences(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveReferencesAndAliases(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveWithPointers(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveReferencesAndPointers(const Scope& scope, const Ref<Type>& typ);
/// References followed; of a pointer, its pointee unresolved.
TypeResult ResolveReferencesAndOnePointer(const Scope& scope, const Ref<Type>& typ);
TypeResult ResolveWithReferencesAndAliases(const Scope& scope, const Ref<Type>& typ);
/// The pointee of a pointer; any other type unchanged.
Ref<Type> ResolvePointer(const Ref<Type>& typ);

/// The class behind a type (through aliases, pointers, instances and wildcards).
std::pair<Ref<TypeStruct>, Error> ResolveStruct(const Scope& scope, const Ref<Type>& typ);

/// The generic instance (or null) and the named type behind a type.
struct GenericInstanceAndNamed {
  Ref<TypeGenericInstance> instance;
  Ref<TypeNamed> named;
  Error err;
};
GenericInstanceAndNamed ResolveGenericInstanceAndTypeNamed(const Scope& scope, const Ref<Type>& typ);

/// The generic instance (or null) and the class behind a type.
struct GenericInstanceAndStruct {
  Ref<TypeGenericInstance> instance;
  Ref<TypeStruct> structure;
  Error err;
};
GenericInstanceAndStruct ResolveGenericInstanceAndStruct(const Scope& scope, const Ref<Type>& typ);

/// Resolves the types inside a binary expression, a composite literal or a variable in
/// place and returns the expression.
std::pair<Ref<Expression>, Error> ResolveAllReferencesInExpression(const Scope& scope, const Ref<Expression>& e);

}  // namespace kelvatrix::model::ast
