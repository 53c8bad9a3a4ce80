// Object creation: new C(...) as a call of the class's creator chosen by overload
// resolution, an inner class getting its enclosing instance first, and the type
// arguments of a diamond creation taken from its target.

#include <set>
#include <utility>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/transpiler.h"
#include "language/java/symbol/type_inference.h"
#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

Ref<mast::Expression> unsupportedAt(const mast::location::CompactFileRange& range) {
  auto out = MakeNode<mast::Unsupported>();
  out->SetCompactFileRange(range);
  return out;
}

// Steps up the chain of enclosing instances; a longer chain is refused.
constexpr int kMaxOuterSteps = 1000;

}  // namespace

// Refines a diamond creation once the type it is assigned to is known. A result with neither node
// nor error means that nothing was inferred and the caller's value stands.
Handled<Ref<mast::Expression>> Transpiler::inferDiamondTypeArguments(const Ref<mast::TypeGenericInstance>& target,
                                                                     const Ref<mast::Expression>& value) {
  auto call = mast::As<mast::Call>(value);
  // The set is filled at the end of handleExpressionObjectCreationExpr, so creations with written
  // type arguments are left alone.
  if (!call || !diamondCreations_.count(value) || !call->TypeArguments) return {};
  auto [type, terr] = mast::ExpressionTypeOf(Scope(), call);
  if (terr) return {nullptr, terr};
  auto created = mast::ResolveGenericInstanceAndStruct(Scope(), type);
  if (created.err) return {nullptr, created.err};
  auto wanted = mast::ResolveGenericInstanceAndStruct(Scope(), target);
  if (wanted.err) return {nullptr, wanted.err};
  if (!created.structure || !wanted.structure) return {};
  Error err;
  std::set<std::string> searched;
  // Yields arguments by position for the parameters of the created class, as the target implies
  // them: for `List<String> l = new ArrayList<>()` slot 0 becomes String.
  auto arguments = ArgumentsBelow(Scope(), created.structure, wanted.structure,
                                  target->TypeArguments.value_or(std::vector<Ref<mast::Type>>{}), searched, err);
  if (err) return {nullptr, err};
  if (!arguments) return {};
  // The class's parameters lead the creator's; its own (a generic constructor's) stay.
  std::vector<Ref<mast::Type>> typeArguments = *call->TypeArguments;
  for (std::size_t i = 0; i < arguments->size() && i < typeArguments.size(); ++i) {
    // An open slot or a wildcard names no usable type, so the argument already in the call stays.
    if (!(*arguments)[i] || mast::As<mast::TypeWildcard>((*arguments)[i])) continue;
    typeArguments[i] = (*arguments)[i];
  }
  // A new node carries the refined arguments; the call passed in is not changed.
  auto out = MakeNode<mast::Call>(call->Function, std::move(typeArguments), call->Arguments);
  out->SetCompactFileRange(call->CompactFileRange);
  return {out, nullptr};
}

// Walks outwards from `this`, adding one "@@outer" select per step. For a class C inside B inside
// A, a search for A ends with select(select(this, @@outer), @@outer).
Handled<Ref<mast::Expression>> Transpiler::enclosingInstanceOf(const Ref<mast::TypeNamed>& outer) {
  if (!Scope().Get("this")) {
    return {nullptr, NewProblemWithErrorSeverity(ErrUnknownIdentifier, reflect::Any(std::string("this")))};
  }
  auto [outerClass, oerr] = mast::ResolveStruct(Scope(), outer);
  if (oerr) return {nullptr, oerr};
  Ref<mast::Expression> current = jast::ThisIdentifier();
  for (int step = 0; step < kMaxOuterSteps; ++step) {
    auto [type, terr] = mast::ExpressionTypeOf(Scope(), current);
    if (terr) return {nullptr, terr};
    auto [resolved, rerr] = mast::ResolveStruct(Scope(), type);
    if (rerr) return {nullptr, rerr};
    // The class itself or a subclass of it will do, so an enclosing instance that merely inherits
    // the outer class also ends the walk.
    if (resolved == outerClass) return {current, nullptr};
    auto [inherits, ierr] = resolved->InheritsFrom(Scope(), outerClass);
    if (ierr) return {nullptr, ierr};
    if (inherits) return {current, nullptr};
    // A class without an outer type has no "@@outer" field to follow.
    if (!outerTypeOfInnerClass(resolved)) break;
    current = MakeNode<mast::ExpressionSelect>(current, std::string(jast::OuterIdentifier));
  }
  // A static context, or no enclosing instance of the outer class.
  return {nullptr, NewProblemWithErrorSeverity(ErrUnknownIdentifier, reflect::Any(outer->TypeName()))};
}

// Handles `outer.new Inner()` and plain `new C()` in separate branches that both yield a class
// path and perhaps an enclosing instance; the overload choice after them is shared.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionObjectCreationExpr(
    language::Context& ctx, const jast::Ref<jast::ObjectCreationExpr>& e) {
  // Taken and cleared before the scope and the arguments are translated, so that a creation nested
  // in them does not see the target meant for this one.
  const auto target = std::exchange(pendingCallTarget_, nullptr);
  if (e->AnonymousClassBody && !e->AnonymousClassBody->empty()) return handleAnonymousClass(ctx, e);
  const auto range = location(ctx, e->Range);
  auto call = MakeNode<mast::Call>();
  call->SetCompactFileRange(range);
  const std::string simpleName = e->Type && e->Type->Name ? e->Type->Name->Identifier : "";
  std::string className;
  Ref<mast::Expression> outerInstance;
  bool diamond = false;
  if (e->Scope) {
    auto outer = handleExpression(ctx, e->Scope).Node;
    auto [type, terr] = mast::ResolveExpressionType(Scope(), outer);
    if (terr) return {nullptr, terr};
    auto named = mast::As<mast::TypeNamed>(type);
    if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(type))};
    const std::string outerName = named->TypeName();
    // With an outer value of type p/O, `o.new T()` gives the class path p/O//T, and the creator
    // below becomes p/O//T//T.
    className = outerName.empty() ? simpleName : outerName + "//" + simpleName;
    // Java throws when the outer value of a qualified creation is null, so the guard is put on
    // here without asking whether it is needed.
    outerInstance = MakeNode<mast::ExpressionUnary>(std::string("ensure_not_nil"), outer);
  } else {
    Ref<mast::Type> written = handleClassOrInterfaceResolveType(ctx, e->Type, IsStubbing());
    auto [resolved, rerr] = mast::resolve(Scope(), written, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    // The interface modifier is looked at only inside the abstract case, where it selects the more
    // precise of the two errors.
    if (auto ts = mast::As<mast::TypeStruct>(resolved); ts && ts->Modifier.Has(mast::ModifierAbstract)) {
      const auto& which = ts->Modifier.Has(mast::ModifierInterface) ? ErrObjectCreationOnInterface
                                                                     : ErrObjectCreationOnAbstractStruct;
      return {nullptr, NewProblemWithErrorSeverity(which, reflect::Any(describe(e->Type.get())))};
    }
    if (!resolved || mast::As<mast::TypeUnsupported>(resolved)) return {unsupportedAt(range), nullptr};
    Ref<mast::Type> base = resolved;
    if (auto instance = mast::As<mast::TypeGenericInstance>(base)) base = instance->Type;
    // A diamond takes Object for each of the class's parameters until a target infers them.
    diamond = e->Type->TypeArguments && e->Type->TypeArguments->empty();
    if (Error err = handleMethodCallTypeArguments(ctx, call, e->TypeArguments, diamond ? base : written)) {
      return {nullptr, err};
    }
    auto named = mast::As<mast::TypeNamed>(base);
    if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(resolved))};
    className = named->TypeName();
    if (auto outer = outerTypeOfInnerClass(resolved)) {
      // The innermost enclosing instance of the outer class: this, or this and its
      // "@@outer" steps, but never the this of another inner class.
      auto instance = enclosingInstanceOf(outer);
      if (instance.Err) return instance;
      outerInstance = instance.Node;
    }
  }
  auto arguments = handleArguments(ctx, e->Arguments, true);
  if (arguments.Err) return {nullptr, arguments.Err};
  std::vector<Ref<mast::Expression>> passed;
  // The enclosing instance is the creator's first parameter, so it must be in the list before
  // overload resolution counts and matches the arguments.
  if (outerInstance) passed.push_back(outerInstance);
  for (const auto& a : arguments.Node.value_or(std::vector<Ref<mast::Expression>>{})) passed.push_back(a);
  const std::string creator = className.empty() ? simpleName : className + "//" + simpleName;
  // A diamond's slots are left open, for the arguments or the target to infer.
  auto typeArguments = call->TypeArguments;
  // The slots are cleared in a copy; the call keeps its Object arguments as the fallback when
  // resolution brings no matching list.
  if (diamond && typeArguments) {
    for (auto& slot : *typeArguments) slot = nullptr;
  }
  // The target is visible to type inference only during this one resolution, and it is reset
  // before the error check so that no return leaves it set.
  callTarget_ = target;
  auto resolved = handleMethodCallResolveOverloads(creator, nullptr, typeArguments, passed);
  callTarget_ = nullptr;
  if (resolved.Err) {
    // An unsupported type or an unknown creator turns into an unsupported node, the latter with a
    // problem added; other errors, such as an ambiguous call, are passed on.
    if (ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode)) return {unsupportedAt(range), nullptr};
    if (ContainsError(resolved.Err, ErrUnknownFunction)) {
      addProblem(ctx, resolved.Err, e.get());
      return {unsupportedAt(range), nullptr};
    }
    return {nullptr, resolved.Err};
  }
  // Lambda bodies wait until here because their parameter types come from the chosen creator.
  auto withLambdas = translateLambdaArguments(ctx, resolved);
  if (withLambdas.Err) return {nullptr, withLambdas.Err};
  call->Arguments = argumentList(withLambdas.Node);
  call->Function = MakeNode<mast::Identifier>(resolved.Function->Name);
  if (diamond && resolved.TypeArguments && call->TypeArguments &&
      resolved.TypeArguments->size() == call->TypeArguments->size()) {
    call->TypeArguments = resolved.TypeArguments;
  }
  // Lets inferDiamondTypeArguments find this call later, when a target type is known.
  if (diamond && call->TypeArguments) diamondCreations_.insert(call);
  return {call, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
