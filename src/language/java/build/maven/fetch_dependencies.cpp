#include "language/java/build/maven/fetch_dependencies.h"

#include <map>
#include <mutex>

#include "cache/cache_path.h"
#include "cache/directories.h"
#include "executil/errors.h"
#include "executil/run.h"
#include "language/java/build/maven/dependency_list.h"
#include "language/java/build/maven/dependency_order.h"
#include "language/java/build/maven/dependency_tree.h"
#include "language/java/build/maven/extract_dependencies.h"
#include "language/java/build/maven/goal_output.h"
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

MavenRunResult runMavenGoals(const std::string& settingsFilePath, const std::string& pomPath,
                             const std::vector<std::string>& goals, const std::string& repositoryPath) {
  executil::Command cmd;
  cmd.Cmd = {"mvn", "--settings", settingsFilePath, "--file", pomPath, "--batch-mode"};
  // A project's ".mvn/maven.config" may name its own local repository, which would win
  // over the settings file: the sources would land where no one looks for them.
  if (!repositoryPath.empty()) cmd.Cmd.push_back("-Dmaven.repo.local=" + repositoryPath);
  cmd.Cmd.insert(cmd.Cmd.end(), goals.begin(), goals.end());
  cmd.CombineOutput = true;
  cmd.Timeout = std::chrono::hours(1);
  log::Debugf("Command: %v", cmd.Cmd);
  executil::RunResult run = executil::Run(cmd);
  if (run.Result) log::Debug(run.Result->StdOut);
  if (run.Err) return {run.Result, NewInternalError(run.Err, cmd.Cmd)};
  return {run.Result, nullptr};
}

namespace {

// A Maven start costs seconds: the one made for the dependency loader or for the
// fetch of a POM serves the other one too, whichever comes first in the run.
enum class Reader { Loader, Fetch };
struct Report {
  std::string Pom;  // the POM's bytes it was made of
  MavenRunResult Run;
  bool Taken[2] = {false, false};
};
std::mutex reportsMutex;
std::map<std::string, Report> reports;

std::string PomBytes(const std::string& pomPath) {
  osutils::ReadFileResult read = osutils::ReadFile(pomPath);
  return read.Err ? std::string() : std::move(read.Bytes);
}

struct Repository {
  std::string Path, Settings;
  Error Err;
};

Repository PrepareRepository(const std::string& cachePath) {
  Repository out;
  out.Path = osutils::JoinPath(cachePath, "maven");
  if ((out.Err = cache::MakeCacheDirectories(cachePath, out.Path))) return out;
  out.Settings = osutils::JoinPath(out.Path, "maven-settings.xml");
  out.Err = writeLocalConfigurationFile(out.Settings, out.Path);
  return out;
}

MavenRunResult RunReport(const std::string& cachePath, const std::string& pomPath) {
  Repository repository = PrepareRepository(cachePath);
  if (repository.Err) return {nullptr, repository.Err};
  log::Infof("Download Maven source dependencies for %s", pomPath);
  // The goal that downloads comes last: a failure names it.
  MavenRunResult run = runMavenGoals(repository.Settings, pomPath, {"dependency:list", "dependency:tree", "dependency:sources"},
                                     repository.Path);
  if (run.Err) {
    // A missing mvn is the run's one closing line; Maven's own output is what a failed
    // goal needs, this program's stack only with debugging on.
    if (ContainsError(run.Err, executil::ErrNotFound)) return run;
    std::string text = run.Err->Text();
    if (std::size_t trace = text.find("\nStacktrace:"); trace != std::string::npos && !log::IsLevelDebug()) {
      text.resize(trace);
    }
    log::Errorf("Cannot download dependencies: %s\n%s", text, run.Result ? run.Result->StdOut : "");
  }
  return run;
}

std::string ReportKey(const std::string& cachePath, const std::string& pomPath) {
  return cache::CleanPath(cachePath) + '\0' + cache::CleanPath(pomPath);
}

// The report of the POM as it is now that `reader` has not taken yet, else a new one
// for the other reader to take.
MavenRunResult TakeReport(const std::string& cachePath, const std::string& pomPath, Reader reader) {
  const std::string key = ReportKey(cachePath, pomPath);
  std::string pom = PomBytes(pomPath);
  const int self = static_cast<int>(reader), other = 1 - self;
  {
    std::lock_guard<std::mutex> lock(reportsMutex);
    auto it = reports.find(key);
    if (it != reports.end() && it->second.Pom == pom && !it->second.Taken[self]) {
      MavenRunResult run = it->second.Run;
      if (it->second.Taken[other]) {
        reports.erase(it);
      } else {
        it->second.Taken[self] = true;
      }
      return run;
    }
  }
  MavenRunResult run = RunReport(cachePath, pomPath);
  std::lock_guard<std::mutex> lock(reportsMutex);
  Report& stored = reports[key];
  stored = Report{std::move(pom), run};
  stored.Taken[self] = true;
  return run;
}

}  // namespace

DependenciesResult ReportedDependencies(const std::string& cachePath, const std::string& pomPath) {
  MavenRunResult run = TakeReport(cachePath, pomPath, Reader::Loader);
  if (run.Err) return {{}, run.Err};
  return {mavenDependenciesOutput(run.Result ? run.Result->StdOut : ""), nullptr};
}

ArtifactsResult FetchDependencies(const std::string& cachePath, const std::string& pomPath) {
  MavenRunResult run = TakeReport(cachePath, pomPath, Reader::Fetch);
  if (run.Err) return {{}, {}, run.Err};
  const std::string output = run.Result ? run.Result->StdOut : "";
  DependencyListResult listed = parseDependencyList(goalOutput(output, "list"));
  if (listed.Err) return {{}, {}, listed.Err};
  // The list names the libraries but not who uses whom: the tree orders them, so
  // that each is translated after the libraries whose types it uses.
  std::vector<ArtifactPtr> ordered = orderByDependencyTree(std::move(listed.Artifacts), mavenDependenciesOutput(output));
  return extractDependencies(cachePath, ordered);
}

}  // namespace kelvatrix::language::java::build::maven
