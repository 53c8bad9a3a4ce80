#include "cmd/kelvatrix-local/generate/workspace_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "executil/os_error.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

namespace fs = std::filesystem;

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
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    walked += "/" + elements[i];
    if (create && ::mkdirat(dir.get(), elements[i].c_str(), 0700) != 0 && errno != EEXIST) {
      return {Fd(), "", executil::NewOsError("mkdir", walked, errno)};
    }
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
  if (rel.empty() || rel == "." || rel == ".." || rel.rfind("../", 0) == 0) {
    return {"", NewError("Rel: " + absolutePath + " is not below " + workspace)};
  }
  if (rel.size() > 1 && rel.back() == '/') rel.pop_back();
  return {rel, nullptr};
}

namespace {

// Truncates the open regular file and writes the content into it.
Error ReplaceContent(int fd, const std::string& path, std::string_view content) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return executil::NewOsError("stat", path, errno);
  if (!S_ISREG(st.st_mode)) return NewError("open " + path + ": not a regular file");
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (::ftruncate(fd, 0) != 0) return executil::NewOsError("truncate", path, errno);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path, errno);
    data += n;
    left -= std::size_t(n);
  }
  return nullptr;
}

constexpr std::string_view kTemporaryMark = ".kelvatrix-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The process id in the name of a temporary file of WriteFileBelow
// (".NAME.kelvatrix-PID.tmp"), or 0.
pid_t TemporaryFileOwner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTemporarySuffix)) return 0;
  name.remove_suffix(kTemporarySuffix.size());
  std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2) return 0;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

// Removes the temporary files that a process which no longer exists left behind in
// the directory (killed while it wrote).
void RemoveStaleTemporaryFiles(int dirFd) {
  int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return;
  }
  std::vector<std::string> stale;
  while (struct dirent* entry = ::readdir(dir)) {
    pid_t owner = TemporaryFileOwner(entry->d_name);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

WriteBelowResult WriteFileBelow(const std::string& workspace, const std::string& relativePath,
                                std::string_view content) {
  OpenParentResult parent = OpenParent(workspace, relativePath, true);
  if (parent.Err) return {true, parent.Err};
  const std::string path = workspace + "/" + relativePath;
  RemoveStaleTemporaryFiles(parent.Dir.get());
  mode_t mode = 0660;
  struct stat st {};
  if (::fstatat(parent.Dir.get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) return {false, NewError("open " + path + ": not a regular file")};
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return {false, executil::NewOsError("lstat", path, errno)};
  }
  // The old file stays whole until the new one is complete on disk: a full disk or an
  // end of the process mid-write leaves it as it was.
  const std::string temporary =
      "." + parent.Name + std::string(kTemporaryMark) + std::to_string(::getpid()) + std::string(kTemporarySuffix);
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  Fd file(::openat(parent.Dir.get(), temporary.c_str(), flags, mode));
  if (!file.ok() && errno == EEXIST && ::unlinkat(parent.Dir.get(), temporary.c_str(), 0) == 0) {
    file = Fd(::openat(parent.Dir.get(), temporary.c_str(), flags, mode));  // left by an ended run
  }
  if (!file.ok()) return {false, executil::NewOsError("open", workspace + "/" + temporary, errno)};
  Error err = ReplaceContent(file.get(), path, content);
  if (!err && ::fchmod(file.get(), mode) != 0) err = executil::NewOsError("chmod", path, errno);
  if (!err && ::fsync(file.get()) != 0) err = executil::NewOsError("sync", path, errno);
  if (!err && ::renameat(parent.Dir.get(), temporary.c_str(), parent.Dir.get(), parent.Name.c_str()) != 0) {
    err = executil::NewOsError("rename", path, errno);
  }
  if (err) ::unlinkat(parent.Dir.get(), temporary.c_str(), 0);
  return {false, err};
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

Error OverwriteFileBelow(const std::string& workspace, const std::string& relativePath, std::string_view content) {
  OpenParentResult parent = OpenParent(workspace, relativePath, false);
  if (parent.Err) return parent.Err;
  const std::string path = workspace + "/" + relativePath;
  Fd file(::openat(parent.Dir.get(), parent.Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.ok()) return executil::NewOsError("open", path, errno);
  return ReplaceContent(file.get(), path, content);
}

Error RemoveFileBelow(const std::string& workspace, const std::string& relativePath) {
  OpenParentResult parent = OpenParent(workspace, relativePath, false);
  if (parent.Err) return parent.Err;
  const std::string path = workspace + "/" + relativePath;
  struct stat st {};
  if (::fstatat(parent.Dir.get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return executil::NewOsError("remove", path, errno);
  }
  if (!S_ISREG(st.st_mode)) return NewError("remove " + path + ": not a regular file");
  if (::unlinkat(parent.Dir.get(), parent.Name.c_str(), 0) != 0) return executil::NewOsError("remove", path, errno);
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
