#pragma once
// Finds and parses the source files of one language below a directory.

#include <functional>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "model/errors/error.h"

namespace kelvatrix::language::typescript::symbol {

/// Visits the files below `directoryPath` (the root included, depth first, names in
/// byte order, symbolic links never followed, the root neither) whose lower-cased
/// extension is `extension`; subdirectories only when `recursive`. Entries that cannot
/// be read are logged at debug level and skipped. An error of `visit` ends the walk
/// and is returned, wrapped in an internal error with the file's path.
Error WalkSourceFiles(const std::string& extension, const std::string& directoryPath, bool recursive,
                      const std::function<Error(const std::string& path)>& visit);

template <class F>
struct LoadDirectoryResult {
  std::vector<F> Files;
  Error Err;
};

/// Parses every file of the adapter's default extension below `directoryPath` with
/// `parseFile`, in walk order. The first failure gives no files and an internal error
/// with the directory path.
template <class F>
LoadDirectoryResult<F> LoadDirectory(const Adapter& adapter, const std::string& directoryPath,
                                     bool shouldLoadSubDirectories,
                                     const std::function<std::pair<F, Error>(const std::string&)>& parseFile) {
  LoadDirectoryResult<F> out;
  Error err = WalkSourceFiles(adapter.DefaultFileExtension(), directoryPath, shouldLoadSubDirectories,
                              [&](const std::string& path) -> Error {
                                auto [file, parseErr] = parseFile(path);
                                if (parseErr) return parseErr;
                                out.Files.push_back(std::move(file));
                                return nullptr;
                              });
  if (err) return {{}, NewInternalError(err, reflect::Any(directoryPath))};
  return out;
}

}  // namespace kelvatrix::language::typescript::symbol
