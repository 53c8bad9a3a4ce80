#pragma once
// The two translation steps of a library fetched as sources: its source tree turned
// into stub files, and the stubs translated into packages. Both need the Java
// translator and the stub generator; until they land they answer "functionality not
// yet been implemented", which dependency loading records as the library's
// translation failure.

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
/// in "/"), with the libraries loaded before it as preloaded dependencies.
StubsResult generateStubsWithDependencies(const std::string& cachePath,
                                          const std::vector<model::ast::DependencyPtr>& dependencies,
                                          const std::string& sourcePath, const std::string& destinationPath,
                                          const model::config::LayerRef& configurationLayer);

struct SaveSymbolsResult {
  model::ast::SymbolTable Packages;
  std::vector<Error> Problems;
  Error Err;
};

/// Translates the stub files in `dataPath` as the project `dependencyShortName`.
SaveSymbolsResult saveSymbols(const std::string& cachePath, const std::vector<model::ast::DependencyPtr>& dependencies,
                              const std::string& dataPath, const std::string& dependencyShortName);

}  // namespace kelvatrix::language::java::symbol
