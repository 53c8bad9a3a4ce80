// Object creation: new C(...) as a call of the class's creator chosen by overload
// resolution, an inner class getting its enclosing instance first.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/transpiler.h"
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
    if (resolved == outerClass) return {current, nullptr};
    auto [inherits, ierr] = resolved->InheritsFrom(Scope(), outerClass);
    if (ierr) return {nullptr, ierr};
    if (inherits) return {current, nullptr};
    if (!outerTypeOfInnerClass(resolved)) break;
    current = MakeNode<mast::ExpressionSelect>(current, std::string(jast::OuterIdentifier));
  }
  // A static context, or no enclosing instance of the outer class.
  return {nullptr, NewProblemWithErrorSeverity(ErrUnknownIdentifier, reflect::Any(outer->TypeName()))};
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionObjectCreationExpr(
    language::Context& ctx, const jast::Ref<jast::ObjectCreationExpr>& e) {
  if (e->AnonymousClassBody && !e->AnonymousClassBody->empty()) return handleAnonymousClass(ctx, e);
  const auto range = location(ctx, e->Range);
  auto call = MakeNode<mast::Call>();
  call->SetCompactFileRange(range);
  const std::string simpleName = e->Type && e->Type->Name ? e->Type->Name->Identifier : "";
  std::string className;
  Ref<mast::Expression> outerInstance;
  if (e->Scope) {
    auto outer = handleExpression(ctx, e->Scope).Node;
    auto [type, terr] = mast::ResolveExpressionType(Scope(), outer);
    if (terr) return {nullptr, terr};
    auto named = mast::As<mast::TypeNamed>(type);
    if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, nodeData(type))};
    const std::string outerName = named->TypeName();
    className = outerName.empty() ? simpleName : outerName + "//" + simpleName;
    outerInstance = MakeNode<mast::ExpressionUnary>(std::string("ensure_not_nil"), outer);
  } else {
    Ref<mast::Type> written = handleClassOrInterfaceResolveType(ctx, e->Type, IsStubbing());
    auto [resolved, rerr] = mast::resolve(Scope(), written, mast::kAliasesPointersAndVariadic);
    if (rerr) return {nullptr, rerr};
    if (auto ts = mast::As<mast::TypeStruct>(resolved); ts && ts->Modifier.Has(mast::ModifierAbstract)) {
      const auto& which = ts->Modifier.Has(mast::ModifierInterface) ? ErrObjectCreationOnInterface
                                                                     : ErrObjectCreationOnAbstractStruct;
      return {nullptr, NewProblemWithErrorSeverity(which, reflect::Any(describe(e->Type.get())))};
    }
    if (!resolved || mast::As<mast::TypeUnsupported>(resolved)) return {unsupportedAt(range), nullptr};
    if (Error err = handleMethodCallTypeArguments(ctx, call, e->TypeArguments, written)) return {nullptr, err};
    Ref<mast::Type> base = resolved;
    if (auto instance = mast::As<mast::TypeGenericInstance>(base)) base = instance->Type;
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
  auto arguments = handleArguments(ctx, e->Arguments);
  if (arguments.Err) return {nullptr, arguments.Err};
  std::vector<Ref<mast::Expression>> passed;
  if (outerInstance) passed.push_back(outerInstance);
  for (const auto& a : arguments.Node.value_or(std::vector<Ref<mast::Expression>>{})) passed.push_back(a);
  const std::string creator = className.empty() ? simpleName : className + "//" + simpleName;
  auto resolved = handleMethodCallResolveOverloads(creator, nullptr, call->TypeArguments, passed);
  if (resolved.Err) {
    if (ContainsError(resolved.Err, ErrEncounteredTypeUnsupportedNode)) return {unsupportedAt(range), nullptr};
    if (ContainsError(resolved.Err, ErrUnknownFunction)) {
      ctx.AddProblem(resolved.Err);
      return {unsupportedAt(range), nullptr};
    }
    return {nullptr, resolved.Err};
  }
  call->Arguments = argumentList(resolved.Arguments);
  call->Function = MakeNode<mast::Identifier>(resolved.Function->Name);
  return {call, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
