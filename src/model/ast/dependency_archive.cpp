// Packing a dependency into a ZIP archive.

#include <mutex>

#include "model/ast/dependency.h"
#include "model/ast/dependency_registry.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/zip_archive.h"

namespace kelvatrix::model::ast {

namespace {

// Every regular file below the version directory, in the walk's lexical order,
// named by its path inside that directory.
Error Pack(const std::string& versionDirectory, const std::string& archive) {
  if (Error err = osutils::MakeDirectories(versionDirectory, 0750)) return NewInternalError(err, versionDirectory);
  std::vector<osutils::ZipEntry> entries;
  Error err = osutils::Walk(versionDirectory, [&](const std::string& path, bool isDirectory, const Error& e) -> Error {
    if (e) return e;
    if (isDirectory) return nullptr;
    osutils::ReadFileResult file = osutils::ReadFile(path);
    if (file.Err) return NewInternalError(file.Err, path);
    entries.push_back({path.substr(versionDirectory.size() + 1), std::move(file.Bytes)});
    return nullptr;
  });
  if (err) return err;
  if (Error e = osutils::WriteZipArchive(archive, entries, 0666)) return NewInternalError(e, archive);
  return nullptr;
}

}  // namespace

CompressResult Dependency::Compress(const std::string& outputDirectory) {
  if (Error err = CheckDependencyReferenceForCache(*this)) return {{}, err};
  // The name may hold "/", which must not turn into folders of the output directory.
  std::string base;
  for (char c : Name) {
    if (c == '/') {
      base += "@@";
    } else {
      base += c;
    }
  }
  base += "@" + Version;
  const std::string temporaryRoot = osutils::JoinPath(outputDirectory, "." + base);
  const std::string archive = osutils::JoinPath(outputDirectory, base + ".zip");

  Error err;
  {
    std::unique_lock registryLock(Registry().lock);  // every write into a cache root is serialised
    const std::string previous = CachePath();
    err = save(temporaryRoot);
    // The temporary root is gone once this returns; the record keeps its own cache.
    std::unique_lock lock(packagesLock);
    cachePath = previous;
  }
  if (!err) err = Pack(osutils::JoinPath(temporaryRoot, dependencyPathRelative), archive);
  Error removeErr = osutils::RemoveAll(temporaryRoot);
  if (removeErr) removeErr = NewInternalError(removeErr, temporaryRoot);
  if (err) return {{}, NewCompoundErrorIfNecessary(err, removeErr)};
  if (removeErr) return {{}, removeErr};
  return {archive, nullptr};
}

}  // namespace kelvatrix::model::ast
