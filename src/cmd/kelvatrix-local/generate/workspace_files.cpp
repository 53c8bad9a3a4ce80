/*
 * Reaches files below a workspace one directory at a time, through open descriptors rather than
 * whole paths. A relative path is cleaned and split into elements, each directory is opened
 * relative to the one before it, and the last element is then written, examined or deleted by name
 * within the directory reached. Writing creates missing directories on the way; examining and
 * deleting fail on them. Full paths are built for error texts and for taking a file's identity.
 */
#include "cmd/kelvatrix-local/generate/workspace_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "executil/os_error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

namespace fs = std::filesystem;

// Owns one descriptor and closes it on destruction; -1 means none. A move leaves -1 behind, so
// that a descriptor is closed once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      Close();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The elements of a relative path that stays below its base.
std::pair<std::vector<std::string>, Error> Elements(const std::string& relativePath) {
  // Cleaning comes first, so that inner steps back are resolved by text: "a/./b/../c.go" gives a
  // and c.go, "a/../../c.go" still starts with ".." and is refused, and "a/.." becomes "." and
  // names no file.
  fs::path p = fs::path(relativePath).lexically_normal();
  std::vector<std::string> out;
  for (const fs::path& e : p) {
    std::string s = e.string();
    if (s.empty() || s == ".") continue;
    if (s == ".." || p.is_absolute()) return {{}, NewError("path " + relativePath + " is not below the workspace")};
    out.push_back(s);
  }
  if (out.empty()) return {{}, NewError("path " + relativePath + " names no file")};
  return {out, nullptr};
}

struct OpenParentResult {
  Fd Dir;
  std::string Name;
  Error Err;
};

// Opens the directory that holds the last element, each step without following links.
OpenParentResult OpenParent(const std::string& workspace, const std::string& relativePath, bool create) {
  auto [elements, err] = Elements(relativePath);
  if (err) return {Fd(), "", err};
  Fd dir(::open(workspace.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) return {Fd(), "", executil::NewOsError("open", workspace, errno)};
  std::string walked = workspace;
  // Stops before the last element: for "a/b/c_test.go" it opens a, then b, and returns b with the
  // name c_test.go.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    walked += "/" + elements[i];
    // EEXIST is the usual case and also comes for a link or a plain file of that name; the open
    // below refuses those.
    if (create && ::mkdirat(dir.get(), elements[i].c_str(), 0700) != 0 && errno != EEXIST) {
      return {Fd(), "", executil::NewOsError("mkdir", walked, errno)};
    }
    // Opening relative to the held descriptor keeps the walk in the directory already reached,
    // even if its path is renamed meanwhile.
    Fd next(::openat(dir.get(), elements[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) return {Fd(), "", executil::NewOsError("open", walked, errno)};
    dir = std::move(next);
  }
  return {std::move(dir), elements.back(), nullptr};
}

}  // namespace

RelativePathResult RelativeBelow(const std::string& workspace, const std::string& absolutePath) {
  fs::path base = fs::path(workspace).lexically_normal();
  fs::path target = fs::path(absolutePath).lexically_normal();
  if (!base.is_absolute() || !target.is_absolute()) {
    return {"", NewError("Rel: can't make " + absolutePath + " relative to " + workspace)};
  }
  std::string rel = target.lexically_relative(base).string();
  // Whole elements are compared: for the workspace "/w/a", "/w/ab/x" gives "../ab/x" and is
  // refused, while a file named "..x" inside it passes.
  if (rel.empty() || rel == "." || rel == ".." || rel.rfind("../", 0) == 0) {
    return {"", NewError("Rel: " + absolutePath + " is not below " + workspace)};
  }
  // A cleaned directory path may keep its final slash; "sub/" is returned as "sub".
  if (rel.size() > 1 && rel.back() == '/') rel.pop_back();
  return {rel, nullptr};
}

WriteBelowResult WriteFileBelow(const std::string& workspace, const std::string& relativePath,
                                std::string_view content, const osutils::FileIdentity* expected) {
  OpenParentResult parent = OpenParent(workspace, relativePath, true);
  // True also stands for a path that `Elements` refuses, as nothing has been written yet; an error
  // of the write itself comes with false.
  if (parent.Err) return {true, parent.Err};
  osutils::RemoveStaleTemporaryFiles(parent.Dir.get());
  osutils::AtomicWriteOptions options;
  options.Mode = 0660;
  options.Expected = expected;
  return {false, osutils::WriteFileAtomicallyAt(parent.Dir.get(), parent.Name, workspace + "/" + relativePath, content,
                                                options)};
}

IdentityBelowResult IdentityOfFileBelow(const std::string& workspace, const std::string& relativePath) {
  // Only compared with what the write below finds, which refuses links itself.
  osutils::FileIdentityResult r = osutils::IdentityOfFile(AT_FDCWD, workspace + "/" + relativePath);
  return {r.Identity, r.Err};
}

StatBelowResult StatFileBelow(const std::string& workspace, const std::string& relativePath) {
  OpenParentResult parent = OpenParent(workspace, relativePath, false);
  if (parent.Err) return {0, parent.Err};
  struct stat st {};
  if (::fstatat(parent.Dir.get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return {0, executil::NewOsError("lstat", workspace + "/" + relativePath, errno)};
  }
  return {st.st_mode, nullptr};
}

Error RemoveFileBelow(const std::string& workspace, const std::string& relativePath) {
  OpenParentResult parent = OpenParent(workspace, relativePath, false);
  if (parent.Err) return parent.Err;
  const std::string path = workspace + "/" + relativePath;
  struct stat st {};
  // The status is taken of the entry itself, so a link counts as a link and is refused below,
  // whatever it points to.
  if (::fstatat(parent.Dir.get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return executil::NewOsError("remove", path, errno);
  }
  if (!S_ISREG(st.st_mode)) return NewError("remove " + path + ": not a regular file");
  if (::unlinkat(parent.Dir.get(), parent.Name.c_str(), 0) != 0) return executil::NewOsError("remove", path, errno);
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
