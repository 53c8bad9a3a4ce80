/*
 * Chooses where a project's library sources come from and whether a fetch is due. A regular
 * pom.xml sends the work to Maven; without one a custom dependency file is used, and with neither
 * the result is empty and carries no error. NeedFetchDependencies asks about the entry that
 * FetchDependencies updates, so both must keep the same cache path and identifier.
 */
#include "language/java/build/fetch_dependencies.h"

#include "cache/lookup.h"
#include "language/java/build/maven/fetch_dependencies.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::build {

const std::string fetchDependenciesCacheIdentifier = "language.java.build.FetchDependencies";

std::string pomFilePath(const std::string& dataPath) {
  std::string pom = osutils::JoinPath(dataPath, "pom.xml");
  return osutils::KindOfFile(pom).Kind == osutils::FileKind::Regular ? pom : "";
}

NeedFetchResult NeedFetchDependencies(const std::string& cachePath, const std::string& dataPath) {
  std::string pom = pomFilePath(dataPath);
  if (pom.empty()) return {true, nullptr};
  cache::ChangedResult changed = cache::FileContentChanged(cachePath, fetchDependenciesCacheIdentifier, pom);
  return {changed.Changed, changed.Err};
}

ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& dataPath) {
  std::string pom = pomFilePath(dataPath);
  if (!pom.empty()) {
    ArtifactsResult fetched = maven::FetchDependencies(cachePath, pom);
    if (fetched.Err) return fetched;
    // Runs only after Maven succeeded, so a failed fetch does not record its POM as fetched. When
    // the update itself fails, the artifacts are dropped and the problems kept.
    if (Error err = cache::UpdateLookupForPath(cachePath, fetchDependenciesCacheIdentifier, pom)) {
      return {{}, std::move(fetched.Problems), err};
    }
    return fetched;
  }
  if (osutils::KindOfFile(osutils::JoinPath(dataPath, kCustomDependencyFile)).Kind != osutils::FileKind::Regular) {
    return {};
  }
  return customDependencies(cachePath, dataPath);
}

}  // namespace kelvatrix::language::java::build
