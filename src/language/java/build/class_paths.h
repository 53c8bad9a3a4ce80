#pragma once
// The class path entries of a project's loaded library dependencies.

#include <string>
#include <vector>

#include "model/ast/dependency.h"

namespace kelvatrix::language::java::build {

/// The cache path joined with the "binaryPath" metadata of each dependency, in
/// order; the pre-translated standard library ("stdlib") and dependencies without
/// that entry add nothing.
std::vector<std::string> ClassPathsFromDependencies(const std::string& cachePath,
                                                    const std::vector<model::ast::DependencyPtr>& dependencies);

}  // namespace kelvatrix::language::java::build
