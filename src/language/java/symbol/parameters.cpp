// Generic parameters with their bounds, method parameters (varargs as variadic
// parameters) and results.

#include "language/java/ast/modifier_flags.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// Works in two passes: every parameter of the list is created and added to the scope before the
// first bound is resolved, so a bound can name its own parameter or a later one, as in <A extends
// List<B>, B>. With addInherited the result starts with the parameters at the back of
// T().TypeParameters and the list's own follow in source order. An error returns an empty list.
Handled<std::vector<Ref<mast::TypeGenericParameter>>> Transpiler::handleTypeParameters(
    language::Context& ctx, const jast::List<jast::Ref<jast::TypeParameter>>& parameterList, bool addInherited) {
  std::vector<Ref<mast::TypeGenericParameter>> out;
  if (addInherited && T().HasTypeParameters()) out = T().TypeParameters.back();
  std::vector<std::pair<Ref<mast::TypeGenericParameter>, jast::Ref<jast::TypeParameter>>> own;
  // Holds the names of this list only, so a parameter named like an inherited one is not reported
  // as a duplicate; both then stand in the result.
  std::set<std::string> names;
  for (const auto& parameter : parameterList.value_or(std::vector<jast::Ref<jast::TypeParameter>>{})) {
    auto tgp = MakeNode<mast::TypeGenericParameter>();
    tgp->Name = parameter->Name ? parameter->Name->Identifier : "";
    tgp->SetCompactFileRange(location(ctx, parameter->Range));
    // A name repeated in one list (class A<T, T>) is javac's "already defined".
    if (!names.insert(tgp->Name).second) {
      return {{}, NewProblemWithErrorSeverity(ErrNameAlreadyDefined, reflect::Any(tgp->Name))};
    }
    Scope().AddIfNotExists(tgp->Name, tgp);
    own.emplace_back(tgp, parameter);
    out.push_back(tgp);
  }
  for (const auto& [tgp, parameter] : own) {
    if (Error err = handleTypeParameter(ctx, tgp, parameter)) return {{}, err};
  }
  return {std::move(out), nullptr};
}

Error Transpiler::handleTypeParameter(language::Context& ctx, const Ref<mast::TypeGenericParameter>& tgp,
                                      const jast::Ref<jast::TypeParameter>& parameter) {
  const auto& bounds = parameter->TypeBound;
  // Java erases a parameter of several bounds (T extends Number & Comparable<T>) to
  // the first; the members of the others are not looked up through it, so the
  // methods it types get no body but this problem.
  if (bounds && bounds->size() > 1) {
    // The problem is stored under the parameter rather than returned, so handling goes on: for T
    // extends Number & Comparable<T>, Extends still becomes Number.
    intersectionBounds_[tgp] = NewInternalError(ErrUnsupportedType,
                                                reflect::Any("the type parameter " + tgp->Name +
                                                             " has several bounds (" + describe(parameter.get()) + ")"));
  }
  if (bounds && !bounds->empty()) {
    tgp->Extends = handleClassOrInterfaceResolveType(ctx, (*bounds)[0], IsStubbing());
    return nullptr;
  }
  tgp->Extends = javaLangObject(ctx);
  return nullptr;
}

// An absent list and an empty one both give a result without a value and without an error. The
// first parameter that fails ends the loop, and the variables built before it are dropped.
Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleParameters(
    language::Context& ctx, const jast::List<jast::Ref<jast::Parameter>>& parameterList) {
  if (!parameterList || parameterList->empty()) return {};
  std::vector<Ref<mast::Variable>> out;
  for (const auto& parameter : *parameterList) {
    auto modifier = handleModifier(ctx, parameter->Modifiers, mast::ModifierVisibilityPublic, jast::ModifierFinal,
                                   false, mast::ModifierVisibilityPublic);
    if (modifier.Err) return {std::nullopt, modifier.Err};
    auto annotations = handleAnnotations(ctx, parameter->Annotations);
    if (annotations.Err) return {std::nullopt, annotations.Err};
    auto type = handleType(ctx, parameter->Type);
    if (type.Err) return {std::nullopt, type.Err};
    Ref<mast::Type> t = type.Node;
    // The declared type is wrapped twice: int... values becomes a variadic parameter over an array
    // of int, so the variadic type holds the array and not the bare element.
    if (parameter->IsVarArgs) t = MakeNode<mast::TypeVariadicParameter>(MakeNode<mast::TypeArray>(t, indexType(), 0));
    auto v = MakeNode<mast::Variable>();
    v->SetCompactFileRange(location(ctx, parameter->Range));
    v->Annotations = annotations.Node;
    v->Name = parameter->Name ? parameter->Name->Identifier : "";
    v->Type = t;
    v->Modifier = modifier.Node;
    out.push_back(v);
  }
  return {std::move(out), nullptr};
}

// Yields at most one variable, which has a type but no name. When handleType gives neither a type
// nor an error, the list is absent rather than empty.
Handled<mast::List<Ref<mast::Variable>>> Transpiler::handleReturnArgument(language::Context& ctx,
                                                                          const jast::Ref<jast::Type>& result) {
  auto type = handleType(ctx, result);
  if (type.Err) return {std::nullopt, type.Err};
  if (!type.Node) return {};
  auto v = MakeNode<mast::Variable>();
  v->Type = type.Node;
  return {std::vector<Ref<mast::Variable>>{v}, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
