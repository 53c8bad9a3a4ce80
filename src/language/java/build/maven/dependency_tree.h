#pragma once
// A Maven project's resolved dependency tree, read from "mvn dependency:tree".

#include <string>
#include <string_view>
#include <vector>

#include "language/java/build/dependency.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build::maven {

struct DependenciesResult {
  std::vector<Dependency> Dependencies;
  Error Err;
};

/// Runs "mvn dependency:tree" in the project (through `MavenDependencyCommand`, with
/// this process's environment) and reads the tree: the project itself, its
/// libraries of every scope as children.
DependenciesResult MavenDependencies(const std::string& projectPath);

/// The tree of the first dependency plugin's tree goal in the output ("--- dependency:"
/// of Maven 3.9, "--- maven-dependency-plugin:" before), colours stripped; jar
/// entries only. Output without a tree gives nothing.
std::vector<Dependency> mavenDependenciesOutput(std::string_view output);

}  // namespace kelvatrix::language::java::build::maven
