#pragma once
// A Gradle project's resolved dependency trees, read from "gradle dependencies".

#include <string>
#include <string_view>
#include <vector>

#include "language/java/build/dependency.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build {

struct GradleDependenciesResult {
  std::vector<Dependency> Dependencies;
  Error Err;
};

/// Runs "gradle dependencies" in the project with this process's environment and no
/// time limit, and reads its trees; a failure carries the project path and the output.
GradleDependenciesResult GradleDependencies(const std::string& projectPath);

/// The trees of every configuration in output order (a library once per
/// configuration that holds it), resolved versions taken; after "> Task
/// :dependencies" or, from Gradle 4, ":dependencies". Project dependencies and lines
/// that are no dependency are passed over.
std::vector<Dependency> gradleDependenciesOutput(std::string_view output);

}  // namespace kelvatrix::language::java::build
