#pragma once
// The order in which a project's fetched libraries are translated: each after the
// libraries it pulls in, so that its translation knows their types.

#include <vector>

#include "language/java/build/dependency.h"
#include "language/java/build/maven/artifact.h"

namespace kelvatrix::language::java::build::maven {

/// The artifacts in the order of the tree's entries children first (a library after
/// the ones printed below it); artifacts the tree lacks follow in their own order.
std::vector<ArtifactPtr> orderByDependencyTree(std::vector<ArtifactPtr> artifacts,
                                               const std::vector<Dependency>& tree);

}  // namespace kelvatrix::language::java::build::maven
