#pragma once
// The libraries of "mvn dependency:list".

#include <string_view>
#include <vector>

#include "language/java/build/maven/artifact.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build::maven {

struct DependencyListResult {
  std::vector<ArtifactPtr> Artifacts;
  Error Err;
};

/// One artifact per "[INFO]    group:artifact:type[:classifier]:version:scope" line,
/// in output order, colours stripped; test scopes and test JARs are left out, other
/// types than "jar" are not implemented. Coordinates that are no plain path elements
/// (empty, ".", "..", holding "/" or NUL) are malformed data.
DependencyListResult parseDependencyList(std::string_view output);

}  // namespace kelvatrix::language::java::build::maven
