#pragma once
// `Dependency`: one library of a build tool's resolved dependency tree, kept apart
// from the dependency cache's record (model/ast/dependency.h), which carries a
// library's translated packages.

#include <string>
#include <vector>

namespace kelvatrix::language::java::build {

/// A library with the libraries it pulls in, in the order the tool printed them.
struct Dependency {
  /// For Maven and Gradle trees the group id, ":" and the artifact id.
  std::string Name;
  std::string Version;
  std::vector<Dependency> Children;

  bool operator==(const Dependency&) const = default;
};

}  // namespace kelvatrix::language::java::build
