#include "language/java/build/maven/fetch_dependencies.h"

#include "cache/directories.h"
#include "executil/errors.h"
#include "executil/run.h"
#include "language/java/build/maven/dependency_list.h"
#include "language/java/build/maven/dependency_order.h"
#include "language/java/build/maven/dependency_tree.h"
#include "language/java/build/maven/extract_dependencies.h"
#include "log/log.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::build::maven {

namespace {

// The path as XML text, so that no character of it can end the element.
std::string EscapeXML(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

Error writeLocalConfigurationFile(const std::string& settingsFilePath, const std::string& repositoryPath) {
  std::string content = "<settings>\n\t<localRepository>" + EscapeXML(repositoryPath) + "</localRepository>\n</settings>\n";
  if (Error err = osutils::WriteFileAtomically(settingsFilePath, content, 0664)) {
    return NewInternalError(err, settingsFilePath);
  }
  return nullptr;
}

MavenRunResult runMavenCommand(const std::string& settingsFilePath, const std::string& pomPath,
                               const std::string& goal, const std::string& repositoryPath) {
  executil::Command cmd;
  cmd.Cmd = {"mvn", "--settings", settingsFilePath, "--file", pomPath, "--batch-mode"};
  // A project's ".mvn/maven.config" may name its own local repository, which would win
  // over the settings file: the sources would land where no one looks for them.
  if (!repositoryPath.empty()) cmd.Cmd.push_back("-Dmaven.repo.local=" + repositoryPath);
  cmd.Cmd.push_back(goal);
  cmd.CombineOutput = true;
  cmd.Timeout = std::chrono::hours(1);
  log::Debugf("Command: %v", cmd.Cmd);
  executil::RunResult run = executil::Run(cmd);
  if (run.Result) log::Debug(run.Result->StdOut);
  if (run.Err) return {run.Result, NewInternalError(run.Err, cmd.Cmd)};
  return {run.Result, nullptr};
}

Error DownloadDependencies(const std::string& settingsFilePath, const std::string& pomPath,
                           const std::string& repositoryPath) {
  log::Infof("Download Maven source dependencies for %s", pomPath);
  MavenRunResult run = runMavenCommand(settingsFilePath, pomPath, "dependency:sources", repositoryPath);
  if (run.Err) {
    // A missing mvn is the run's one closing line; Maven's own output is what a failed
    // goal needs, this program's stack only with debugging on.
    if (ContainsError(run.Err, executil::ErrNotFound)) return run.Err;
    std::string text = run.Err->Text();
    if (std::size_t trace = text.find("\nStacktrace:"); trace != std::string::npos && !log::IsLevelDebug()) {
      text.resize(trace);
    }
    log::Errorf("Cannot download dependencies: %s\n%s", text, run.Result ? run.Result->StdOut : "");
    return run.Err;
  }
  return nullptr;
}

ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& pomPath) {
  std::string repository = osutils::JoinPath(cachePath, "maven");
  if (Error err = cache::MakeCacheDirectories(cachePath, repository)) return {{}, {}, err};
  std::string settings = osutils::JoinPath(repository, "maven-settings.xml");
  if (Error err = writeLocalConfigurationFile(settings, repository)) return {{}, {}, err};
  if (Error err = DownloadDependencies(settings, pomPath, repository)) return {{}, {}, err};
  MavenRunResult list = runMavenCommand(settings, pomPath, "dependency:list", repository);
  if (list.Err) return {{}, {}, list.Err};
  DependencyListResult listed = parseDependencyList(list.Result ? list.Result->StdOut : "");
  if (listed.Err) return {{}, {}, listed.Err};
  // The list names the libraries but not who uses whom: the tree orders them, so
  // that each is translated after the libraries whose types it uses.
  MavenRunResult tree = runMavenCommand(settings, pomPath, "dependency:tree", repository);
  if (tree.Err) return {{}, {}, tree.Err};
  std::vector<ArtifactPtr> ordered =
      orderByDependencyTree(std::move(listed.Artifacts), mavenDependenciesOutput(tree.Result ? tree.Result->StdOut : ""));
  return extractDependencies(cachePath, ordered);
}

}  // namespace kelvatrix::language::java::build::maven
