// The callee of a call expression's function part.

#include "model/ast/expression_type.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// A method selection: the element's type, with the type parameters of a generic
// instance bound while the method is looked up in it.
CalleeLookup SelectedMethod(Scope& scope, const Ref<ExpressionSelect>& select) {
  auto [elementType, err] = ExpressionTypeOf(scope, select->Element);
  if (err) return {nullptr, nullptr, nullptr, err};
  auto [resolved, rerr] = resolveNested(scope, elementType, kNestedAsReferences);
  if (rerr) return {nullptr, nullptr, nullptr, rerr};

  auto lookUp = [&, &resolved = resolved]() -> CalleeLookup {
    FunctionLookup found = scope.GetFunctionByName(resolved, select->Selector);
    if (found.err) return {nullptr, nullptr, nullptr, found.err};
    if (!found.function) return {nullptr, nullptr, nullptr, NewInternalError(ErrUnknownFunction, select)};
    return {select->Element, found.function, found.effectiveReceiverType, nullptr};
  };

  auto instance = As<TypeGenericInstance>(ResolvePointer(resolved));
  if (!instance) return lookUp();
  // The instance's levels close on every way out, a crash included, and the level
  // count comes back to its value at entry whatever the hooks leave behind.
  int64_t atEntry = scope.CurrentScopeLevel();
  auto restore = [&] {
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  };
  if (Error verr = instance->ScopeVisit(scope)) {
    restore();
    return {nullptr, nullptr, nullptr, verr};
  }
  try {
    CalleeLookup r = lookUp();
    instance->ScopeExit(scope);
    restore();
    return r;
  } catch (...) {
    instance->ScopeExit(scope);
    restore();
    throw;
  }
}

}  // namespace

CalleeLookup Scope::GetFunctionWithEffectiveReceiver(const Ref<Expression>& e) {
  if (auto id = As<Identifier>(e)) {
    FunctionLookup found = GetFunctionByName(nullptr, id->Name);
    return {nullptr, found.function, found.effectiveReceiverType, found.err};
  }
  if (auto select = As<ExpressionSelect>(e)) return SelectedMethod(*this, select);
  if (auto fn = As<ast::Function>(e)) return {nullptr, fn, nullptr, nullptr};
  return {nullptr, nullptr, nullptr, NewInternalError(ErrUnknownNodeType, e)};
}

CalleeLookup Scope::GetFunction(const Ref<Expression>& e) {
  CalleeLookup r = GetFunctionWithEffectiveReceiver(e);
  r.effectiveReceiverType = nullptr;
  return r;
}

}  // namespace kelvatrix::model::ast
