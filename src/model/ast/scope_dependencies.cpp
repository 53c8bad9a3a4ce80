// The dependency level of a scope: library packages are registered with the
// scope's package loader and their declarations entered when a lookup first asks
// for a name inside them.

#include "model/ast/scope_dependencies.h"

#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/package_loader.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {
// The unnamed package and the system's internal one are entered in full when added.
bool IsLazilyLoadablePath(std::string_view path) { return !path.empty() && path != "kelvatrix/internal"; }
}  // namespace

// An empty list returns before the level check, so a scope without a dependency level accepts it.
// The loader is made on the first call that brings dependencies and reused afterwards, so later
// calls add to the same one.
Error Scope::AddDependencies(const std::vector<std::shared_ptr<Dependency>>& dependencies) {
  if (dependencies.empty()) return nullptr;
  if (dependencyIndex < 0) PanicWith("cannot add dependency as there is no dependency scope level");
  if (!DependencyLoader) DependencyLoader = NewPackageLoader();
  ImportPathsResult added = DependencyLoader->AddDependencies(dependencies);
  if (added.Err) return added.Err;
  for (const auto& path : added.ImportPaths) {
    // Lazy paths stay merely registered here; loadPackage reads them when a lookup asks for a name
    // inside them.
    if (IsLazilyLoadablePath(path)) continue;
    PackageResult r = DependencyLoader->Load(path);
    if (r.Err) return r.Err;
    if (!r.Package) {
      log::Debugf("could not load non-lazy-loadable package %q", path);
      continue;
    }
    // Entries a lookup made before stay, so adding more dependencies later cannot
    // meet them as duplicates.
    r.Package->IterateDeclarations([&](const Ref<Declaration>& d) { enterOnDependencyLevel(d, true); });
  }
  return nullptr;
}

// Brings one lazily loadable package onto the dependency level under its own path, without its
// declarations. Paths entered in full by AddDependencies are refused, so those packages have no
// entry of their own made here.
Ref<ast::Package> Scope::loadPackage(const std::string& packagePath) {
  if (!DependencyLoader || dependencyIndex < 0 || !IsLazilyLoadablePath(packagePath)) return nullptr;
  PackageResult r = DependencyLoader->Load(packagePath);
  if (r.Err || !r.Package) return nullptr;  // a package that cannot be read is a miss
  addToLevel(dependencyIndex, packagePath, r.Package, true);
  return r.Package;
}

// Runs the lookup purely for its side effect of entering the name on the level; the node found is
// dropped.
void Scope::cacheDeclaration(std::string_view name, int64_t levelIndex) { (void)GetFromLevel(name, levelIndex); }

// With withMembers false just the declaration itself goes in, and its members wait until one of
// them is asked for. With true, nested classes are entered down to their innermost members.
// Non-static variables are skipped in both cases.
void Scope::enterOnDependencyLevel(const Ref<Declaration>& d, bool withMembers) {
  if (!d) return;
  if (auto v = As<Variable>(d); v && !v->Modifier.Has(ModifierStatic)) return;
  addToLevel(dependencyIndex, d->DeclarationName(), d, true);
  if (withMembers && d->IsFamily(Family::DeclarationComposed)) {
    d->IterateDeclarations([&](const Ref<Declaration>& m) { enterOnDependencyLevel(m, true); });
  }
}

// Resolves a name by entering as little as possible. For "a/b/T//m" the package is "a/b" and the
// root path "a/b/T": the package is loaded if needed, its declarations are entered up to T, then
// T's members, and the name is read back from the entries.
Ref<Node> Scope::getFromDependencyLevel(std::string_view nameView) {
  const int64_t level = dependencyIndex;
  auto entry = [&](std::string_view n) -> Ref<Node> {
    const auto& entries = Scopes.at(static_cast<std::size_t>(level)).Read().Entries;
    auto it = entries.find(n);
    return it == entries.end() ? nullptr : it->second;
  };
  auto explored = [&]() -> const NameMap<int64_t>* {
    const auto& e = Scopes.at(static_cast<std::size_t>(level)).Read().exploredDeclarationsIndices;
    return e ? &*e : nullptr;
  };
  auto record = [&](const std::string& key, int64_t value) {
    auto& data = writable(level);
    if (!data.exploredDeclarationsIndices) data.exploredDeclarationsIndices.emplace();
    (*data.exploredDeclarationsIndices)[key] = value;
  };
  const std::string name(nameView);

  // The whole name is tried as a package path before it is split, so "a/b" yields the package
  // itself.
  if (Ref<ast::Package> pkg = loadPackage(name)) return pkg;

  auto [packagePath, rootTypeName] = SymbolPackageAndRootTypeName(name);
  if (packagePath.empty()) return entry(name);

  Ref<Node> packageNode = entry(packagePath);
  if (!packageNode) {
    if (!DependencyLoader) return nullptr;
    packageNode = loadPackage(packagePath);
    if (!packageNode) return nullptr;
  }
  auto pkg = As<ast::Package>(packageNode);
  if (!pkg) return nullptr;

  const std::string rootPath = packagePath + "/" + rootTypeName;
  // A recorded root path means its members are already in. The answer is then a miss without
  // consulting the entries, so this function serves names the level does not hold yet.
  if (const auto* e = explored(); e && e->contains(rootPath)) return nullptr;

  // A sub-package of the same path is no root type whose members could be entered.
  if (Ref<Node> root = entry(rootPath); root && root->IsFamily(Family::DeclarationComposed) && !As<ast::Package>(root)) {
    As<Declaration>(root)->IterateDeclarations([&](const Ref<Declaration>& m) { enterOnDependencyLevel(m, true); });
    // The check above asks whether the key is present, so the 0 has no meaning as an index here.
    record(rootPath, 0);
    return entry(name);
  }

  const auto count = static_cast<int64_t>(pkg->Declarations ? pkg->Declarations->size() : 0);
  int64_t start = 0;
  if (const auto* e = explored()) {
    if (auto it = e->find(packagePath); it != e->end()) {
      // The recorded value is the index where the last exploration stopped, or the declaration
      // count once it ran to the end. With three declarations, finding the second records 1, the
      // next search starts at 2, and a miss records 3, after which further misses end here.
      if (it->second == count) return nullptr;
      start = it->second + 1;
    }
  }
  int64_t stoppedAt = count;
  for (int64_t i = start; i < count; ++i) {
    const Ref<Declaration>& d = (*pkg->Declarations)[static_cast<std::size_t>(i)];
    if (!d) continue;
    if (auto v = As<Variable>(d); v && !v->Modifier.Has(ModifierStatic)) continue;
    enterOnDependencyLevel(d, false);
    if (d->DeclarationName() != rootPath) continue;
    // A name longer than the root path asks for a member, so the members go in at once. A lookup
    // of the type alone leaves them for later.
    if (name.size() != rootPath.size() && d->IsFamily(Family::DeclarationComposed)) {
      d->IterateDeclarations([&](const Ref<Declaration>& m) { enterOnDependencyLevel(m, true); });
      record(rootPath, 0);
    }
    stoppedAt = i;
    break;
  }
  record(packagePath, stoppedAt);
  return entry(name);
}

// The visited set is shared by all languages and identifiers, so a dependency reached twice is
// added once. Everything is loaded before the scope is touched, which is why a failed load changes
// no level.
DependenciesResult LoadDependencies(const std::string& cachePath, Scope& scope,
                                    const std::map<model::language::Language, std::set<std::string>>& dependencies) {
  if (dependencies.empty()) return {{}, nullptr};
  std::set<const Dependency*> visited;
  std::vector<DependencyPtr> loaded;
  for (const auto& [language, identifiers] : dependencies) {
    for (const auto& identifier : identifiers) {
      DependencyResult d = LoadDependencyByReference(cachePath, language, identifier);
      if (d.Err) return {{}, d.Err};
      DependenciesResult all = transitiveDependenciesRecursive(d.Dependency, visited);
      if (all.Err) return {{}, all.Err};
      loaded.insert(loaded.end(), all.Dependencies.begin(), all.Dependencies.end());
    }
  }
  // Marking has to come before AddDependencies, which panics without a dependency level. The push
  // that follows keeps global declarations on a level of their own, directly above the libraries.
  scope.MarkDependency();
  if (Error err = scope.AddDependencies(loaded)) return {{}, err};
  scope.Push();
  scope.MarkGlobal();
  return {std::move(loaded), nullptr};
}

}  // namespace kelvatrix::model::ast
