#pragma once
// Loading an analysed symbol's library dependencies into a scope.

#include <map>
#include <set>
#include <string>

#include "model/ast/dependency.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// Loads the dependencies named per language (and everything they depend on, each
/// once), makes the scope's innermost level its dependency level, registers them
/// there and pushes a global level. An empty map changes nothing; a dependency
/// that fails to load leaves the scope untouched.
DependenciesResult LoadDependencies(const std::string& cachePath, Scope& scope,
                                    const std::map<model::language::Language, std::set<std::string>>& dependencies);

}  // namespace kelvatrix::model::ast
