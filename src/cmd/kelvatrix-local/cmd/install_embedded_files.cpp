#include "bytesutil/split.h"
#include "bytesutil/words.h"
#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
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
// The digest of the embedded tree an installation was made from.
constexpr std::string_view kDigestFile = "digest";
constexpr std::string_view kVersionFile = "version";
// Every file an installation put in place with its size, one "size path" a line: the
// default dependency cache shares its folder with the model libraries, so a user who
// clears the cache removes assets that no version mark would miss.
constexpr std::string_view kManifestFile = "manifest";
// Prefix of the directories that new installations are built in.
constexpr std::string_view kStagingPrefix = ".install-";

std::string InstalledDigest(const std::string& installDirectory) {
  osutils::ReadFileResult r = osutils::ReadFile(osutils::JoinPath(installDirectory, kDigestFile));
  if (r.Err) return "";
  return bytesutil::TrimSpace(r.Bytes);
}

// The tree's digest: the build's, or computed on first use (a release never needs it).
class TreeDigest {
 public:
  explicit TreeDigest(const EmbeddedTree& tree) : tree_(tree), digest_(tree.BuildDigest()) {}
  const std::string& Get() {
    if (digest_.empty()) digest_ = embeddedTreeDigest(tree_);
    return digest_;
  }

 private:
  const EmbeddedTree& tree_;
  std::string digest_;
};

struct ManifestResult {
  std::string Text;
  Error Err;
};

// The manifest of the files below `directory`.
ManifestResult ManifestOf(const std::string& directory) {
  ManifestResult out;
  out.Err = osutils::Walk(directory, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (err) return err;
    if (isDirectory) return nullptr;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return executil::NewOsError("lstat", path, errno);
    out.Text += std::to_string(st.st_size) + " " + path.substr(directory.size() + 1) + "\n";
    return nullptr;
  });
  return out;
}

// The first file of the installation's manifest that is not there with its size ("" when
// all are); an installation without a manifest is taken for incomplete.
std::optional<std::string> MissingInstalledFile(const std::string& installDirectory) {
  const std::string manifestPath = osutils::JoinPath(installDirectory, kManifestFile);
  osutils::ReadFileResult manifest = osutils::ReadFile(manifestPath);
  if (manifest.Err) return manifestPath;
  for (std::string_view line : bytesutil::Split(manifest.Bytes, '\n')) {
    if (line.empty()) continue;
    std::size_t blank = line.find(' ');
    off_t size = 0;
    auto [ptr, ec] = std::from_chars(line.data(), line.data() + (blank == std::string_view::npos ? 0 : blank), size);
    if (blank == std::string_view::npos || ec != std::errc() || ptr != line.data() + blank) return manifestPath;
    std::string path = osutils::JoinPath(installDirectory, std::string(line.substr(blank + 1)));
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size) return path;
  }
  return std::nullopt;
}

enum class Installation { Current, OtherVersion, Incomplete, OtherAssets };

struct InstallationState {
  Installation State = Installation::Current;
  std::string Missing;  // the asset that made it incomplete
};

// A release version names its assets; a development build's assets change without
// its version, so they are compared by their digest. Either is installed again when
// a file it put in place has gone.
InstallationState StateOfInstallation(const std::string& installDirectory, const std::string& installed,
                                      std::string_view version, TreeDigest& digest) {
  if (installed != version) return {Installation::OtherVersion};
  if (auto missing = MissingInstalledFile(installDirectory)) return {Installation::Incomplete, *missing};
  if (installed != kDevelopmentVersion) return {Installation::Current};
  return {InstalledDigest(installDirectory) != digest.Get() ? Installation::OtherAssets : Installation::Current};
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

// Puts what was staged at `staging` in place at `target`; what it replaces ends up at
// `staging`.
Error SwapIn(const std::string& staging, const std::string& target) {
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return nullptr;
  int e = errno;
  if (e == ENOENT) {
    if (::rename(staging.c_str(), target.c_str()) == 0) return nullptr;
    e = errno;
  } else if (e == EINVAL || e == ENOSYS) {
    // No atomic exchange on this file system: move the old entry aside first.
    std::string old = staging + ".old";
    if (::rename(target.c_str(), old.c_str()) == 0 && ::rename(staging.c_str(), target.c_str()) == 0) {
      (void)osutils::RemoveAll(old);
      return nullptr;
    }
    e = errno;
  }
  return NewInternalError(
      NewError("cannot create shared directory: " + executil::NewOsError("rename", target, e)->Text()), target);
}

// Builds the tree in a staging directory, then replaces the installation's assets one
// entry at a time. Everything else in the installation stays: the dependency cache
// below build/cache (the Maven repository, translated libraries, checksums) lives
// there and other runs may be using it.
Error InstallStaged(const std::string& sharePath, const std::string& installDirectory, const EmbeddedTree& tree,
                    std::string_view version, TreeDigest& digest) {
  std::string staging = osutils::JoinPath(sharePath, std::string(kStagingPrefix) + "XXXXXX");
  if (::mkdtemp(staging.data()) == nullptr) {
    return NewInternalError(
        NewError("cannot create shared directory: " + executil::NewOsError("mkdir", staging, errno)->Text()),
        installDirectory);
  }
  EntriesResult entries = installedEntries(tree);
  Error err = entries.Err;
  if (!err) err = installTree(tree, staging);
  ManifestResult manifest;
  if (!err) {
    manifest = ManifestOf(staging);
    if (manifest.Err) err = NewInternalError(NewError("cannot save file into shared directory: " + manifest.Err->Text()), staging);
  }
  if (!err) {
    if (Error made = osutils::MakeDirectories(installDirectory, 0700)) {
      err = NewInternalError(NewError("cannot create shared directory: " + made->Text()), installDirectory);
    }
  }
  // Without its digest a half-replaced installation is redone by the next run; the
  // version mark stays until the end, so other runs never take it for no installation.
  if (!err) (void)::unlink(osutils::JoinPath(installDirectory, kDigestFile).c_str());
  for (std::size_t i = 0; !err && i < entries.Paths.size(); ++i) {
    std::string target = osutils::JoinPath(installDirectory, entries.Paths[i]);
    if (Error made = osutils::MakeDirectories(osutils::ParentDirectory(target), 0700)) {
      err = NewInternalError(NewError("cannot create directory: " + made->Text()), osutils::ParentDirectory(target));
      break;
    }
    err = SwapIn(osutils::JoinPath(staging, entries.Paths[i]), target);
  }
  if (!err) {
    if (Error w = osutils::WriteFileAtomically(osutils::JoinPath(installDirectory, kManifestFile), manifest.Text,
                                               0600)) {
      err = NewInternalError(NewError("cannot write version: " + w->Text()), installDirectory);
    }
  }
  if (!err) {
    if (Error w = osutils::WriteFileAtomically(osutils::JoinPath(installDirectory, kDigestFile),
                                               digest.Get(), 0600)) {
      err = NewInternalError(NewError("cannot write version: " + w->Text()), installDirectory);
    }
  }
  if (!err) {
    if (Error w = osutils::WriteFileAtomically(osutils::JoinPath(installDirectory, kVersionFile), version, 0600)) {
      err = NewInternalError(NewError("cannot write version: " + w->Text()), installDirectory);
    }
  }
  (void)osutils::RemoveAll(staging);
  return err;
}

Error Install(const std::string& sharePath, const std::string& installDirectory, const EmbeddedTree& tree,
              std::string_view version, TreeDigest& digest) {
  InstallationLock lock(sharePath);
  if (lock.Err()) return lock.Err();
  // Another run may have installed this version while this one waited.
  if (StateOfInstallation(installDirectory, VersionInstalled(installDirectory), version, digest).State ==
      Installation::Current) {
    return nullptr;
  }
  log::Debugf("Installing version %q of kelvatrix assets", std::string(version));
  RemoveAbandonedStaging(sharePath);
  return InstallStaged(sharePath, installDirectory, tree, version, digest);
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
  osutils::ReadFileResult r = osutils::ReadFile(osutils::JoinPath(installDirectory, kVersionFile));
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
  TreeDigest digest(tree);
  InstallationState found = StateOfInstallation(installDirectory, installed, version, digest);
  const Installation state = found.State;
  if (state != Installation::Current) {
    // Logged here only: the check again under the lock says nothing new.
    if (state == Installation::Incomplete) {
      log::Debugf("The installed asset %s is missing or changed", found.Missing);
      log::Debug("Some installed assets are missing or changed");
    }
    if (state == Installation::OtherAssets) log::Debug("The assets of this development version differ from the installed ones");
    if ((out.Err = Install(sharePath, installDirectory, tree, version, digest))) return out;
  }
  out.Err = SetEnvironment(installDirectory);
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
