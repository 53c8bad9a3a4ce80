#include "language/java/build/maven/extract_dependencies.h"

#include "cache/directories.h"
#include "executil/run.h"
#include "language/java/build/maven/snapshot.h"
#include "log/log.h"
#include "model/config/settings_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build::maven {

namespace {

bool Exists(const std::string& path) {
  osutils::FileKindResult kind = osutils::KindOfFile(path);
  return kind.Kind != osutils::FileKind::None || kind.Err != nullptr;
}

}  // namespace

ArtifactsResult extractDependencies(const std::string& cachePath, const std::vector<ArtifactPtr>& artifacts) {
  ArtifactsResult result;
  for (const auto& artifact : artifacts) {
    log::Infof("Extract dependency %s:%s", artifact->Name(), artifact->version);
    result.Artifacts.push_back(artifact);
    std::string sourceJAR = osutils::JoinPath(cachePath, artifact->sourceJARPath());
    if (!Exists(sourceJAR) && artifact->version.ends_with("SNAPSHOT")) {
      log::Infof("Trying to resolve missing source files for snapshot dependency %s", artifact->artifactPath());
      if (Error err = resolveSnapshotVersion(cachePath, *artifact)) {
        log::Infof("Resolving missing source files for snapshot dependency %s unsuccessful", artifact->artifactPath());
        log::Debug(err);
      }
    }
    if (!Exists(sourceJAR)) {
      std::string marker = artifact->sourceJARPath() + ".lastUpdated";
      if (Exists(osutils::JoinPath(cachePath, marker))) {
        log::Infof("Skipping missing source JAR %s because %s exists", artifact->sourceJARPath(), marker);
      } else {
        log::Infof("Skipping missing source JAR %s", artifact->sourceJARPath());
      }
      result.Problems.push_back(NewInternalError(ErrNoSuchFileOrDirectory, artifact->sourceJARPath()));
      continue;
    }

    log::Debugf("Unpacking %s JAR source code to %s", artifact->sourceJARPath(), artifact->sourceDirectoryPath());
    std::string directory = osutils::JoinPath(cachePath, artifact->sourceDirectoryPath());
    if (Error err = osutils::RemoveAll(directory)) return {{}, std::move(result.Problems), NewInternalError(err, directory)};
    if (Error err = cache::MakeCacheDirectories(cachePath, directory)) return {{}, std::move(result.Problems), err};
    executil::Command cmd;
    cmd.Cmd = {"jar", "xf", osutils::JoinPath("..", osutils::BaseName(sourceJAR))};
    cmd.Directory = directory;
    cmd.Capture = true;
    executil::RunResult run = executil::Run(cmd);
    if (run.Err) {
      std::vector<reflect::Any> data{cachePath, artifact->sourceJARPath(), artifact->sourceDirectoryPath()};
      if (run.Result) {
        data.emplace_back(run.Result->StdOut);
        data.emplace_back(run.Result->StdErr);
      }
      result.Problems.push_back(NewInternalError(run.Err, std::move(data)));
      continue;
    }
    if (Error err = model::config::WriteProjectConfigurationWithFetchDependenciesToJSON(directory)) {
      result.Problems.push_back(err);
    }
    artifact->hasSource = true;
  }
  return result;
}

}  // namespace kelvatrix::language::java::build::maven
