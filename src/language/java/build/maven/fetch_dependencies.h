#pragma once
// Fetching the sources of a Maven project's libraries: Maven, with a settings file of
// our own that makes the cache's "maven" directory its local repository, names the
// libraries ("dependency:list"), shows who pulls in whom ("dependency:tree") and
// downloads the source JARs ("dependency:sources"), all in one start.

#include <memory>
#include <string>
#include <vector>

#include "executil/execution_result.h"
#include "language/java/build/custom_dependencies.h"
#include "language/java/build/maven/dependency_tree.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build::maven {

/// One artifact per library of the POM that is not only for tests, each after the
/// libraries the dependency tree shows below it, unpacked where its sources could be
/// had; the problems name libraries without sources. Takes the Maven run that
/// `ReportedDependencies` made of the POM as it is now, else runs Maven once and
/// leaves the run for it.
ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& pomPath);

/// The POM's dependency tree (as `mavenDependenciesOutput` reads it) from one Maven
/// run of all three goals: the one `FetchDependencies` made of the POM as it is now,
/// else a new one that the next `FetchDependencies` in this process takes instead of
/// starting Maven again.
DependenciesResult ReportedDependencies(const std::string& cachePath, const std::string& pomPath);

struct MavenRunResult {
  std::shared_ptr<executil::ExecutionResult> Result;
  Error Err;
};

/// Runs "mvn --settings S --file POM --batch-mode -Dmaven.repo.local=R <goal>..." (without
/// the repository when it is empty) for at most an hour, the goals in order in one
/// start, standard error merged into the output.
MavenRunResult runMavenGoals(const std::string& settingsFilePath, const std::string& pomPath,
                             const std::vector<std::string>& goals, const std::string& repositoryPath = "");

/// Writes the three-line settings file whose local repository is `repositoryPath`.
Error writeLocalConfigurationFile(const std::string& settingsFilePath, const std::string& repositoryPath);

}  // namespace kelvatrix::language::java::build::maven
