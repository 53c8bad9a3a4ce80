#pragma once
// Which configuration a Java project directory carries: from its Maven or Gradle build
// file, or from a bare "src" directory.

#include <string>
#include <vector>

#include "model/config/store.h"
#include "model/errors/error.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::workspace {

/// The build file names of each build system, in the order they are tried.
extern const std::vector<std::string> defaultProjectFileNamesMaven;
extern const std::vector<std::string> defaultProjectFileNamesGradle;

struct ProjectConfigurationResult {
  /// Absent when the directory carries no Java configuration.
  model::config::LayerRef Layer;
  /// Warnings about the build file (unresolvable property references).
  std::vector<Error> Problems;
  Error Err;
};

/// A fresh layer with the source and tests paths, the test-file placement and, for
/// Maven, the source encoding and Java version of the project directory, plus the
/// build file's name under "Code.ConfigurationPath" unless the project's configuration
/// already has it. For the workspace's own directory it also installs the build
/// tool's dependency loader on the project context (for Maven before the POM is
/// read, so that it stays even when reading fails).
ProjectConfigurationResult parseProjectConfiguration(const model::Workspace& workspace, const std::string& projectPath);

struct ProjectFileResult {
  /// The first name that is an existing regular file, or empty.
  std::string FileName;
  Error Err;
};

/// The first of `names` that is a regular file in `directory`; a name that exists as
/// something else (a directory) fails.
ProjectFileResult findProjectFile(const std::string& directory, const std::vector<std::string>& names);

/// The Maven layer of a POM's text; the POM's decoding error fails it.
ProjectConfigurationResult parseProjectConfigurationMavenData(const std::string& projectPath,
                                                              const std::string& relativePath,
                                                              const std::string& pomText);

/// rel/src/main/java when it exists, else rel/src when that exists, else
/// rel/src/main/java.
std::string findSourceDirectory(const std::string& projectPath, const std::string& relativePath);

}  // namespace kelvatrix::language::java::workspace
