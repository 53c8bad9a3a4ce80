#pragma once
// The two translation steps of a library fetched as sources: its source tree turned
// into stub files (declarations whose bodies only call Kelvatrix), and the stubs
// translated, bodies included, into the packages of the library's cache entry.

#include <string>
#include <vector>

#include "model/ast/dependency.h"
#include "model/config/store.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

struct StubsResult {
  std::vector<Error> Problems;
  Error Err;
};

/// Writes stub files for the library below `sourcePath` into `destinationPath` (ending
/// in "/"), with the libraries loaded before it as preloaded dependencies: one file per
/// type of the stubbing translation, a skeleton (no imports, supertypes or members) of
/// every Java file directly in `sourcePath` whose stub is not there, and copies of
/// ".kelvatrix" and "pom.xml". A library without ".kelvatrix/settings.json" gets one in
/// `sourcePath`. A failed stubbing translation is the first problem; stubbing goes on.
StubsResult generateStubsWithDependencies(const std::string& cachePath,
                                          const std::vector<model::ast::DependencyPtr>& dependencies,
                                          const std::string& sourcePath, const std::string& destinationPath,
                                          const model::config::LayerRef& configurationLayer);

struct SaveSymbolsResult {
  model::ast::SymbolTable Packages;
  std::vector<Error> Problems;
  Error Err;
};

/// Translates the stub files in `dataPath` as the project `dependencyShortName`; a
/// crash of the translation is a "recovered panic" problem and no packages.
SaveSymbolsResult saveSymbols(const std::string& cachePath, const std::vector<model::ast::DependencyPtr>& dependencies,
                              const std::string& dataPath, const std::string& dependencyShortName);

/// Copies `sourcePath`/`relativePath` to `destinationPath`/`relativePath`: a regular
/// file's content, or a directory as a tree whose links stay links; nothing when the
/// source is absent, "unsupported file kind" for any other kind of file.
Error copyPath(const std::string& sourcePath, const std::string& destinationPath, const std::string& relativePath);

}  // namespace kelvatrix::language::java::symbol
