#pragma once
// The entry of dependency fetching: whether a project's library sources must be
// fetched again, and fetching them (through Maven for a project with a "pom.xml",
// else from its custom dependency file).

#include <string>
#include <vector>

#include "language/java/build/artifact.h"
#include "language/java/build/custom_dependencies.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build {

/// The caller identifier under which the POM's checksum of the last fetch is kept.
extern const std::string fetchDependenciesCacheIdentifier;

struct NeedFetchResult {
  bool Need = false;
  Error Err;
};

/// Always yes without a POM (custom dependencies are copied and compiled on every
/// run); with one, whether it changed since the last fetch.
NeedFetchResult NeedFetchDependencies(const std::string& cachePath, const std::string& dataPath);

/// One artifact per library and the problems met (libraries without sources, a
/// dependency that did not compile); a Maven project ignores custom dependencies.
ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& dataPath);

/// The project's "pom.xml" when it is a regular file, else empty.
std::string pomFilePath(const std::string& dataPath);

}  // namespace kelvatrix::language::java::build
