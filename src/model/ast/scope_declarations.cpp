// Entering packages and declarations into scope levels.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::model::ast {

namespace {
// Library packages enter by their path first and load their declarations on demand;
// the unnamed package and the system's own internal one always enter in full.
bool IsLazilyLoadable(const ast::Package& pkg) { return !pkg.Path.empty() && pkg.Path != "kelvatrix/internal"; }
}  // namespace

void Scope::AddDeclarations(const SymbolTable& ds) { addDeclarationsToLevel(CurrentScopeLevel() - 1, ds); }

void Scope::AddDeclaration(const Ref<Declaration>& d) { addDeclarationToLevel(CurrentScopeLevel() - 1, d); }

bool Scope::IsUnsupported(std::string_view name) const {
  Ref<Node> n = Get(name);
  return n && (IsA<TypeUnsupported>(*n) || IsA<Unsupported>(*n));
}

void Scope::addDeclarationsToLevel(int64_t levelIndex, const SymbolTable& ds) {
  for (const auto& [path, pkg] : ds) addPackageDeclarationsToLevel(levelIndex, pkg);
}

void Scope::addPackageDeclarationsToLevel(int64_t levelIndex, const Ref<ast::Package>& pkg) {
  if (!pkg) return;
  bool lazy = IsLazilyLoadable(*pkg);
  if (lazy && !Get(pkg->Path)) addToLevel(levelIndex, pkg->Path, pkg, false);
  if (lazy && levelIndex == dependencyIndex) return;
  pkg->IterateDeclarations([&](const Ref<Declaration>& d) { addDeclarationToLevel(levelIndex, d); });
}

void Scope::addDeclarationToLevel(int64_t levelIndex, const Ref<Declaration>& d) {
  if (!d) return;
  // Instance fields and other non-static variables live in their objects, not here.
  if (auto v = As<Variable>(d); v && !v->Modifier.Has(ModifierStatic)) return;
  addToLevel(levelIndex, d->DeclarationName(), d, false);
  if (d->IsFamily(Family::DeclarationComposed)) {
    d->IterateDeclarations([&](const Ref<Declaration>& m) { addDeclarationToLevel(levelIndex, m); });
  }
}

Error Scope::addVariableWithResolveType(const Ref<Variable>& v) {
  auto [t, err] = resolveNested(*this, v->Type,
                                resolveOptionTypeReferenceForTypeStruct | resolveOptionTypeReferenceForTypeEnum |
                                    resolveOptionTypeReferenceForTypeAlias |
                                    resolveOptionUnwrapTypeVariadicParameter);
  if (err) return err;
  auto declared = MakeNode<Variable>();
  declared->Name = v->Name;
  declared->Type = t;
  Add(declared->Name, declared);
  return nullptr;
}

}  // namespace kelvatrix::model::ast
