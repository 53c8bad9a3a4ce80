#pragma once
// The dependency loaders of Maven and Gradle projects: the libraries the build tool
// resolves, flattened from its dependency tree and kept in the cache until the build
// file's content changes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language/java/build/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/config/store.h"
#include "model/workspace.h"
#include "parser/maven_pom.h"

namespace kelvatrix::language::java::workspace {

extern const std::string callerIDDependencyLoaderMaven;
extern const std::string callerIDDependencyLoaderGradle;
/// The caller identifiers followed by ".dependencies".
extern const std::string propertyIDDependencyLoaderMaven;
extern const std::string propertyIDDependencyLoaderGradle;

using DependencyReferences = std::vector<std::shared_ptr<model::ast::DependencyReference>>;

/// Lists a Maven project's libraries from "mvn dependency:tree".
class DependencyLoaderMaven final : public model::DependencyLoader {
 public:
  DependencyLoaderMaven(std::string cachePath, std::string projectPath)
      : cachePath(std::move(cachePath)), projectPath(std::move(projectPath)) {}
  Result Dependencies() override;

  std::string cachePath;
  std::string projectPath;
  /// Read when the list is asked for: with "Code.DisableFetchingDependencies" the
  /// project's build code (Maven, its .mvn/jvm.config agents and extensions) must not
  /// run, so the list comes from the cache or else from the POM's own dependencies.
  model::config::StoreRef configuration;
};

/// Lists a Gradle project's libraries from "gradle dependencies".
class DependencyLoaderGradle final : public model::DependencyLoader {
 public:
  DependencyLoaderGradle(std::string cachePath, std::string projectPath)
      : cachePath(std::move(cachePath)), projectPath(std::move(projectPath)) {}
  Result Dependencies() override;

  std::string cachePath;
  std::string projectPath;
  /// As for Maven: with fetching disabled Gradle is not run, and the list comes from
  /// the cache or is empty.
  model::config::StoreRef configuration;
};

/// What a POM itself names, without Maven: its parent, the bills of materials it
/// imports and its own dependencies, in that order, each without children; a version
/// that is one whole "${name}" is the property's value.
std::vector<build::Dependency> declaredDependencies(const parser::MavenPOMProject& pom);

struct DependencyTreesResult {
  std::vector<build::Dependency> Dependencies;
  Error Err;
};
using ComputeDependencyTrees = std::function<DependencyTreesResult(const std::string& projectPath)>;

/// The references of the project's first build file among `buildFileNames` (none
/// without one): from the cache while the file's content is the one recorded, else
/// computed by `compute`, stored and recorded. Unreadable cache entries are computed
/// anew; failing to store fails. With `withoutBuildTool`, what is not cached comes from
/// it instead of `compute` and is not stored.
model::DependencyLoader::Result dependenciesForProject(const std::string& cachePath, const std::string& projectPath,
                                                      const std::vector<std::string>& buildFileNames,
                                                      const std::string& callerID, const std::string& propertyID,
                                                      const ComputeDependencyTrees& compute,
                                                      const ComputeDependencyTrees& withoutBuildTool = {});

/// Every node of the trees, parents before their children, duplicates kept, as a
/// "java" reference.
DependencyReferences dependenciesToDependencyReferences(const std::vector<build::Dependency>& trees);

}  // namespace kelvatrix::language::java::workspace
