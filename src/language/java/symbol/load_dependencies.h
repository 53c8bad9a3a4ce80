#pragma once
// Loading a Java project's library dependencies: from the dependency cache, or
// fetched with the project's build tool and translated when fetching is allowed.

#include <vector>

#include "model/ast/dependency.h"
#include "model/config/registry.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::symbol {

struct LoadDependenciesResult {
  std::vector<model::ast::DependencyPtr> Dependencies;
  std::vector<Error> Problems;
  Error Err;
};

/// The dependencies of the references; `fetch` allows fetching those missing from
/// the cache.
LoadDependenciesResult loadDependencies(const model::Workspace& workspace,
                                        const model::config::DependencyReferences& references, bool fetch);

}  // namespace kelvatrix::language::java::symbol
