/*
 * Turns a project directory into a configuration layer by trying a Maven build file, then a Gradle
 * one, then a plain source directory. File checks go through the project's full path, while the
 * paths stored in the layer are mostly relative to the workspace's data path, which is why the two
 * travel together through the helpers. The Maven branch reads and decodes the POM and may return
 * warnings beside the layer; the Gradle branch goes by the build file's presence alone. A
 * directory that fits none of the three gives an empty result without an error.
 */
#include "language/java/workspace/project_configuration.h"

#include "cache/cache_path.h"
#include "language/java/ast/treesitter/loader.h"
#include "language/java/workspace/dependency_loader.h"
#include "language/java/workspace/maven_properties.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/test_generation.h"
#include "osutils/files.h"
#include "parser/maven_pom.h"

namespace kelvatrix::language::java::workspace {

const std::vector<std::string> defaultProjectFileNamesMaven = {"pom.xml"};
const std::vector<std::string> defaultProjectFileNamesGradle = {"build.gradle", "build.gradle.kts"};

namespace {

const std::string kConfigurationPathKey = "Code.ConfigurationPath";

bool IsDirectory(const std::string& path) { return osutils::KindOfFile(path).Kind == osutils::FileKind::Directory; }

// The part shared by Maven and Gradle projects. The tests path is left to the caller, since Maven
// may take it from the POM while Gradle uses a fixed one.
std::shared_ptr<model::config::MapStore> NewProjectLayer(const std::string& projectPath,
                                                         const std::string& relativePath) {
  auto layer = model::config::NewMapStore();
  layer->Set("Code.SourcePath", findSourceDirectory(projectPath, relativePath));
  layer->Set("TestGeneration.TestFileLocation", model::TestFileLocationTestsPathWithPackage);
  return layer;
}

// Adds the file handling around the decoding of the text: it reads the build file, puts its path
// on errors and turns the property errors into warnings that name it.
ProjectConfigurationResult parseProjectConfigurationMaven(const std::string& projectPath,
                                                          const std::string& relativePath,
                                                          const std::string& buildFileName) {
  std::string path = osutils::JoinPath(projectPath, buildFileName);
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return {nullptr, {}, NewInternalError(read.Err, path)};
  ProjectConfigurationResult result = parseProjectConfigurationMavenData(projectPath, relativePath, read.Bytes);
  // The run ends with this error: it names the file the user has to mend.
  if (result.Err) result.Err = NewInternalError(result.Err, path);
  // Swaps each error in place for a warning, which needs the loop variable to be a reference. The
  // warning carries the bare build file name, whereas the errors above carry the joined path.
  for (Error& err : result.Problems) {
    auto problem = std::make_shared<Problem>();
    problem->Err = err;
    problem->Severity = ProblemSeverityWarning;
    problem->Category = ProblemCategoryProject;
    problem->File = buildFileName;
    err = problem;
  }
  return result;
}

// The build file's content is not read, so a Gradle project with its own tests directory still
// gets src/test/java below the module.
model::config::LayerRef parseProjectConfigurationGradle(const std::string& projectPath,
                                                        const std::string& relativePath) {
  auto layer = NewProjectLayer(projectPath, relativePath);
  layer->Set("TestGeneration.TestsPath", osutils::JoinPath(relativePath, "src/test/java"));
  return layer;
}

// The layer's build file name, unless the project's own configuration names one.
void SetConfigurationPath(const model::Workspace& workspace, const model::config::LayerRef& layer,
                          const std::string& fileName) {
  // Looks in the project's configuration, not in the new layer. When the key is found there, the
  // layer stays without it and so cannot compete with the project's value.
  const auto& store = workspace.Project->Configuration;
  if (store == nullptr || !store->GetIfExists(kConfigurationPathKey).found) layer->Set(kConfigurationPathKey, fileName);
}

}  // namespace

ProjectFileResult findProjectFile(const std::string& directory, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    std::string path = osutils::JoinPath(directory, name);
    osutils::FileKindResult kind = osutils::KindOfFile(path);
    // A failed lookup ends the search at once, so a later name is not taken while an earlier one
    // is in doubt. A name that does not exist just moves on to the next.
    if (kind.Err) return {"", kind.Err};
    if (kind.Kind == osutils::FileKind::Regular) return {name, nullptr};
    if (kind.Kind != osutils::FileKind::None) return {"", NewInternalError(NewError("not a file"), path)};
  }
  return {"", nullptr};
}

std::string findSourceDirectory(const std::string& projectPath, const std::string& relativePath) {
  // The check uses the full path and the answer the relative one: a project in sub/module that has
  // just a src directory gives sub/module/src.
  if (IsDirectory(osutils::JoinPath(projectPath, "src/main/java"))) return osutils::JoinPath(relativePath, "src/main/java");
  if (IsDirectory(osutils::JoinPath(projectPath, "src"))) return osutils::JoinPath(relativePath, "src");
  return osutils::JoinPath(relativePath, "src/main/java");
}

ProjectConfigurationResult parseProjectConfigurationMavenData(const std::string& projectPath,
                                                              const std::string& relativePath,
                                                              const std::string& pomText) {
  parser::MavenPOMResult pom = parser::ParseMavenPOM(pomText);
  if (pom.Err) return {nullptr, {}, pom.Err};
  auto layer = NewProjectLayer(projectPath, relativePath);
  std::string tests = pom.Project.TestSourceDirectory;
  // Maven's own name of the project's directory makes the path absolute; the run takes
  // it below the workspace or refuses it, as it does the option's.
  for (std::string_view basedir : {"${project.basedir}", "${basedir}"}) {
    // The character behind the name must be a slash or the end, so that ${basedir}x is left alone.
    // With the project at /nonexistent/module, ${basedir}/src/it/java becomes
    // /nonexistent/module/src/it/java.
    if (tests.starts_with(basedir) && (tests.size() == basedir.size() || tests[basedir.size()] == '/')) {
      tests = projectPath + tests.substr(basedir.size());
      break;
    }
  }
  // Checked after the replacement above and before the join below, so the default is placed under
  // the module like any other relative path.
  if (tests.empty()) tests = "src/test/java";
  // Maven reads a relative path against the folder of the POM that names it, which is
  // a sub-module's own folder, not the workspace.
  if (!tests.starts_with('/')) tests = osutils::JoinPath(relativePath, tests);
  layer->Set("TestGeneration.TestsPath", tests);
  if (pom.Project.Properties) {
    auto encoding = pom.Project.Properties->find("project.build.sourceEncoding");
    // The encoding is stored as the POM writes it. References are resolved in a separate property
    // map for the Java version, so a value such as ${enc} arrives here unchanged.
    if (encoding != pom.Project.Properties->end()) layer->Set("Code.SourceCharsetArgument", encoding->second);
  }
  JavaSourceVersionResult version = extractMavenConfigurationJavaSourceVersion(pom.Project);
  // Set in each Maven layer, since the lookup falls back to a default version.
  layer->Set("Code.SourceVersion", version.Version);
  return {layer, std::move(version.Errors), nullptr};
}

ProjectConfigurationResult parseProjectConfiguration(const model::Workspace& workspace, const std::string& projectPath) {
  const std::string& dataPath = workspace.Project->DataPath;
  // Done before any file is looked at: a directory that cannot be expressed relative to the data
  // path fails here, and no loader has been installed yet.
  ast::treesitter::RelativePathResult rel = ast::treesitter::RelativePath(dataPath, projectPath);
  if (rel.Err) return {nullptr, {}, rel.Err};
  // Both sides are cleaned so that different spellings of the same path still compare equal.
  const bool isWorkspaceRoot = cache::CleanPath(dataPath) == cache::CleanPath(projectPath);

  ProjectFileResult maven = findProjectFile(projectPath, defaultProjectFileNamesMaven);
  if (maven.Err) return {nullptr, {}, maven.Err};
  if (!maven.FileName.empty()) {
    // A module below the workspace must not replace the loader, because the project context is
    // shared and its loader belongs to the root.
    if (isWorkspaceRoot) {
      auto loader = std::make_shared<DependencyLoaderMaven>(workspace.CachePath, projectPath);
      loader->configuration = workspace.Project->Configuration;
      workspace.Project->DependencyLoader = loader;
    }
    ProjectConfigurationResult result = parseProjectConfigurationMaven(projectPath, rel.Path, maven.FileName);
    // The layer is dropped on failure, but the problems found so far are kept for the caller.
    if (result.Err) return {nullptr, std::move(result.Problems), result.Err};
    SetConfigurationPath(workspace, result.Layer, maven.FileName);
    return result;
  }

  // Reached when the directory has no pom.xml, so Maven wins where both build files exist.
  ProjectFileResult gradle = findProjectFile(projectPath, defaultProjectFileNamesGradle);
  if (gradle.Err) return {nullptr, {}, gradle.Err};
  if (!gradle.FileName.empty()) {
    if (isWorkspaceRoot) {
      auto loader = std::make_shared<DependencyLoaderGradle>(workspace.CachePath, projectPath);
      loader->configuration = workspace.Project->Configuration;
      workspace.Project->DependencyLoader = loader;
    }
    model::config::LayerRef layer = parseProjectConfigurationGradle(projectPath, rel.Path);
    SetConfigurationPath(workspace, layer, gradle.FileName);
    return {layer, {}, nullptr};
  }

  // A directory that is itself named src is left out, so lib/src holding another src does not
  // count as a project. The path is cleaned first so that the base name is that of the directory
  // itself.
  if (osutils::BaseName(cache::CleanPath(projectPath)) != "src" && IsDirectory(osutils::JoinPath(projectPath, "src"))) {
    auto layer = model::config::NewMapStore();
    layer->Set("Code.SourcePath", std::string("src"));
    layer->Set("TestGeneration.TestsPath", std::string("src"));
    return {layer, {}, nullptr};
  }
  // No layer and no error: the caller has to test the layer for null before using it.
  return {};
}

}  // namespace kelvatrix::language::java::workspace
