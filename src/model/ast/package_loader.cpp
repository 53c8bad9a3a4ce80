/*
 * Maps import paths to the dependencies that provide them and loads packages through that map.
 * Registration puts the first provider of a path in DependencyLookup and further ones in
 * SharedPaths. Load asks a sole provider directly, but merges the packages of a shared path and
 * keeps the result in merged_. The mutex guards merged_ alone, so registration should be finished
 * before several tasks call Load.
 */
#include "model/ast/package_loader.h"

#include <algorithm>
#include <set>

#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

bool IsStandardLibrary(const DependencyPtr& d) { return d && d->Name == "stdlib"; }

}  // namespace

std::shared_ptr<PackageLoader> NewPackageLoader() { return std::make_shared<PackageLoader>(); }

ImportPathsResult PackageLoader::AddDependencies(const std::vector<DependencyPtr>& dependencies) {
  std::vector<std::string> added;
  for (const auto& d : dependencies) {
    ImportPathsResult r = addDependencies(d);
    // The paths collected so far are dropped from the answer, but their registrations stay in
    // DependencyLookup.
    if (r.Err) return {{}, r.Err};
    added.insert(added.end(), r.ImportPaths.begin(), r.ImportPaths.end());
  }
  return {std::move(added), nullptr};
}

ImportPathsResult PackageLoader::addDependencies(const DependencyPtr& dependency) {
  if (!dependency) return {};
  std::vector<std::string> added;
  for (const auto& path : dependency->importPaths()) {
    auto it = DependencyLookup.find(path);
    if (it == DependencyLookup.end()) {
      DependencyLookup.emplace(path, dependency);
      // Only paths seen for the first time are reported; one that gains a further provider is not.
      added.push_back(path);
      continue;
    }
    // A path the dependency already provides is passed over rather than ending the
    // registration: after a failed earlier attempt the rest of its packages still
    // get registered or their collision reported.
    if (it->second == dependency) continue;
    // The first dependency added keeps the unnamed package.
    if (path.empty() && !dependency->IsUserProject()) continue;
    // A user project shares no path: a collision is an error whether it was registered first or
    // comes second. Other dependencies may share one.
    if (dependency->IsUserProject() || it->second->IsUserProject()) {
      return {std::move(added), NewInternalError(ErrDuplicatePackage, path)};
    }
    auto& shared = SharedPaths[path];
    if (std::find(shared.begin(), shared.end(), dependency) != shared.end()) continue;
    shared.push_back(dependency);
    std::lock_guard lock(mergedLock_);
    // A package merged earlier lacks the new provider, so it is dropped and the next Load merges
    // again.
    merged_.erase(path);
  }
  return {std::move(added), nullptr};
}

std::vector<DependencyPtr> PackageLoader::Providers(const std::string& importPath) const {
  std::vector<DependencyPtr> out;
  auto it = DependencyLookup.find(importPath);
  if (it == DependencyLookup.end()) return out;
  out.push_back(it->second);
  if (auto shared = SharedPaths.find(importPath); shared != SharedPaths.end()) {
    out.insert(out.end(), shared->second.begin(), shared->second.end());
  }
  // The model's types win whatever order the dependencies came in.
  std::stable_partition(out.begin(), out.end(), IsStandardLibrary);
  return out;
}

// An unknown path gives a null package and no error. A provider's error ends the load before
// anything is stored in merged_, so a later call tries again.
PackageResult PackageLoader::Load(const std::string& importPath) const {
  auto it = DependencyLookup.find(importPath);
  if (it == DependencyLookup.end()) return {nullptr, nullptr};
  if (!SharedPaths.contains(importPath)) return it->second->Package(importPath);
  {
    // Held just for the lookup, not while the providers load their packages.
    std::lock_guard lock(mergedLock_);
    if (auto m = merged_.find(importPath); m != merged_.end()) return {m->second, nullptr};
  }
  std::vector<Ref<ast::Package>> packages;
  for (const auto& provider : Providers(importPath)) {
    PackageResult r = provider->Package(importPath);
    if (r.Err) return r;
    if (r.Package) packages.push_back(r.Package);
  }
  if (packages.empty()) return {nullptr, nullptr};
  Ref<ast::Package> merged = MergePackages(packages.front(), {packages.begin() + 1, packages.end()});
  std::lock_guard lock(mergedLock_);
  // Another task may have merged it meanwhile; all take the same package.
  auto [m, inserted] = merged_.emplace(importPath, merged);
  return {m->second, nullptr};
}

// Path, Dependencies and FileSet come from the first package alone. The result is a new node, so
// the first package's own declaration list is not extended.
Ref<ast::Package> MergePackages(const Ref<ast::Package>& first, const std::vector<Ref<ast::Package>>& others) {
  if (!first || others.empty()) return first;
  auto merged = MakeNode<ast::Package>();
  merged->Path = first->Path;
  merged->Dependencies = first->Dependencies;
  merged->FileSet = first->FileSet;
  std::vector<Ref<Declaration>> declarations;
  std::set<std::string> names;
  auto take = [&](const Ref<ast::Package>& p, bool always) {
    if (!p || !p->Declarations) return;
    for (const auto& d : *p->Declarations) {
      if (!d) continue;
      // The name is recorded even when always is set, so later packages cannot add it again. With
      // A, A, B first and then B, C, C, the result is A, A, B, C.
      bool fresh = names.insert(d->DeclarationName()).second;
      if (fresh || always) declarations.push_back(d);
    }
  };
  // The first package stays whole, also where it declares a name twice (overloads).
  take(first, true);
  for (const auto& p : others) take(p, false);
  merged->Declarations = std::move(declarations);
  return merged;
}

}  // namespace kelvatrix::model::ast
