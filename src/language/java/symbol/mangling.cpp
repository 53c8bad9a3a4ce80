/*
 * Turns the parameter types of a Java function into the digest that ends its name. normalise
 * rewrites a type tree into a normal form, the texts of these forms are joined in parameter order
 * without a separator, and the joined text is hashed. MangledName uses the scope as the caller has
 * set it up, while mangledBaseNames enters the function's own scope first and restores the level
 * afterwards. MangledNameWithoutScope skips normalisation. Any change to a normal form or to a
 * node's text therefore changes the resulting names.
 */
#include "language/java/symbol/mangling.h"

#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
using mast::MakeNode;
using mast::Ref;

namespace {

// Normal forms nest as deeply as the types written in Java; a chain of bounds longer
// than this is broken input.
constexpr int kMaxNormalisationDepth = 1000;

// Builds new nodes for the parts it rewrites and leaves the input alone, so one resolved type can
// be normalised twice with different eraseTypes. The first error ends the walk; a null type gives
// null without an error.
mast::TypeResult normalise(const mast::Scope& scope, const Ref<mast::Type>& typ, bool eraseTypes,
                           std::set<const mast::Node*>& visited, int depth) {
  if (!typ) return {nullptr, nullptr};
  // Only generic instances enter visited, so a bare cycle, where a name resolves to a parameter
  // bounded by that same name, ends here at the latest.
  if (depth > kMaxNormalisationDepth) {
    return {nullptr, NewInternalError(ErrUnsupportedCyclicTypeDependency, nodeData(typ))};
  }
  // If T is bounded by Comparable<T>, the argument T leads back to the instance node already
  // entered, which is returned as written.
  if (visited.count(typ.raw())) return {typ, nullptr};
  auto again = [&](const Ref<mast::Type>& t) { return normalise(scope, t, eraseTypes, visited, depth + 1); };
  if (auto instance = mast::As<mast::TypeGenericInstance>(typ)) {
    visited.insert(typ.raw());
    auto [base, err] = again(instance->Type);
    if (err) return {nullptr, err};
    std::vector<Ref<mast::Type>> arguments;
    for (const auto& argument : instance->TypeArguments.value_or(std::vector<Ref<mast::Type>>{})) {
      if (eraseTypes) {
        // Each argument becomes a pointer to Object, and the raw flag set below keeps them out of
        // the text, which ends in an empty list.
        arguments.push_back(MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>("java/lang/Object")));
        continue;
      }
      auto [normal, aerr] = again(argument);
      if (aerr) return {nullptr, aerr};
      arguments.push_back(normal);
    }
    auto out = MakeNode<mast::TypeGenericInstance>(base, std::move(arguments), eraseTypes || instance->IsRaw);
    return {out, nullptr};
  }
  if (auto array = mast::As<mast::TypeArray>(typ)) {
    auto [element, err] = again(array->Type);
    if (err) return {nullptr, err};
    return {MakeNode<mast::TypeArray>(element, array->IndexType, array->Size), nullptr};
  }
  if (auto parameter = mast::As<mast::TypeGenericParameter>(typ)) {
    auto [bound, err] = again(parameter->Extends);
    if (err) return {nullptr, err};
    // Erasure puts the bound in the parameter's place; otherwise the parameter stays with an empty
    // name, so renaming T to U does not alter the text.
    if (eraseTypes) return {bound, nullptr};
    return {MakeNode<mast::TypeGenericParameter>("", bound), nullptr};
  }
  if (auto pointer = mast::As<mast::TypePointer>(typ)) {
    auto [element, err] = again(pointer->Type);
    if (err) return {nullptr, err};
    return {MakeNode<mast::TypePointer>(element), nullptr};
  }
  if (mast::As<mast::TypeReference>(typ)) {
    auto [resolved, err] = mast::resolve(scope, typ, mast::kAliasesAndVariadic);
    if (err) return {nullptr, err};
    auto [normal, nerr] = again(resolved);
    if (nerr) return {nullptr, nerr};
    // Only the name is taken from the resolved type. When erasing, E bounded by Object goes from
    // parameter to bound to struct and comes back as reference(java/lang/Object).
    auto named = mast::As<mast::TypeNamed>(normal);
    if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(normal))};
    return {MakeNode<mast::TypeReference>(named->TypeName()), nullptr};
  }
  if (auto wildcard = mast::As<mast::TypeWildcard>(typ)) {
    if (!wildcard->DescendantOf) return {nullptr, nullptr};
    return again(wildcard->DescendantOf);
  }
  // Types without a branch above pass unchanged; for a variadic parameter this includes its
  // element.
  return {typ, nullptr};
}

// The text of a normal form; a wildcard without upper bound has none.
std::string text(const Ref<mast::Type>& t) { return t ? t->String() : ""; }

}  // namespace

mast::TypeResult removeTypeParameterNames(const mast::Scope& scope, const Ref<mast::Type>& typ, bool eraseTypes,
                                          std::set<const mast::Node*>& visited) {
  return normalise(scope, typ, eraseTypes, visited, 0);
}

MangledNameResult MangledName(const mast::Scope& scope, const std::string& path,
                              const mast::List<Ref<mast::Variable>>& parameters) {
  std::string hashed;
  for (const auto& parameter : parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    // Each parameter needs its own set: with a shared one, a generic instance node used by two
    // parameters would be normalised only for the first.
    std::set<const mast::Node*> visited;
    auto [normal, err] = removeTypeParameterNames(scope, parameter ? parameter->Type : nullptr, true, visited);
    if (err) return {"", err};
    hashed += text(normal);
  }
  return {mast::MangledName(path, mast::ManglingHash(hashed)), nullptr};
}

std::string MangledNameWithoutScope(const std::string& path, const mast::List<Ref<mast::Variable>>& parameters) {
  std::string hashed;
  for (const auto& parameter : parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    if (parameter) hashed += parameter->String();
  }
  return mast::MangledName(path, mast::ManglingHash(hashed));
}

MangledBaseNames mangledBaseNames(mast::Scope& scope, const Ref<mast::Function>& function) {
  int64_t level = scope.CurrentScopeLevel();
  if (Error err = function->ScopeVisit(scope)) {
    // ScopeExit is not reached on this path, so the level saved before the visit is restored here.
    mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(function)), false);
    return {{"", err}, {"", err}};
  }
  // Each form stops at its own first failure, as its call alone would.
  std::string hashed[2];
  // Index 0 is the erased form and index 1 the exact one, matching the field order of
  // MangledBaseNames in the return.
  Error failed[2];
  for (const auto& parameter : function->Parameters.value_or(std::vector<Ref<mast::Variable>>{})) {
    if (failed[0] && failed[1]) break;
    if (!parameter) continue;
    // One resolution serves both forms, so its failure fails both; a failure in normalise below
    // fails only its own form.
    auto [resolved, err] = mast::resolveNested(scope, parameter->Type, mast::kNestedAsReferences);
    for (int i = 0; i < 2; ++i) {
      if (failed[i]) continue;
      if (err) {
        failed[i] = err;
        continue;
      }
      // Instances entered by the erased pass must not count as visited in the exact pass, or their
      // arguments would stay unnormalised.
      std::set<const mast::Node*> visited;
      auto [normal, nerr] = removeTypeParameterNames(scope, resolved, i == 0, visited);
      if (nerr) {
        failed[i] = nerr;
      } else {
        hashed[i] += text(normal);
      }
    }
  }
  function->ScopeExit(scope);
  mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(function)), false);
  // For p/C//m!0123 this leaves m: the class path goes first, then the old suffix.
  auto [name, suffix] = mast::SplitMangledName(mast::FunctionName(function->Name));
  auto result = [&](int i) -> MangledNameResult {
    if (failed[i]) return {"", failed[i]};
    return {mast::MangledName(name, mast::ManglingHash(hashed[i])), nullptr};
  };
  return {result(0), result(1)};
}

MangledNameResult mangledBaseName(mast::Scope& scope, const Ref<mast::Function>& function, bool eraseTypes) {
  MangledBaseNames both = mangledBaseNames(scope, function);
  return eraseTypes ? both.erased : both.exact;
}

}  // namespace kelvatrix::language::java::symbol
