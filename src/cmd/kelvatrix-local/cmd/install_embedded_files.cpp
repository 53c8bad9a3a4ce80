#include "bytesutil/words.h"
#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cmd/kelvatrix-local/cmd/install_tree.h"
#include "executil/os_error.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

constexpr std::string_view kDevelopmentVersion = "development";
constexpr std::string_view kLockFile = ".install.lock";
// Prefix of the directories that new installations are built in.
constexpr std::string_view kStagingPrefix = ".install-";

bool NeedsInstallation(const std::string& installed, std::string_view version) {
  return installed == kDevelopmentVersion || installed != version;
}

// Holds an exclusive lock on the share directory's installation lock file.
class InstallationLock {
 public:
  explicit InstallationLock(const std::string& sharePath) {
    std::string path = osutils::JoinPath(sharePath, kLockFile);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      err_ = NewInternalError(NewError("cannot lock installation: " + executil::NewOsError("open", path, errno)->Text()),
                              path);
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      err_ = NewInternalError(NewError("cannot lock installation: " + executil::NewOsError("flock", path, errno)->Text()),
                              path);
      return;
    }
  }
  ~InstallationLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;

  const Error& Err() const { return err_; }

 private:
  int fd_ = -1;
  Error err_;
};

// Staging directories left by runs that were killed while installing; only called
// under the lock, so none of them is in use.
void RemoveAbandonedStaging(const std::string& sharePath) {
  DIR* d = ::opendir(sharePath.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.starts_with(kStagingPrefix)) names.emplace_back(name);
  }
  ::closedir(d);
  for (const auto& name : names) (void)osutils::RemoveAll(osutils::JoinPath(sharePath, name));
}

// Puts the staged tree at `installDirectory`; the tree it replaces ends up at
// `staging`.
Error SwapIn(const std::string& staging, const std::string& installDirectory) {
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, installDirectory.c_str(), RENAME_EXCHANGE) == 0) return nullptr;
  int e = errno;
  if (e == ENOENT) {
    if (::rename(staging.c_str(), installDirectory.c_str()) == 0) return nullptr;
    e = errno;
  } else if (e == EINVAL || e == ENOSYS) {
    // No atomic exchange on this file system: move the old tree aside first.
    std::string old = staging + ".old";
    if (::rename(installDirectory.c_str(), old.c_str()) == 0 && ::rename(staging.c_str(), installDirectory.c_str()) == 0) {
      (void)osutils::RemoveAll(old);
      return nullptr;
    }
    e = errno;
  }
  return NewInternalError(
      NewError("cannot create shared directory: " + executil::NewOsError("rename", installDirectory, e)->Text()),
      installDirectory);
}

Error InstallStaged(const std::string& sharePath, const std::string& installDirectory, const EmbeddedTree& tree,
                    std::string_view version) {
  std::string staging = osutils::JoinPath(sharePath, std::string(kStagingPrefix) + "XXXXXX");
  if (::mkdtemp(staging.data()) == nullptr) {
    return NewInternalError(
        NewError("cannot create shared directory: " + executil::NewOsError("mkdir", staging, errno)->Text()),
        installDirectory);
  }
  Error err = installTree(tree, staging);
  if (!err) {
    if (Error w = osutils::WriteFileAtomically(osutils::JoinPath(staging, "version"), version, 0600)) {
      err = NewInternalError(NewError("cannot write version: " + w->Text()), installDirectory);
    }
  }
  if (!err) err = SwapIn(staging, installDirectory);
  (void)osutils::RemoveAll(staging);
  return err;
}

Error Install(const std::string& sharePath, const std::string& installDirectory, const EmbeddedTree& tree,
              std::string_view version) {
  InstallationLock lock(sharePath);
  if (lock.Err()) return lock.Err();
  // Another run may have installed this version while this one waited.
  if (!NeedsInstallation(VersionInstalled(installDirectory), version)) return nullptr;
  log::Debugf("Installing version %q of kelvatrix assets", std::string(version));
  RemoveAbandonedStaging(sharePath);
  return InstallStaged(sharePath, installDirectory, tree, version);
}

Error SetEnvironment(const std::string& installDirectory) {
  std::string bin = osutils::JoinPath(installDirectory, "bin");
  const char* previous = std::getenv("PATH");
  // An empty entry would mean the current directory, the project being analysed.
  std::string path = previous != nullptr && *previous != '\0' ? bin + ":" + previous : bin;
  const std::pair<const char*, std::string> variables[] = {
      {"PATH", path},
      {"KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", osutils::JoinPath(installDirectory, "build/cache")},
      {"KELVATRIX_JAVA_JAR_PATH", osutils::JoinPath(installDirectory, "build/usr/share/java")},
  };
  for (const auto& [name, value] : variables) {
    if (::setenv(name, value.c_str(), 1) != 0) {
      return NewError("cannot set environment variable: " + executil::NewOsError("setenv", name, errno)->Text());
    }
  }
  return nullptr;
}

}  // namespace

std::string VersionInstalled(const std::string& installDirectory) {
  osutils::ReadFileResult r = osutils::ReadFile(osutils::JoinPath(installDirectory, "version"));
  if (r.Err) return "";
  return bytesutil::TrimSpace(r.Bytes);
}

AssetInstallation installEmbeddedFiles(const std::string& sharePath, const EmbeddedTree& tree,
                                       std::string_view version) {
  std::string installDirectory = osutils::JoinPath(sharePath, "install");
  std::string installed = VersionInstalled(installDirectory);
  AssetInstallation out;
  if (!installed.empty()) {
    out.VersionBeforeUpdate = installed;
    log::Debugf("Found version %q of kelvatrix's assets installed", installed);
  } else {
    out.VersionBeforeUpdate = "none";
    log::Debug("Found no version of kelvatrix's assets installed");
  }
  if (NeedsInstallation(installed, version)) {
    if (installed == kDevelopmentVersion) log::Debug("A development version always needs an update of its assets");
    if ((out.Err = Install(sharePath, installDirectory, tree, version))) return out;
  }
  out.Err = SetEnvironment(installDirectory);
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
