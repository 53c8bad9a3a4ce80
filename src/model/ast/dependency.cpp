// Dependency records, their package tables and dependency lists, and the registry.

#include "model/ast/dependency.h"

#include <algorithm>

#include "bytesutil/hex_digest.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at each position and the loop
// would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// A single path element that cannot leave its directory.
bool IsPlainElement(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

}  // namespace

bool IsUserProject(const DependencyReference& reference) {
  return (reference.Version == "@dev" || reference.Version == "@signature") &&
         CleanDependencyName(reference.Name) != "stdlib";
}

// Only the name is hashed; language and version enter the path as they are, which is why
// CheckDependencyReferenceForCache limits them to plain elements. A cleaned name a/b:c becomes
// a@@b@c before hashing. Changing any step here moves the directory, and entries already in a
// cache are no longer found.
std::string dependencyDirectoryPathRelative(const model::language::Language& language, std::string_view name,
                                            std::string_view version) {
  std::string escaped = CleanDependencyName(name);
  ReplaceAll(escaped, "/", "@@");
  ReplaceAll(escaped, ":", "@");
  std::string directory = escaped == "stdlib" ? escaped : bytesutil::Sha256Hex(escaped);
  return "dependencies/" + language.String() + "/" + directory + "/" + std::string(version);
}

Error CheckDependencyReferenceForCache(const DependencyReference& reference) {
  if (!IsPlainElement(reference.Language.String())) {
    return NewInternalError(ErrInvalidDependencyReference, reference.Language.String());
  }
  if (!IsPlainElement(reference.Version)) return NewInternalError(ErrInvalidDependencyReference, reference.Version);
  if (reference.Name.find('\0') != std::string::npos) {
    return NewInternalError(ErrInvalidDependencyReference, reference.Name);
  }
  return nullptr;
}

// Splits at each slash and checks every element, so /a, a//b and a/ all fail on an empty one. The
// reserved names count only as the last element: a/@metadata is refused, @metadata/a passes.
Error CheckImportPathForCache(std::string_view importPath) {
  if (importPath.empty()) return nullptr;
  std::string_view rest = importPath;
  std::string_view last;
  for (;;) {
    auto slash = rest.find('/');
    last = rest.substr(0, slash);
    if (!IsPlainElement(last)) return NewInternalError(ErrMalformedData, std::string(importPath));
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  if (last == "@metadata" || last == "@dependencies" || last == "@nopackage") {
    return NewInternalError(ErrMalformedData, std::string(importPath));
  }
  return nullptr;
}

DependencyPtr NewDependency(std::string_view name, std::string_view version, model::language::Language language) {
  auto d = std::make_shared<Dependency>();
  d->Name = CleanDependencyName(name);
  d->Version = std::string(version);
  d->Language = std::move(language);
  d->Metadata.emplace();
  // Built from the record's own fields, because the language parameter has been moved from and the
  // name field holds the cleaned form.
  d->dependencyPathRelative = dependencyDirectoryPathRelative(d->Language, d->Name, d->Version);
  return d;
}

void Dependency::SetPackages(SymbolTable table) {
  std::unique_lock lock(packagesLock);
  packages = std::move(table);
}

bool Dependency::hasPackage(const std::string& importPath) const {
  std::shared_lock lock(packagesLock);
  return packages.contains(importPath);
}

// A key with a null package is known but unread, so this can be false where hasPackage is true.
bool Dependency::isPackageLoaded(const std::string& importPath) const {
  std::shared_lock lock(packagesLock);
  auto it = packages.find(importPath);
  return it != packages.end() && it->second;
}

std::vector<std::string> Dependency::importPaths() const {
  std::shared_lock lock(packagesLock);
  std::vector<std::string> out;
  out.reserve(packages.size());
  for (const auto& [path, pkg] : packages) out.push_back(path);
  return out;
}

// Returned as a copy, since the path may change once the lock is released. Dependencies calls this
// while holding dependenciesLock, so packagesLock comes after that lock.
std::string Dependency::CachePath() const {
  std::shared_lock lock(packagesLock);
  return cachePath;
}

std::size_t Dependency::loadedPackageCount() const {
  std::shared_lock lock(packagesLock);
  return static_cast<std::size_t>(
      std::count_if(packages.begin(), packages.end(), [](const auto& entry) { return entry.second != nullptr; }));
}

PackageResult Dependency::Package(const std::string& importPath) {
  {
    // The shared lock ends with this block: std::shared_mutex cannot be upgraded, so holding it
    // here would block a load that writes the table. The entry is looked up again afterwards
    // because the table may change while no lock is held.
    std::shared_lock lock(packagesLock);
    auto it = packages.find(importPath);
    if (it == packages.end()) return {nullptr, nullptr};
    if (it->second) return {it->second, nullptr};
  }
  if (Error err = loadPackage(importPath)) return {nullptr, err};
  std::shared_lock lock(packagesLock);
  auto it = packages.find(importPath);
  return {it == packages.end() ? nullptr : it->second, nullptr};
}

PackagesResult Dependency::Packages() {
  if (Error err = loadAllPackages()) return {{}, err};
  std::shared_lock lock(packagesLock);
  return {packages, nullptr};
}

void Dependency::SetDependencies(const std::vector<DependencyPtr>& list) {
  // Returning here keeps an unset dependencyMap unset, which Dependencies reads as having no
  // dependencies.
  if (list.empty()) return;
  std::unique_lock lock(dependenciesLock);
  {
    std::lock_guard mapLock(dependencyMapLock);
    if (!dependencyMap) dependencyMap.emplace();
    for (const auto& d : list) {
      if (d) (*dependencyMap)[d->Language.String()].push_back(d->Identifier());
    }
  }
  dependencies = list;
}

std::optional<std::map<std::string, std::vector<std::string>>> Dependency::DependencyMap() const {
  std::lock_guard lock(dependencyMapLock);
  return dependencyMap;
}

DependenciesResult Dependency::Dependencies() {
  // Takes a copy, so dependencyMapLock is free again before dependenciesLock is taken, as the lock
  // order asks.
  auto saved = DependencyMap();
  if (!saved) return {{}, nullptr};
  // Held exclusively for the whole load, so a second caller waits and then finds the list filled
  // instead of loading it again.
  std::unique_lock lock(dependenciesLock);
  if (dependencies.empty()) {
    const std::string root = CachePath();
    std::vector<DependencyPtr> loaded;
    for (const auto& [language, identifiers] : *saved) {
      for (const auto& identifier : identifiers) {
        DependencyResult r = LoadDependencyByReference(root, model::language::Language(language), identifier);
        if (r.Err) return {{}, r.Err};
        loaded.push_back(r.Dependency);
      }
    }
    // Stored only after every identifier has loaded: a failure leaves the list empty, and the next
    // call tries afresh.
    dependencies = std::move(loaded);
  }
  return {dependencies, nullptr};
}

DependenciesResult transitiveDependenciesRecursive(const DependencyPtr& dependency,
                                                   std::set<const Dependency*>& visited) {
  // Marking the record before descending ends cycles and drops repeats. If A uses B and C and both
  // use D, the result is A, B, D, C.
  if (!dependency || !visited.insert(dependency.get()).second) return {{}, nullptr};
  DependenciesResult direct = dependency->Dependencies();
  if (direct.Err) return {{}, direct.Err};
  std::vector<DependencyPtr> out{dependency};
  for (const auto& d : direct.Dependencies) {
    DependenciesResult below = transitiveDependenciesRecursive(d, visited);
    if (below.Err) return {{}, below.Err};
    out.insert(out.end(), below.Dependencies.begin(), below.Dependencies.end());
  }
  return {std::move(out), nullptr};
}

DependenciesResult Dependency::TransitiveDependencies() {
  DependenciesResult direct = Dependencies();
  if (direct.Err) return direct;
  // This record is not marked as visited, so a cycle can list it: with A using B and B using A,
  // the result for A is B, A.
  std::set<const Dependency*> visited;
  std::vector<DependencyPtr> out;
  for (const auto& d : direct.Dependencies) {
    DependenciesResult below = transitiveDependenciesRecursive(d, visited);
    if (below.Err) return {{}, below.Err};
    out.insert(out.end(), below.Dependencies.begin(), below.Dependencies.end());
  }
  return {std::move(out), nullptr};
}

DependencyResult LoadDependencyByReference(const std::string& cachePath, const model::language::Language& language,
                                           std::string_view identifier) {
  // An identifier carries name and version but no language, so the language comes separately, as
  // the key under which dependencyMap keeps it.
  DependencyReferenceFromIdentifierResult r = DependencyReferenceFromIdentifier(identifier, language);
  if (r.Err) return {nullptr, r.Err};
  return LoadFromCache(r.Reference, cachePath);
}

}  // namespace kelvatrix::model::ast
