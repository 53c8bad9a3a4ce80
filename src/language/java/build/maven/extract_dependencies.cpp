#include "language/java/build/maven/extract_dependencies.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "cache/directories.h"
#include "executil/run.h"
#include "language/java/build/maven/snapshot.h"
#include "log/log.h"
#include "model/config/settings_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "executil/os_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build::maven {

namespace {

bool Exists(const std::string& path) {
  osutils::FileKindResult kind = osutils::KindOfFile(path);
  return kind.Kind != osutils::FileKind::None || kind.Err != nullptr;
}

// Written last into an unpacked source directory: which source JAR it holds. A
// directory with the mark of the JAR at hand is complete and is not unpacked again.
constexpr std::string_view kUnpackedMark = ".kelvatrix-unpacked";

std::string SourceJARIdentity(const std::string& sourceJAR) {
  struct stat st {};
  if (::stat(sourceJAR.c_str(), &st) != 0) return "";
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "\n";
}

bool UnpackedFrom(const std::string& directory, const std::string& identity) {
  osutils::ReadFileResult mark = osutils::ReadFile(osutils::JoinPath(directory, kUnpackedMark));
  return !mark.Err && !identity.empty() && mark.Bytes == identity;
}

// Moves the unpacked `staging` to `directory`. Runs that share the cache may unpack
// the same JAR at once: a complete directory already there is kept (its readers keep
// reading it), an incomplete or stale one is exchanged for the new one.
Error PutInPlace(const std::string& staging, const std::string& directory, const std::string& identity) {
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, directory.c_str(), RENAME_NOREPLACE) == 0) return nullptr;
  int e = errno;
  if (e == EEXIST || e == ENOTEMPTY) {
    if (UnpackedFrom(directory, identity)) return nullptr;
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, directory.c_str(), RENAME_EXCHANGE) == 0) return nullptr;
    e = errno;
  }
  if (e == EINVAL || e == ENOSYS) {
    // A file system without these renames: replace the directory in two steps.
    if (Error err = osutils::RemoveAll(directory)) return err;
    if (::rename(staging.c_str(), directory.c_str()) == 0) return nullptr;
    e = errno;
  }
  return executil::NewOsError("rename", directory, e);
}

struct UnpackResult {
  /// Set when the JAR could not be unpacked: a problem of this library only.
  Error Problem;
  /// A failed write of the library's settings file: a problem, the sources are there.
  Error SettingsProblem;
  /// Set when the cache cannot be written: the fetch ends.
  Error Err;
};

// Unpacks the source JAR into a directory beside its place (the same file system),
// then renames it into place whole.
UnpackResult Unpack(const std::string& cachePath, const Artifact& artifact, const std::string& sourceJAR,
                    const std::string& directory, const std::string& identity) {
  std::string parent = osutils::ParentDirectory(directory);
  osutils::TemporaryDirectoryResult staging =
      osutils::MakeTemporaryDirectory(parent, "." + osutils::BaseName(directory) + ".unpack-");
  if (staging.Err) return {nullptr, NewInternalError(staging.Err, directory)};
  struct stat st {};
  // The directory gets the permission the cache's other directories get.
  if (::stat(cachePath.c_str(), &st) == 0) (void)::chmod(staging.Path.c_str(), st.st_mode & 0777);
  UnpackResult out;
  executil::Command cmd;
  cmd.Cmd = {"jar", "xf", osutils::JoinPath("..", osutils::BaseName(sourceJAR))};
  cmd.Directory = staging.Path;
  cmd.Capture = true;
  executil::RunResult run = executil::Run(cmd);
  if (run.Err) {
    std::vector<reflect::Any> data{cachePath, artifact.sourceJARPath(), artifact.sourceDirectoryPath()};
    if (run.Result) {
      data.emplace_back(run.Result->StdOut);
      data.emplace_back(run.Result->StdErr);
    }
    out.Problem = NewInternalError(run.Err, std::move(data));
  } else {
    out.SettingsProblem = model::config::WriteProjectConfigurationWithFetchDependenciesToJSON(staging.Path);
    if (Error err = osutils::WriteFileAtomically(osutils::JoinPath(staging.Path, kUnpackedMark), identity, 0644)) {
      out.Err = NewInternalError(err, staging.Path);
    } else if (Error err = PutInPlace(staging.Path, directory, identity)) {
      out.Err = NewInternalError(err, directory);
    }
  }
  (void)osutils::RemoveAll(staging.Path);
  return out;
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

    std::string directory = osutils::JoinPath(cachePath, artifact->sourceDirectoryPath());
    std::string identity = SourceJARIdentity(sourceJAR);
    if (UnpackedFrom(directory, identity)) {
      log::Debugf("Source code of %s is unpacked at %s", artifact->sourceJARPath(), artifact->sourceDirectoryPath());
    } else {
      log::Debugf("Unpacking %s JAR source code to %s", artifact->sourceJARPath(), artifact->sourceDirectoryPath());
      if (Error err = cache::MakeCacheDirectories(cachePath, osutils::ParentDirectory(directory))) {
        return {{}, std::move(result.Problems), err};
      }
      UnpackResult unpacked = Unpack(cachePath, *artifact, sourceJAR, directory, identity);
      if (unpacked.Err) return {{}, std::move(result.Problems), unpacked.Err};
      if (unpacked.Problem) {
        result.Problems.push_back(unpacked.Problem);
        continue;
      }
      if (unpacked.SettingsProblem) result.Problems.push_back(unpacked.SettingsProblem);
    }
    artifact->hasSource = true;
  }
  return result;
}

}  // namespace kelvatrix::language::java::build::maven
