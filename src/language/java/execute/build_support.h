#pragma once
// `BuildSupport`: what the test runs use of the Java build support (the JAR groups
// and the support archive, class paths of loaded libraries, installed Java versions,
// the Maven runner and Gradle's test reports). The runners reach it through this
// interface, so that tests can stand in for the tools.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ast/dependency.h"
#include "model/errors/error.h"
#include "parser/xunit.h"

namespace kelvatrix::language::java::execute {

struct JavaEnvironmentResult {
  std::map<std::string, std::string> Environment;
  Error Err;
};

struct MavenCommandResult {
  /// The console output, standard error merged.
  std::string Output;
  Error Err;
};

class BuildSupport {
 public:
  virtual ~BuildSupport() = default;

  /// Scans the JAR groups once per process.
  virtual Error InitializeDependencyJARFilePaths() = 0;
  /// The version of `library` in the JAR group `group`; none when the group lacks it.
  virtual std::optional<std::string> DependencyJARVersion(const std::string& group, const std::string& library) = 0;
  /// The full paths of the group's JARs in file-name order.
  virtual std::vector<std::string> DependencyJARFilePaths(const std::string& group) = 0;
  /// The program's own support archive "Kelvatrix.jar".
  virtual std::string KelvatrixJARFilePath() = 0;
  /// The class path entries of loaded library dependencies.
  virtual std::vector<std::string> ClassPathsFromDependencies(const std::string& cachePath,
                                                              const std::vector<model::ast::DependencyPtr>& dependencies) = 0;
  /// The environment that runs the installed Java best matching `version`.
  virtual JavaEnvironmentResult JavaEnvironmentForVersion(const std::string& installPath, const std::string& version) = 0;
  /// Runs Maven without a time limit, with exactly `environment` or, without one, this
  /// process's whole environment.
  virtual MavenCommandResult MavenDependencyCommand(const std::string& workingDirectory,
                                                    const std::optional<std::map<std::string, std::string>>& environment,
                                                    const std::vector<std::string>& commandLine) = 0;
  /// The suites of Gradle's test reports below the project.
  virtual parser::XUnitResult GradleTestParseResults(const std::string& projectPath) = 0;
};

/// The process's build support.
std::shared_ptr<BuildSupport> DefaultBuildSupport();

}  // namespace kelvatrix::language::java::execute
