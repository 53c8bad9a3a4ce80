// Verification of annotations, mocks and their entries, and packages. Each checks its
// own node; the verifying walk reaches the children.

#include <set>
#include <string>
#include <vector>

#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/type_parameter_names.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// Turns the node under verification into a typed reference, so that an error built inside a Verify
// method can carry that node as its data.
template <class T>
Ref<T> Self(T& node) {
  return Ref<T>::FromNode(&node);
}

// The entry's values against the declared parameters or results, place by place.
Error VerifyEntryValues(Scope& scope, MockEntry& entry, const List<Ref<Expression>>& values,
                        const List<Ref<Variable>>& declared) {
  // A list that is present but empty is refused before any counting. Having no values must be
  // written as an absent list, which counts as 0 below.
  if (values && values->empty()) return NewInternalError(ErrEmptyButNotNil, Self(entry));
  std::size_t n = values ? values->size() : 0;
  std::size_t want = declared ? declared->size() : 0;
  // Arguments and return values share this check, so a wrong number of either gives the same
  // error. For a method with two parameters, one argument gives n = 1 against want = 2 and fails.
  if (n != want) return NewInternalError(ErrIncorrectAmountOfReturnArguments, Self(entry));
  for (std::size_t i = 0; i < n; ++i) {
    const auto& d = (*declared)[i];
    // The declared side is resolved in two steps, first the outer pointer or variadic wrapper and
    // then the nested types. A null declaration hands a null type to resolve.
    auto [outer, oerr] = resolve(scope, d ? d->Type : nullptr,
                                 resolveOptionUnwrapTypePointer | resolveOptionUnwrapTypeVariadicParameter);
    if (oerr) return oerr;
    auto [expected, eerr] = resolveNested(scope, outer, kNestedAsReferences);
    if (eerr) return eerr;
    auto [met, merr] = ResolveReferencesAndPointersExpressionType(scope, (*values)[i]);
    if (merr) return merr;
    // Zero means equal. An int64 literal for an int32 parameter ends here, and the error carries
    // both types, the expected one first.
    if (CompareNodes(expected.raw(), met.raw()) != 0) {
      return NewInternalError(ErrNotTheSameType, std::vector<reflect::Any>{Ref<Node>(expected), Ref<Node>(met)});
    }
  }
  return nullptr;
}

}  // namespace

// Each check relies on the one before it. The type must itself be a reference, so a pointer to an
// annotation type fails before any lookup.
Error AnnotationExpression::Verify(Scope& scope) {
  if (!Type) return NewInternalError(ErrMissingType, Self(*this));
  // Accepted without a lookup, so the name of an unsupported type need not exist in the scope.
  if (IsA<TypeUnsupported>(*Type)) return nullptr;
  auto ref = As<TypeReference>(Type);
  if (!ref) return NewInternalError(ErrNotATypeReference, Type);
  auto [t, err] = scope.GetType(ref->Name);
  if (err) return NewInternalError(err, Self(*this));
  auto s = As<TypeStruct>(t);
  if (!s) return NewInternalError(ErrNotATypeStruct, Self(*this));
  if (!s->Modifier.Has(ModifierAnnotation)) return NewInternalError(ErrNotAnAnnotationType, Self(*this));
  return nullptr;
}

// Requires the mocked type to resolve to an interface, then ties each entry's method to that
// interface or to one it extends. Whether the values fit the method is left to MockEntry::Verify.
Error Mock::Verify(Scope& scope) {
  auto [r, err] = resolve(scope, Type, kAliasesAndVariadic);
  if (err) return err;
  auto iface = As<TypeStruct>(r);
  if (!iface || !iface->Modifier.Has(ModifierInterface)) return NewInternalError(ErrNotAnInterface, r);
  if (Calls && Calls->empty()) return NewInternalError(ErrCallsShouldBeNilIfEmpty, Self(*this));
  if (!Calls) return nullptr;
  // A mock of a generic interface names its methods with the interface's own type
  // parameters, which stand for themselves here.
  OwnTypeParametersLevel parameters(scope, *iface);
  for (const auto& entry : *Calls) {
    if (!entry) return NewInternalError(ErrUnknownNode, Self(*this));
    FunctionLookup found = scope.GetFunctionByName(iface, entry->MethodName);
    if (found.err) return NewInternalError(found.err, Self(*this));
    if (!found.function) return NewInternalError(ErrUnknownFunction, Self(*this));
    // The declaring type is taken from the function's own name: p/I1//m gives p/I1. A method of
    // the mocked interface itself needs no further check.
    std::string declaring = PathToSymbol(found.function->Name);
    if (declaring == iface->Name) continue;
    // A method of another type must come from one the interface extends.
    auto [t, terr] = scope.GetType(declaring);
    if (terr) return terr;
    auto [related, ierr] = InheritsOrImplements(scope, iface, t);
    if (ierr) return ierr;
    if (!related) return NewInternalError(ErrUnknownFunction, Self(*this));
  }
  return nullptr;
}

// Finds the method by its full name with no interface given. The receiver check turns away plain
// functions before their parameters are compared with the entry's values.
Error MockEntry::Verify(Scope& scope) {
  FunctionLookup found = scope.GetFunctionByName(nullptr, MethodName);
  if (found.err) return NewInternalError(found.err, Self(*this));
  if (!found.function) return NewInternalError(ErrUnknownFunction, Self(*this));
  if (!found.function->Receiver) return NewInternalError(ErrNotAMethod, Self(*this));
  if (Error err = VerifyEntryValues(scope, *this, Arguments, found.function->Parameters)) return err;
  return VerifyEntryValues(scope, *this, ReturnArguments, found.function->Returns);
}

// Calls Verify on the declarations directly. The first failure ends the loop and is returned
// unwrapped, so dependencies are looked at only once the declarations pass.
Error Package::Verify(Scope& scope) {
  if (Declarations) {
    for (const auto& d : *Declarations) {
      if (!d) return NewInternalError(ErrUnknownNode, Self(*this));
      // Tested before the declaration's own Verify, so a nested package is refused whatever it
      // contains.
      if (IsA<Package>(*d)) return NewInternalError(ErrSubPackageCannotBeDeclaredInPackage, Self(*this));
      if (Error err = d->Verify(scope)) return err;
    }
  }
  if (Dependencies) {
    if (Dependencies->empty()) return NewInternalError(ErrEmptyButNotNil, Self(*this));
    for (const auto& [language, list] : *Dependencies) {
      // The set starts empty for each language, so the same dependency may stand under two
      // languages but not twice under one. Whole strings are compared, so a@1 and a@2 count as
      // different.
      std::set<std::string> seen;
      for (const auto& dep : list) {
        if (!seen.insert(dep).second) return NewInternalError(ErrNameAlreadyDefined, *Dependencies);
      }
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast
