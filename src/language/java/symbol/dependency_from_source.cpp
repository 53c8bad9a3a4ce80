#include "language/java/symbol/dependency_from_source.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

StubsResult generateStubsWithDependencies(const std::string&, const std::vector<model::ast::DependencyPtr>&,
                                          const std::string& sourcePath, const std::string&,
                                          const model::config::LayerRef&) {
  return {{}, NewInternalError(ErrNotImplemented, sourcePath)};
}

SaveSymbolsResult saveSymbols(const std::string&, const std::vector<model::ast::DependencyPtr>&,
                              const std::string& dataPath, const std::string&) {
  return {{}, {}, NewInternalError(ErrNotImplemented, dataPath)};
}

}  // namespace kelvatrix::language::java::symbol
