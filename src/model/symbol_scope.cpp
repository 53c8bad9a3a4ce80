// What a symbol brings into a scope, and its verification.

#include "model/ast/scope_dependencies.h"
#include "model/ast/symbol_table.h"
#include "model/ast/walk_verify.h"
#include "model/errors/internal_error.h"
#include "model/symbol.h"

namespace kelvatrix::model {

// Packages go in before globals, and that order decides who wins a name that both bring.
void Symbol::FillScope(ast::Scope& scope) const {
  // Levels are counted from zero, so the innermost index is one less than the count.
  int64_t innermost = scope.CurrentScopeLevel() - 1;
  for (const auto& [path, package] : Packages) {
    if (package) scope.addPackageDeclarationsToLevel(innermost, package);
  }
  if (!GlobalUsages) return;
  for (const auto& global : *GlobalUsages) {
    // A name that the packages already bind keeps that binding: a second binding in
    // one level would be a crash, and the tree is outside input.
    if (global) scope.AddIfNotExists(global->Name, global->Type);
  }
}

// Checks run in a fixed order and the first error ends them. Absent parts and null entries are
// skipped, so an empty symbol passes.
Error Symbol::Verify(ast::Scope* scope) const {
  std::optional<ast::Scope> own;
  if (scope == nullptr) {
    // The optional lives until the method returns, which keeps the pointer to it valid for all the
    // checks below. A scope given by the caller is used as it is and is not filled here.
    own.emplace(ast::Scope::NewScope());
    FillScope(*own);
    scope = &*own;
  }
  if (Function) {
    if (Error err = ast::WalkVerify(scope, Function)) return err;
  }
  if (CoverageStructure) {
    if (Error err = CoverageStructure->Verify()) {
      // The error is wrapped together with the structure it was found in.
      return NewInternalError(err, reflect::Any(CoverageStructure));
    }
  }
  for (const auto& [path, package] : Packages) {
    if (!package) continue;
    if (Error err = package->Verify(*scope)) return err;
  }
  if (GlobalUsages) {
    for (const auto& global : *GlobalUsages) {
      if (!global) continue;
      if (Error err = global->Verify(*scope)) return err;
    }
  }
  return nullptr;
}

std::map<std::string, std::set<std::string>> Symbol::Dependencies() const {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& [path, package] : Packages) {
    if (!package || !package->Dependencies) continue;
    // A set per language keeps a name shared by packages once: x@1 and y@2 from one package and
    // x@1 from another give two names.
    for (const auto& [language, names] : *package->Dependencies) out[language].insert(names.begin(), names.end());
  }
  return out;
}

ast::DependenciesResult Symbol::LoadDependencies(const std::string& cachePath, ast::Scope& scope) const {
  std::map<language::Language, std::set<std::string>> byLanguage;
  // The temporary map lives as long as the loop, so its sets can be moved out instead of copied.
  for (auto& [name, dependencies] : Dependencies()) byLanguage[language::Language(name)] = std::move(dependencies);
  return ast::LoadDependencies(cachePath, scope, byLanguage);
}

void Symbol::AddDeclaration(const std::string& fqn, const ast::Ref<ast::Declaration>& declaration) {
  ast::AddDeclaration(Packages, fqn, declaration);
}

}  // namespace kelvatrix::model
