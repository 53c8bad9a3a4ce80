// Whether code at the current place of a scope may access a field.

#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

std::pair<bool, Error> Variable::IsVisible(const Scope& scope, const Ref<ast::TypeNamed>& declaringType) const {
  if (Modifier.IsVisibilityPublic()) return {true, nullptr};
  auto [fn, err] = scope.Function();
  if (err) return {false, err};
  // Private and inherited-only members are never visible from here.
  if (!Modifier.IsVisibilityPackagePrivate() || !declaringType) return {false, nullptr};
  return {SymbolPackage(fn->Name) == SymbolPackage(declaringType->TypeName()), nullptr};
}

}  // namespace kelvatrix::model::ast
