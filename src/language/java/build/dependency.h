#pragma once
// `Dependency`: one library of a build tool's resolved dependency tree, kept apart
// from the dependency cache's record (model/ast/dependency.h), which carries a
// library's translated packages.

#include <cstddef>
#include <string>
#include <vector>

namespace kelvatrix::language::java::build {

/// The deepest nesting the tree readers build; deeper entries are placed at this level,
/// so that copying and dropping a tree never recurses without bound.
inline constexpr std::size_t kMaxDependencyTreeDepth = 1000;

/// A library with the libraries it pulls in, in the order the tool printed them.
struct Dependency {
  /// For Maven and Gradle trees the group id, ":" and the artifact id.
  std::string Name;
  std::string Version;
  std::vector<Dependency> Children;

  bool operator==(const Dependency&) const = default;
};

}  // namespace kelvatrix::language::java::build
