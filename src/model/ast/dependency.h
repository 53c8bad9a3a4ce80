#pragma once
// `Dependency`: a library, a language's standard library or the analysed project
// with the syntax-tree packages translated from it and the dependencies it uses in
// turn. Records live in one process-wide registry keyed by language and identifier,
// so all analyses of a run share one record, and packages are read from the on-disk
// dependency cache one at a time, when first asked for.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast/dependency_reference.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model::ast {

class Dependency;
/// Records are shared: by the registry, package loaders and scopes.
using DependencyPtr = std::shared_ptr<Dependency>;

/// The file extension of every file in the dependency cache.
inline constexpr std::string_view kDependencyCacheFileExtension = ".kvxb";

/// Whether a dependency is the analysed project: version "@dev" or "@signature"
/// and a name other than "stdlib".
bool IsUserProject(const DependencyReference& reference);

/// The dependency's directory below a cache root: "dependencies", the language,
/// "stdlib" or the SHA-256 of the cleaned name with "/" written "@@" and ":" "@",
/// and the version.
std::string dependencyDirectoryPathRelative(const model::language::Language& language, std::string_view name,
                                            std::string_view version);

/// Refuses references whose language or version would lead a cache path out of its
/// directory ("", ".", "..", "/", NUL) and names holding NUL; an internal error
/// wrapping `ErrInvalidDependencyReference` with the offending text as data.
Error CheckDependencyReferenceForCache(const DependencyReference& reference);

/// Refuses import paths that would lead a package file out of the dependency's
/// directory or onto one of its fixed files: absolute paths, "", "." and ".."
/// elements, NUL, and a last element "@metadata", "@dependencies" or "@nopackage".
/// The empty import path (the unnamed package) is allowed.
Error CheckImportPathForCache(std::string_view importPath);

struct PackageResult {
  Ref<ast::Package> Package;
  Error Err;
};

struct PackagesResult {
  SymbolTable Packages;
  Error Err;
};

struct DependenciesResult {
  std::vector<DependencyPtr> Dependencies;
  Error Err;
};

struct CompressResult {
  std::string Path;
  Error Err;
};

struct DependencyResult {
  DependencyPtr Dependency;
  Error Err;
};

class Dependency : public DependencyReference, public std::enable_shared_from_this<Dependency> {
 public:
  /// Free-form facts saved with the dependency ("binaryPath" of Java libraries);
  /// absent means no metadata file is written.
  std::optional<std::map<std::string, std::string>> Metadata;

  /// The identifier: cleaned name, "@" and version.
  std::string ReferenceName() const { return Identifier(); }
  bool IsUserProject() const { return ast::IsUserProject(*this); }

  /// Replaces the package table (a freshly translated project's packages).
  void SetPackages(SymbolTable packages);
  /// Records the direct dependencies: their identifiers are appended per language
  /// and the records kept. An empty list changes nothing.
  void SetDependencies(const std::vector<DependencyPtr>& dependencies);

  /// The package of the import path, read from the cache on first use; null without
  /// error when the dependency has no such package.
  PackageResult Package(const std::string& importPath);
  /// Every package, each read first when still unread; a snapshot of the table.
  PackagesResult Packages();
  /// Forgets the packages read or translated, once they are saved: each is read from
  /// the cache again when next asked for, so that a library translated in this run
  /// takes no more memory than one taken from the cache. Nothing without a cache
  /// path; a package missing from the saved entry stays.
  void ReleasePackages();
  /// The number of packages held in memory.
  std::size_t loadedPackageCount() const;

  /// The direct dependencies as records, loaded from the cache on first request.
  DependenciesResult Dependencies();
  /// Every dependency reachable from this one, each once, depth-first pre-order;
  /// this one itself only when a cycle leads back to it.
  DependenciesResult TransitiveDependencies();

  /// Registers the record (replacing an earlier one of the same language and
  /// identifier) and writes it below the cache path.
  Error Save(const std::string& cachePath);
  /// Packs the dependency into the archive "<name>@<version>.zip" in the output
  /// directory ("/" of the name written "@@"), entries named by their path inside
  /// the version directory; returns the archive's path.
  CompressResult Compress(const std::string& outputDirectory);

  /// The cache root the dependency was loaded from or last saved to.
  std::string CachePath() const;
  /// The dependency's directory relative to a cache root.
  const std::string& DependencyPathRelative() const { return dependencyPathRelative; }
  /// The direct dependencies as saved: language to identifiers.
  std::optional<std::map<std::string, std::vector<std::string>>> DependencyMap() const;

  /// Whether the import path is a key of the package table (read or not).
  bool hasPackage(const std::string& importPath) const;
  /// Whether the package of the import path has been read.
  bool isPackageLoaded(const std::string& importPath) const;
  /// The import paths of the table, read or not.
  std::vector<std::string> importPaths() const;

  // Use NewDependency; public only for std::make_shared.
  Dependency() = default;

 private:
  friend DependencyPtr NewDependency(std::string_view name, std::string_view version,
                                     model::language::Language language);
  friend DependencyResult LoadFromCache(const DependencyReference& reference, const std::string& cachePath);

  std::string filePathForPackage(const std::string& root, const std::string& importPath) const;
  std::string filePathInDependencyDirectory(const std::string& root, std::string_view baseName) const;
  Error save(const std::string& cacheRoot);
  Error saveInto(const std::string& directory, const SymbolTable& table) const;
  Error savePackage(const std::string& directory, const Ref<ast::Package>& pkg) const;
  Error serializeProperty(const std::string& directory, const reflect::Type* t, const void* value,
                          std::string_view fileName) const;
  Error preload(const std::string& dependencyDirectory);
  Error loadPackage(const std::string& importPath);
  Error loadAllPackages();

  std::string dependencyPathRelative;

  mutable std::shared_mutex packagesLock;  // guards packages and cachePath
  std::string cachePath;
  SymbolTable packages;

  mutable std::shared_mutex dependenciesLock;  // guards dependencies, serialises their loading
  std::vector<DependencyPtr> dependencies;
  // The saved identifiers; read while saving under the registry lock, which comes
  // after `dependenciesLock` in the lock order, so it has a lock of its own that is
  // never held while another is taken.
  mutable std::mutex dependencyMapLock;
  std::optional<std::map<std::string, std::vector<std::string>>> dependencyMap;
};

/// A new record for a freshly translated dependency: cleaned name, empty metadata,
/// no packages, no dependencies and no cache path.
DependencyPtr NewDependency(std::string_view name, std::string_view version, model::language::Language language);

/// The registered record of the reference, or the dependency read from the cache
/// (its directory listing, metadata and dependency list; packages stay unread):
/// below the cache path, else below the second root. A failure is "cannot load
/// dependency" with the reference's name and the cause.
DependencyResult LoadFromCache(const DependencyReference& reference, const std::string& cachePath);

/// `LoadFromCache` of the reference that the identifier names.
DependencyResult LoadDependencyByReference(const std::string& cachePath, const model::language::Language& language,
                                           std::string_view identifier);

/// The dependency and, depth first, everything it depends on that `visited` does
/// not hold yet; every record met is added to `visited`.
DependenciesResult transitiveDependenciesRecursive(const DependencyPtr& dependency,
                                                   std::set<const Dependency*>& visited);

/// The second cache root, consulted when a dependency's directory is missing below
/// the first; the environment variable
/// KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH, when set and not empty,
/// replaces it on each such consultation.
std::string DependencyCacheDirectoryAlternativePath();
void SetDependencyCacheDirectoryAlternativePath(std::string path);

/// The registered record, or null.
DependencyPtr RegisteredDependency(const model::language::Language& language, const std::string& identifier);

}  // namespace kelvatrix::model::ast
