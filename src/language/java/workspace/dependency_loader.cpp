/*
 * Lists the libraries of a Maven or Gradle project as flat references and avoids running the build
 * tool while a cached list can be used. Both loaders hand dependenciesForProject their build file
 * names, cache identifiers and a function that computes the trees; with fetching disabled they add
 * a second function that does without the tool. The shared function finds the build file, checks
 * whether its content changed, tries the cache and otherwise computes. Two cache records work
 * together: the file's known content under the caller identifier and the encoded list under the
 * property identifier.
 */
#include "language/java/workspace/dependency_loader.h"

#include "cache/lookup.h"
#include "cache/property.h"
#include "encoding/encoding.h"
#include "language/java/build/gradle_dependencies.h"
#include "language/java/build/maven/dependency_tree.h"
#include "language/java/build/maven/fetch_dependencies.h"
#include "language/java/workspace/maven_properties.h"
#include "language/java/workspace/project_configuration.h"
#include "model/errors/internal_error.h"
#include "model/language/language.h"
#include "osutils/files.h"
#include "parser/maven_pom.h"

namespace kelvatrix::language::java::workspace {

const std::string callerIDDependencyLoaderMaven = "java.workspace.dependencyLoaderMaven";
const std::string callerIDDependencyLoaderGradle = "java.workspace.dependencyLoaderGradle";
// These have to stay below the caller identifiers: they are built from them at start-up, and
// variables of one source file are initialised in the order they are written.
const std::string propertyIDDependencyLoaderMaven = callerIDDependencyLoaderMaven + ".dependencies";
const std::string propertyIDDependencyLoaderGradle = callerIDDependencyLoaderGradle + ".dependencies";

namespace {

using References = std::vector<model::ast::DependencyReference>;

model::DependencyLoader::Result dependenciesFromCache(const std::string& cachePath, const std::string& buildFilePath,
                                                     const std::string& propertyID) {
  cache::PropertyResult property = cache::PropertyForPath(cachePath, buildFilePath, propertyID);
  if (property.Err) return {{}, property.Err};
  // A missing entry is reported as an error and not as an empty list, so the caller can tell
  // "nothing cached" from "no dependencies".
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
  // The list is encoded as plain values, not pointers, because dependenciesFromCache decodes into
  // that same type; the two must change together.
  for (const auto& reference : references) values.push_back(*reference);
  encoding::EncodeResult encoded = encoding::Binary().EncodeBytes(values);
  if (encoded.err) return NewInternalError(encoded.err, propertyID);
  return cache::StorePropertyForPath(cachePath, buildFilePath, propertyID, encoded.bytes);
}

bool FetchingDisabled(const model::config::StoreRef& configuration) {
  // Without a configuration store fetching counts as enabled.
  return configuration && model::config::GetIfExists<bool>(*configuration, "Code.DisableFetchingDependencies").first;
}

// Appends a node before it descends into its children, so a tree A(B(C), D) comes out as A, B, C,
// D.
void Flatten(const std::vector<build::Dependency>& trees, DependencyReferences& into) {
  for (const auto& node : trees) {
    into.push_back(std::make_shared<model::ast::DependencyReference>(
        model::ast::NewDependencyReference(node.Name, node.Version, model::language::LanguageJava)));
    Flatten(node.Children, into);
  }
}

}  // namespace

std::vector<build::Dependency> declaredDependencies(const parser::MavenPOMProject& pom) {
  // Versions given as a whole "${name}" are the properties' values; the rest stays as
  // written.
  parser::MavenPOMProperties properties;
  if (pom.Properties) properties = *pom.Properties;
  // Evaluated on a copy, as the POM is const. This lets a property defined by another property
  // yield its final value below.
  propertiesEvaluate(properties);
  auto version = [&](const std::string& v) {
    // "${boot}" has 7 characters, so the name is the 4 from position 2, "boot". The length check
    // keeps the empty "${}" from being looked up, and an unknown name falls through and stays as
    // written.
    if (v.size() > 3 && v.starts_with("${") && v.ends_with("}")) {
      if (auto it = properties.find(v.substr(2, v.size() - 3)); it != properties.end()) return it->second;
    }
    return v;
  };
  std::vector<build::Dependency> out;
  // The parent and the imported bills of materials fix the versions the project's
  // own dependencies get (a Spring Boot parent is the Spring Boot of the project).
  if (!pom.Parent.Artifact.empty()) {
    out.push_back({pom.Parent.Group + ":" + pom.Parent.Artifact, version(pom.Parent.Version), {}});
  }
  for (const auto& d : pom.Imports) out.push_back({d.Group + ":" + d.Artifact, version(d.Version), {}});
  for (const auto& d : pom.Dependencies) out.push_back({d.Group + ":" + d.Artifact, version(d.Version), {}});
  return out;
}

model::DependencyLoader::Result dependenciesForProject(const std::string& cachePath, const std::string& projectPath,
                                                      const std::vector<std::string>& buildFileNames,
                                                      const std::string& callerID, const std::string& propertyID,
                                                      const ComputeDependencyTrees& compute,
                                                      const ComputeDependencyTrees& withoutBuildTool) {
  ProjectFileResult file = findProjectFile(projectPath, buildFileNames);
  if (file.Err) return {{}, file.Err};
  // No build file is not an error: the result is empty and neither the cache nor the tool is
  // touched.
  if (file.FileName.empty()) return {};
  std::string path = osutils::JoinPath(projectPath, file.FileName);
  cache::ChangedResult changed = cache::FileContentChanged(cachePath, callerID, path);
  if (changed.Err) return {{}, changed.Err};
  if (!changed.Changed) {
    model::DependencyLoader::Result cached = dependenciesFromCache(cachePath, path, propertyID);
    // An error from the cache is dropped on purpose of falling through: a missing or undecodable
    // list is simply computed again.
    if (!cached.Err) return cached;
  }
  if (withoutBuildTool) {
    // Not stored: a later run with the build tool gets the whole tree.
    DependencyTreesResult declared = withoutBuildTool(projectPath);
    if (declared.Err) return {{}, declared.Err};
    return {dependenciesToDependencyReferences(declared.Dependencies), nullptr};
  }
  // A failed computation returns before anything is stored or recorded, so the next call tries
  // again.
  DependencyTreesResult trees = compute(projectPath);
  if (trees.Err) return {{}, trees.Err};
  DependencyReferences references = dependenciesToDependencyReferences(trees.Dependencies);
  // The list is stored before the file's content is recorded. The other way round, a failed store
  // would leave the file marked as unchanged while an older list is still in the cache, and that
  // list would then be returned as current.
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
  // Left empty unless fetching is disabled; an empty function tests as false, which is how
  // dependenciesForProject knows it may run the tool.
  ComputeDependencyTrees declared;
  if (FetchingDisabled(configuration)) {
    // Called only when the cache has no usable list. A POM that cannot be read or parsed is an
    // error that names the project, not an empty list.
    declared = [](const std::string& project) -> DependencyTreesResult {
      osutils::ReadFileResult read = osutils::ReadFile(osutils::JoinPath(project, "pom.xml"));
      if (read.Err) return {{}, NewInternalError(read.Err, project)};
      parser::MavenPOMResult pom = parser::ParseMavenPOM(read.Bytes);
      if (pom.Err) return {{}, NewInternalError(pom.Err, project)};
      return {declaredDependencies(pom.Project), nullptr};
    };
  }
  return dependenciesForProject(
      cachePath, projectPath, defaultProjectFileNamesMaven, callerIDDependencyLoaderMaven, propertyIDDependencyLoaderMaven,
      [this](const std::string& project) {
        // One Maven start gives this tree and the libraries' sources the fetch needs.
        build::maven::DependenciesResult r =
            build::maven::ReportedDependencies(cachePath, osutils::JoinPath(project, "pom.xml"));
        // The error travels along with the trees and is checked by dependenciesForProject before
        // the trees are used.
        return DependencyTreesResult{std::move(r.Dependencies), r.Err};
      },
      declared);
}

model::DependencyLoader::Result DependencyLoaderGradle::Dependencies() {
  ComputeDependencyTrees none;
  // The replacement returns no trees and no error, so an uncached project succeeds with an empty
  // list. As that list is not stored, enabling fetching later still runs Gradle.
  if (FetchingDisabled(configuration)) none = [](const std::string&) { return DependencyTreesResult{}; };
  return dependenciesForProject(
      cachePath, projectPath, defaultProjectFileNamesGradle, callerIDDependencyLoaderGradle,
      propertyIDDependencyLoaderGradle,
      [](const std::string& project) {
        build::GradleDependenciesResult r = build::GradleDependencies(project);
        return DependencyTreesResult{std::move(r.Dependencies), r.Err};
      },
      none);
}

}  // namespace kelvatrix::language::java::workspace
