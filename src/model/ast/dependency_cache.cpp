// The on-disk dependency cache: one directory per language, dependency and version,
// one binary-encoded file per package plus the metadata and the dependency list.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>

#include "encoding/encoding.h"
#include "executil/os_error.h"
#include "log/log.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_registry.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::model::ast {

namespace {

constexpr mode_t kDirectoryMode = 0750;
constexpr mode_t kFileMode = 0644;
constexpr const char* kAlternativePathVariable = "KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH";

using MetadataMap = std::optional<std::map<std::string, std::string>>;
using DependencyMapType = std::optional<std::map<std::string, std::vector<std::string>>>;

std::string WithExtension(std::string_view base) { return std::string(base) + std::string(kDependencyCacheFileExtension); }

// The directories first, then the file through a temporary name.
Error WriteCacheFile(const std::string& path, const std::string& bytes) {
  std::string dir = osutils::ParentDirectory(path);
  if (Error err = osutils::MakeDirectories(dir, kDirectoryMode)) return NewInternalError(err, dir);
  if (Error err = osutils::WriteFileAtomically(path, bytes, kFileMode)) return NewInternalError(err, path);
  return nullptr;
}

struct StagingResult {
  std::string Path;
  Error Err;
};

// A new directory beside `directory`, with the mode of the cache's directories.
StagingResult MakeStagingDirectory(const std::string& directory) {
  // Sets the threads of this process apart, while the random number sets apart the processes that
  // share the cache.
  static std::atomic<uint64_t> counter{0};
  std::random_device random;
  // Only a name already taken is worth another try with a new one; a different errno, such as that
  // of a missing parent, is returned at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For /c/lib/1 this gives something like /c/lib/.1.save-93-0. Staying in the same parent keeps
    // the later rename within one directory.
    std::string path = osutils::ParentDirectory(directory) + "/." + osutils::BaseName(directory) + ".save-" +
                       std::to_string(random()) + "-" + std::to_string(counter++);
    if (::mkdir(path.c_str(), kDirectoryMode) == 0) return {path, nullptr};
    if (errno != EEXIST) return {"", NewInternalError(executil::NewOsError("mkdir", path, errno), path)};
  }
  return {"", NewInternalError(executil::NewOsError("mkdir", directory, EEXIST), directory)};
}

Error deserializeProperty(const reflect::Type* t, void* destination, const std::string& path) {
  osutils::ReadFileResult file = osutils::ReadFile(path);
  if (file.Err) return NewInternalError(file.Err, path);
  if (Error err = encoding::Binary().DecodeBytes(file.Bytes, t, destination)) return NewInternalError(err, path);
  return nullptr;
}

}  // namespace

std::string Dependency::filePathForPackage(const std::string& root, const std::string& importPath) const {
  return osutils::JoinPath(osutils::JoinPath(root, dependencyPathRelative), WithExtension(importPath));
}

std::string Dependency::filePathInDependencyDirectory(const std::string& root, std::string_view baseName) const {
  return osutils::JoinPath(osutils::JoinPath(root, dependencyPathRelative), baseName);
}

// The file name comes from the package's own Path, not from the key of the table it stands in.
Error Dependency::savePackage(const std::string& directory, const Ref<ast::Package>& pkg) const {
  encoding::EncodeResult bytes = encoding::Binary().EncodeBytes(pkg);
  if (bytes.err) return bytes.err;
  // Must come before the path is joined: ../../x would otherwise leave the entry's directory.
  if (Error err = CheckImportPathForCache(pkg->Path)) return err;
  std::string path = osutils::JoinPath(directory, WithExtension(pkg->Path.empty() ? "@nopackage" : pkg->Path));
  log::Debugf("Save package %s", path);
  return WriteCacheFile(path, bytes.bytes);
}

Error Dependency::serializeProperty(const std::string& directory, const reflect::Type* t, const void* value,
                                    std::string_view fileName) const {
  encoding::EncodeResult bytes = encoding::Binary().EncodeBytes(t, value);
  if (bytes.err) return bytes.err;
  return WriteCacheFile(osutils::JoinPath(directory, fileName), bytes.bytes);
}

// Holds the exclusive lock over the file read, so that of two tasks wanting one package the second
// finds it in the table. On failure the entry stays null, and the next request tries the file
// again.
Error Dependency::loadPackage(const std::string& importPath) {
  std::unique_lock lock(packagesLock);
  // Read meanwhile by another task: reading again could meet a root that a save
  // has just moved the record to and not yet filled.
  if (auto it = packages.find(importPath); it != packages.end() && it->second) return nullptr;
  if (Error err = CheckImportPathForCache(importPath)) return err;
  std::string path = filePathForPackage(cachePath, importPath.empty() ? "@nopackage" : importPath);
  osutils::ReadFileResult file = osutils::ReadFile(path);
  if (file.Err) return NewInternalError(file.Err, path);
  Ref<ast::Package> pkg;
  if (Error err = encoding::Binary().DecodeBytes(file.Bytes, &pkg)) return NewInternalError(err, path);
  // Bytes can decode without error to a null reference, which the next line would dereference.
  if (!pkg) return NewInternalError(ErrMalformedData, path);
  packages[pkg->Path] = pkg;
  return nullptr;
}

// Works in two steps because loadPackage takes packagesLock exclusively itself: calling it under
// the shared lock would block forever. The first error ends the pass, and packages read before it
// stay loaded.
Error Dependency::loadAllPackages() {
  std::vector<std::string> unread;
  {
    std::shared_lock lock(packagesLock);
    for (const auto& [path, pkg] : packages) {
      if (!pkg) unread.push_back(path);
    }
  }
  for (const auto& path : unread) {
    if (isPackageLoaded(path)) continue;  // another task read it meanwhile
    if (Error err = loadPackage(path)) return err;
  }
  return nullptr;
}

// Writes below a directory that need not exist, since WriteCacheFile makes it with the first file;
// with nothing to write no directory appears. A null table entry is skipped. An empty metadata map
// still gets a file, while an absent one gets none.
Error Dependency::saveInto(const std::string& directory, const SymbolTable& table) const {
  for (const auto& [path, pkg] : table) {
    if (!pkg) continue;
    if (Error err = savePackage(directory, pkg)) return err;
  }
  if (Metadata) {
    if (Error err = serializeProperty(directory, reflect::TypeOf<MetadataMap>(), &Metadata, WithExtension("@metadata"))) {
      return err;
    }
  }
  DependencyMapType saved = DependencyMap();
  if (saved) {
    if (Error err = serializeProperty(directory, reflect::TypeOf<DependencyMapType>(), &saved,
                                      WithExtension("@dependencies"))) {
      return err;
    }
  }
  return nullptr;
}

// Moves the record to cacheRoot and writes it in one of two ways. If the entry's directory exists,
// the files go straight into it one by one, next to those already there. Otherwise they go into a
// staging directory that is renamed into place.
Error Dependency::save(const std::string& cacheRoot) {
  // Unread packages come from the root they were found under, so they are read
  // before the record moves to the new root.
  if (Error err = loadAllPackages()) return err;
  SymbolTable table;
  {
    // Path and table are taken under one lock, so readers see the new root together with a full
    // table; the slow writing then works on the copy without blocking them.
    std::unique_lock lock(packagesLock);
    cachePath = cacheRoot;
    table = packages;
  }
  std::string directory = osutils::JoinPath(cacheRoot, dependencyPathRelative);
  // Without this case an empty staging directory would be renamed into place and count as an entry
  // without packages.
  bool writesNothing = !Metadata && !DependencyMap() &&
                       std::none_of(table.begin(), table.end(), [](const auto& entry) { return entry.second != nullptr; });
  if (writesNothing || !osutils::CheckDirectory(directory)) return saveInto(directory, table);
  // A new entry is written beside its place and renamed into it whole, so that
  // another run sharing the cache never loads half a library.
  std::string parent = osutils::ParentDirectory(directory);
  if (Error err = osutils::MakeDirectories(parent, kDirectoryMode)) return NewInternalError(err, parent);
  StagingResult staging = MakeStagingDirectory(directory);
  if (staging.Err) return staging.Err;
  // The error is kept instead of returned, so each outcome from here on reaches RemoveAll; after a
  // successful rename the staging path no longer exists.
  Error err = saveInto(staging.Path, table);
  if (!err && ::rename(staging.Path.c_str(), directory.c_str()) != 0) {
    // Another run saved the same library meanwhile; its entry is as good as this one.
    if (errno != EEXIST && errno != ENOTEMPTY) {
      err = NewInternalError(executil::NewOsError("rename", directory, errno), directory);
    }
  }
  (void)osutils::RemoveAll(staging.Path);
  return err;
}

namespace {

enum class EntryFile { Package, Metadata, Dependencies };

// Each file of a dependency's directory: the metadata, the dependency list, or a
// package with its import path; other files are passed over.
Error walkEntry(const std::string& dependencyDirectory,
                const std::function<Error(EntryFile, const std::string& path, std::string importPath)>& visit) {
  const std::string extension(kDependencyCacheFileExtension);
  const std::string metadataFile = WithExtension("@metadata");
  const std::string dependenciesFile = WithExtension("@dependencies");
  return osutils::Walk(dependencyDirectory, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (err) return err;
    if (isDirectory) return nullptr;
    std::string base = osutils::BaseName(path);
    // The last dot counts, so a.b.kvxb is package a.b, while README.md and a name without a dot
    // are passed over.
    auto dot = base.rfind('.');
    if (dot == std::string::npos || base.compare(dot, std::string::npos, extension) != 0) return nullptr;
    if (base == metadataFile) return visit(EntryFile::Metadata, path, "");
    if (base == dependenciesFile) return visit(EntryFile::Dependencies, path, "");
    // Guards the arithmetic below: the path has to start with the directory and go on past the
    // separator.
    if (path.size() <= dependencyDirectory.size() + 1 || path.compare(0, dependencyDirectory.size(), dependencyDirectory) != 0) {
      return NewInternalError(ErrMalformedData, path);
    }
    // With directory /c/lib/1 and path /c/lib/1/java/lang.kvxb, the cut at 9 leaves
    // java/lang.kvxb, and dropping the 5 characters of the extension gives java/lang.
    std::string importPath = path.substr(dependencyDirectory.size() + 1);
    importPath.resize(importPath.size() - extension.size());
    if (importPath == "@nopackage") importPath.clear();
    return visit(EntryFile::Package, path, std::move(importPath));
  });
}

}  // namespace

// Lists packages as null entries without opening their files, so a corrupt package shows up only
// when asked for, while bad metadata or a bad dependency list fails the load. packagesLock is not
// taken: LoadFromCache calls this before the record is registered, when no other thread can reach
// it.
Error Dependency::preload(const std::string& dependencyDirectory) {
  packages = SymbolTable{};
  return walkEntry(dependencyDirectory, [&](EntryFile kind, const std::string& path, std::string importPath) -> Error {
    switch (kind) {
      case EntryFile::Metadata:
        return deserializeProperty(reflect::TypeOf<MetadataMap>(), &Metadata, path);
      case EntryFile::Dependencies: {
        DependencyMapType decoded;
        if (Error e = deserializeProperty(reflect::TypeOf<DependencyMapType>(), &decoded, path)) return e;
        std::lock_guard lock(dependencyMapLock);
        dependencyMap = std::move(decoded);
        return nullptr;
      }
      case EntryFile::Package:
        packages[std::move(importPath)] = nullptr;
        return nullptr;
    }
    return nullptr;
  });
}

// Entries become null but keep their keys, so the import paths are still listed and loadPackage
// can read them back. A failed walk is ignored, as packages it did not reach simply stay in
// memory.
void Dependency::ReleasePackages() {
  std::unique_lock lock(packagesLock);
  if (cachePath.empty()) return;
  // Another run may have saved this library first: only what its entry holds can be
  // read back, so a package it lacks stays.
  (void)walkEntry(osutils::JoinPath(cachePath, dependencyPathRelative),
                  [&](EntryFile kind, const std::string&, std::string importPath) -> Error {
                    if (kind != EntryFile::Package) return nullptr;
                    if (auto it = packages.find(importPath); it != packages.end()) it->second = nullptr;
                    return nullptr;
                  });
}

// Keeps the registry lock from lookup to registration, so callers asking at once for one
// identifier share one record. A registered record is returned before the path and the reference
// are checked, so an empty cachePath is fine for it.
DependencyResult LoadFromCache(const DependencyReference& reference, const std::string& cachePath) {
  auto& registry = Registry();
  std::unique_lock lock(registry.lock);
  const std::string identifier = reference.Identifier();
  if (auto byLanguage = registry.dependencies.find(reference.Language.String());
      byLanguage != registry.dependencies.end()) {
    if (auto it = byLanguage->second.find(identifier); it != byLanguage->second.end()) return {it->second, nullptr};
  }
  auto fail = [&](Error cause) {
    return DependencyResult{nullptr, NewCompoundError(ErrCannotLoadDependency, reference.Name, std::move(cause))};
  };
  if (cachePath.empty()) return fail(NewInternalError(ErrCachePathIsEmpty));
  if (Error err = CheckDependencyReferenceForCache(reference)) return fail(err);

  log::Infof("Load dependency %s:%s", reference.Name, reference.Version);
  const std::string relative = dependencyDirectoryPathRelative(reference.Language, reference.Name, reference.Version);
  std::string directory = osutils::JoinPath(cachePath, relative);
  log::Debugf("Loading dependency at %s", directory);
  std::string root = cachePath;
  // The second root is asked only when the first lacks this entry's directory, so one load never
  // mixes the two.
  if (Error err = osutils::CheckDirectory(directory)) {
    // A non-empty variable overwrites the registry's path, and the value remains after the
    // variable is unset.
    if (const char* env = std::getenv(kAlternativePathVariable); env && *env) registry.alternativePath = env;
    if (registry.alternativePath.empty()) return fail(NewInternalError(err, directory));
    std::string alternative = osutils::JoinPath(registry.alternativePath, relative);
    log::Debugf("Loading dependency from alternative path at %s", alternative);
    if (Error altErr = osutils::CheckDirectory(alternative)) return fail(NewInternalError(altErr, alternative));
    directory = alternative;
    // The root is kept, not the entry's directory, because loadPackage adds the relative path
    // itself.
    root = registry.alternativePath;
  }

  DependencyPtr d = NewDependency(reference.Name, reference.Version, reference.Language);
  d->cachePath = root;
  if (Error err = d->preload(directory)) return fail(err);
  // Reached only after preload succeeded, so a failed load leaves no record behind and can be
  // tried again.
  registry.dependencies[reference.Language.String()][identifier] = d;
  log::Debugf("Loaded dependency %s", reference.Name);
  return {d, nullptr};
}

// Takes registry.lock first and packagesLock inside save; code that needs both has to keep this
// order. A load through the registry waits until the files are written. The reference is checked
// before the record is registered, where it replaces an earlier one with the same identifier.
Error Dependency::Save(const std::string& cachePathIn) {
  if (cachePathIn.empty()) return NewInternalError(ErrCachePathIsEmpty);
  if (Error err = CheckDependencyReferenceForCache(*this)) return err;
  auto& registry = Registry();
  std::unique_lock lock(registry.lock);
  registry.dependencies[Language.String()][Identifier()] = shared_from_this();
  return save(cachePathIn);
}

}  // namespace kelvatrix::model::ast
