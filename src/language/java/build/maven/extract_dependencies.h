#pragma once
// Unpacking the source JARs that Maven fetched next to each library.

#include <string>
#include <vector>

#include "language/java/build/custom_dependencies.h"
#include "language/java/build/maven/artifact.h"

namespace kelvatrix::language::java::build::maven {

/// Every artifact, in order; each whose source JAR is in the cache (for snapshots
/// after one more look in the snapshot repository) is unpacked anew beside it with
/// "jar xf" and gets the default project settings file. A library without a source
/// JAR or a failed unpack is a problem; failing to prepare a source directory fails.
ArtifactsResult extractDependencies(const std::string& cachePath, const std::vector<ArtifactPtr>& artifacts);

}  // namespace kelvatrix::language::java::build::maven
