#pragma once
// Fetching the sources of a Maven project's libraries: Maven, with a settings file of
// our own that makes the cache's "maven" directory its local repository, downloads
// the source JARs ("dependency:sources"), names the libraries ("dependency:list") and
// shows who pulls in whom ("dependency:tree").

#include <memory>
#include <string>
#include <vector>

#include "executil/execution_result.h"
#include "language/java/build/custom_dependencies.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build::maven {

/// One artifact per library of the POM that is not only for tests, each after the
/// libraries the dependency tree shows below it, unpacked where its sources could be
/// had; the problems name libraries without sources.
ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& pomPath);

/// Runs "dependency:sources" for the POM with the settings file and local repository.
Error DownloadDependencies(const std::string& settingsFilePath, const std::string& pomPath,
                           const std::string& repositoryPath = "");

struct MavenRunResult {
  std::shared_ptr<executil::ExecutionResult> Result;
  Error Err;
};

/// Runs "mvn --settings S --file POM --batch-mode -Dmaven.repo.local=R <goal>" (without
/// the repository when it is empty) for at most an hour, standard error merged into
/// the output.
MavenRunResult runMavenCommand(const std::string& settingsFilePath, const std::string& pomPath,
                               const std::string& goal, const std::string& repositoryPath = "");

/// Writes the three-line settings file whose local repository is `repositoryPath`.
Error writeLocalConfigurationFile(const std::string& settingsFilePath, const std::string& repositoryPath);

}  // namespace kelvatrix::language::java::build::maven
