#include "language/java/workspace/dependency_loader.h"

#include "cache/lookup.h"
#include "cache/property.h"
#include "encoding/encoding.h"
#include "language/java/build/gradle_dependencies.h"
#include "language/java/build/maven/dependency_tree.h"
#include "language/java/workspace/project_configuration.h"
#include "model/errors/internal_error.h"
#include "model/language/language.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::workspace {

const std::string callerIDDependencyLoaderMaven = "java.workspace.dependencyLoaderMaven";
const std::string callerIDDependencyLoaderGradle = "java.workspace.dependencyLoaderGradle";
const std::string propertyIDDependencyLoaderMaven = callerIDDependencyLoaderMaven + ".dependencies";
const std::string propertyIDDependencyLoaderGradle = callerIDDependencyLoaderGradle + ".dependencies";

namespace {

using References = std::vector<model::ast::DependencyReference>;

model::DependencyLoader::Result dependenciesFromCache(const std::string& cachePath, const std::string& buildFilePath,
                                                     const std::string& propertyID) {
  cache::PropertyResult property = cache::PropertyForPath(cachePath, buildFilePath, propertyID);
  if (property.Err) return {{}, property.Err};
  if (!property.Bytes) return {{}, NewInternalError(ErrNotFound, propertyID)};
  References references;
  if (Error err = encoding::Binary().DecodeBytes(*property.Bytes, &references)) {
    return {{}, NewInternalError(err, propertyID)};
  }
  DependencyReferences result;
  for (auto& reference : references) result.push_back(std::make_shared<model::ast::DependencyReference>(std::move(reference)));
  return {std::move(result), nullptr};
}

Error storeDependenciesInCache(const std::string& cachePath, const std::string& buildFilePath,
                               const std::string& propertyID, const DependencyReferences& references) {
  References values;
  for (const auto& reference : references) values.push_back(*reference);
  encoding::EncodeResult encoded = encoding::Binary().EncodeBytes(values);
  if (encoded.err) return NewInternalError(encoded.err, propertyID);
  return cache::StorePropertyForPath(cachePath, buildFilePath, propertyID, encoded.bytes);
}

void Flatten(const std::vector<build::Dependency>& trees, DependencyReferences& into) {
  for (const auto& node : trees) {
    into.push_back(std::make_shared<model::ast::DependencyReference>(
        model::ast::NewDependencyReference(node.Name, node.Version, model::language::LanguageJava)));
    Flatten(node.Children, into);
  }
}

}  // namespace

model::DependencyLoader::Result dependenciesForProject(const std::string& cachePath, const std::string& projectPath,
                                                      const std::vector<std::string>& buildFileNames,
                                                      const std::string& callerID, const std::string& propertyID,
                                                      const ComputeDependencyTrees& compute) {
  ProjectFileResult file = findProjectFile(projectPath, buildFileNames);
  if (file.Err) return {{}, file.Err};
  if (file.FileName.empty()) return {};
  std::string path = osutils::JoinPath(projectPath, file.FileName);
  cache::ChangedResult changed = cache::FileContentChanged(cachePath, callerID, path);
  if (changed.Err) return {{}, changed.Err};
  if (!changed.Changed) {
    model::DependencyLoader::Result cached = dependenciesFromCache(cachePath, path, propertyID);
    if (!cached.Err) return cached;
  }
  DependencyTreesResult trees = compute(projectPath);
  if (trees.Err) return {{}, trees.Err};
  DependencyReferences references = dependenciesToDependencyReferences(trees.Dependencies);
  if (Error err = storeDependenciesInCache(cachePath, path, propertyID, references)) return {{}, err};
  if (Error err = cache::UpdateLookupForPath(cachePath, callerID, path)) return {{}, err};
  return {std::move(references), nullptr};
}

DependencyReferences dependenciesToDependencyReferences(const std::vector<build::Dependency>& trees) {
  DependencyReferences references;
  Flatten(trees, references);
  return references;
}

model::DependencyLoader::Result DependencyLoaderMaven::Dependencies() {
  return dependenciesForProject(cachePath, projectPath, defaultProjectFileNamesMaven, callerIDDependencyLoaderMaven,
                                propertyIDDependencyLoaderMaven, [](const std::string& project) {
                                  build::maven::DependenciesResult r = build::maven::MavenDependencies(project);
                                  return DependencyTreesResult{std::move(r.Dependencies), r.Err};
                                });
}

model::DependencyLoader::Result DependencyLoaderGradle::Dependencies() {
  return dependenciesForProject(cachePath, projectPath, defaultProjectFileNamesGradle, callerIDDependencyLoaderGradle,
                                propertyIDDependencyLoaderGradle, [](const std::string& project) {
                                  build::GradleDependenciesResult r = build::GradleDependencies(project);
                                  return DependencyTreesResult{std::move(r.Dependencies), r.Err};
                                });
}

}  // namespace kelvatrix::language::java::workspace
