/*
 * Wraps POSIX file calls and path handling so that failures come back as errors naming the
 * operation and the path. Both path-based atomic writes end in WriteFileAtomicallyAt, which fills
 * a temporary file beside the target, syncs it and renames it into place. The temporary name
 * carries the process id, which RemoveStaleTemporaryFiles reads back to find what ended processes
 * left. Functions that list a directory collect its names before acting on them. The one piece of
 * state kept between calls is the counter behind the temporary names.
 */
#include "osutils/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cache/cache_path.h"
#include "executil/os_error.h"
#include "executil/read_to_end.h"

namespace kelvatrix::osutils {

namespace {

// Loops until all bytes are written, since write may take just part of them. `path` serves the
// error text alone.
Error WriteAll(int fd, std::string_view bytes, const std::string& path) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path, errno);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return nullptr;
}

constexpr std::string_view kTemporaryMark = ".kelvatrix-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// ".NAME.kelvatrix-PID-N.tmp": no other writer of this process picks it at the same
// time, other processes are told apart by the process id, and a later run can tell
// the leftovers of an ended one.
std::string TemporaryName(const std::string& name) {
  static std::atomic<unsigned long long> counter{0};
  return "." + name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + std::string(kTemporarySuffix);
}

// The process id in a temporary file's name, or 0.
pid_t TemporaryFileOwner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTemporarySuffix)) return 0;
  name.remove_suffix(kTemporarySuffix.size());
  // The last mark is taken because the file's own name may contain one. For
  // ".a.txt.kelvatrix-12-3.tmp" the mark is at index 6, the rest is "12-3", and the result is 12.
  std::size_t mark = name.rfind(kTemporaryMark);
  // At least one character of the file's name must stand between the leading dot and the mark.
  if (mark == std::string_view::npos || mark < 2) return 0;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  if (std::size_t dash = digits.find('-'); dash != std::string_view::npos) {
    std::string_view count = digits.substr(dash + 1);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    digits = digits.substr(0, dash);
  }
  // Nine digits at most keep the value below one billion, so stol cannot overflow and the result
  // fits a 32-bit process id.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.Exists = true;
  id.Device = st.st_dev;
  id.Inode = st.st_ino;
  id.Size = st.st_size;
  id.Modified = st.st_mtim;
  id.Changed = st.st_ctim;
  return id;
}

// Whether this process may write the existing file: root may write anything that
// has a write bit at all, so a file made read-only stays so for it too.
bool MayWrite(int dirFd, const std::string& name, const struct stat& st) {
  // The kernel grants root write access whatever the write bits say, so asking faccessat would not
  // notice a read-only file; the mode bits are read instead.
  if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
  // AT_EACCESS checks with the effective ids, the ones that opening the file would use.
  return ::faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS) == 0;
}

// Owns a descriptor and closes it at the end of the scope, on early returns too. It cannot be
// copied, as two owners would close the same number twice. A negative descriptor from a failed
// open is accepted and left alone.
class DirectoryFd {
 public:
  explicit DirectoryFd(int fd) : fd_(fd) {}
  DirectoryFd(const DirectoryFd&) = delete;
  DirectoryFd& operator=(const DirectoryFd&) = delete;
  ~DirectoryFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// A comparison of text with a directory given without a trailing slash: "/a/b" is below "/a", but
// "/ab" and "/a" itself are not. The root is handled apart because it already ends in the slash
// tested for.
bool IsBelow(std::string_view p, std::string_view dir) {
  if (dir == "/") return p.size() > 1 && p.front() == '/';
  return p.size() > dir.size() && p.starts_with(dir) && p[dir.size()] == '/';
}

std::string JoinPath(std::string_view a, std::string_view b) {
  // Joining an empty first part with a slash would turn the relative "b" into the absolute "/b".
  if (a.empty()) return cache::CleanPath(b);
  if (b.empty()) return cache::CleanPath(a);
  std::string s(a);
  s += '/';
  s += b;
  return cache::CleanPath(s);
}

AbsolutePathResult AbsolutePath(const std::string& p) {
  if (p.starts_with('/')) return {cache::CleanPath(p), nullptr};
  std::vector<char> cwd(4096);
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it is doubled, 4096 to 8192 and so on; other
    // failures are returned.
    if (errno != ERANGE) return {"", executil::NewOsError("getwd", "", errno)};
    cwd.resize(cwd.size() * 2);
  }
  return {JoinPath(cwd.data(), p), nullptr};
}

ReadFileResult ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {{}, executil::NewOsError("open", path, errno)};
  std::string out;
  int e = executil::ReadToEnd(fd, [&](std::string_view chunk) { out.append(chunk); });
  ::close(fd);
  // What was read before the failure is dropped, so a caller never receives part of a file as its
  // content.
  if (e != 0) return {{}, executil::NewOsError("read", path, e)};
  return {std::move(out), nullptr};
}

bool FileIdentity::operator==(const FileIdentity& o) const {
  // Two absent files are equal whatever the other fields hold, and an absent file never equals a
  // present one.
  if (Exists != o.Exists) return false;
  if (!Exists) return true;
  // The change time is compared as well, because a program can set the modification time back
  // after a rewrite of equal size, but not the change time.
  return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
         Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
         Changed.tv_nsec == o.Changed.tv_nsec;
}

FileIdentityResult IdentityOfFile(int dirFd, const std::string& name) {
  struct stat st {};
  // The name is not followed if it is a link, so the identity is that of the link. A missing file
  // is a normal result, not an error.
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return {{}, executil::NewOsError("lstat", name, errno)};
  }
  return {IdentityOf(st), nullptr};
}

Error WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  AtomicWriteOptions options;
  options.Mode = mode;
  return WriteFileAtomically(path, bytes, options);
}

Error WriteFileAtomically(const std::string& pathIn, std::string_view bytes, const AtomicWriteOptions& options) {
  std::string path = pathIn;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (options.RefuseLink) return executil::NewOsError("open", pathIn, ELOOP);
    // The link stays and the file it names is replaced.
    char* resolved = ::realpath(path.c_str(), nullptr);
    // realpath needs an existing file, so writing through a dangling link fails here instead of
    // creating its target.
    if (resolved == nullptr) return executil::NewOsError("open", pathIn, errno);
    path = resolved;
    std::free(resolved);
  }
  // The directory stays open for the whole write, and the later steps work relative to this
  // descriptor. They reach the same directory even if its path is renamed meanwhile.
  DirectoryFd dir(::open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return executil::NewOsError("open", pathIn, errno);
  // The resolved name is used for the work, but errors show the path as the caller gave it.
  return WriteFileAtomicallyAt(dir.get(), BaseName(path), pathIn, bytes, options);
}

// Replaces or creates `name` inside the open directory. The order matters: the target is checked,
// the temporary gets its owner, mode and content, and the rename comes last, so a failure before
// it leaves the old file as it was.
Error WriteFileAtomicallyAt(int dirFd, const std::string& name, const std::string& shownPath, std::string_view bytes,
                            const AtomicWriteOptions& options) {
  struct stat existing {};
  bool exists = false;
  if (::fstatat(dirFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    // Links are refused here too, since a rename would replace the link itself; the overload
    // taking a path resolves them beforehand.
    if (!S_ISREG(existing.st_mode)) return NewError("open " + shownPath + ": not a regular file");
    exists = true;
  } else if (errno != ENOENT) {
    return executil::NewOsError("lstat", shownPath, errno);
  }
  // Called before the work starts and again just before the rename, so that a change made during
  // the writing is noticed too. An expected identity that does not exist demands that the file is
  // still absent.
  auto changed = [&]() -> Error {
    if (!options.Expected) return nullptr;
    FileIdentityResult now = IdentityOfFile(dirFd, name);
    if (now.Err) return now.Err;
    if (now.Identity == *options.Expected) return nullptr;
    return NewError(shownPath + " changed since it was read: it was left as it is");
  };
  if (Error err = changed()) return err;
  // Renaming over a file needs only the directory's permission: the file's own is
  // checked here.
  if (exists && !MayWrite(dirFd, name, existing)) return executil::NewOsError("open", shownPath, EACCES);

  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = TemporaryName(name);
    fd = ::openat(dirFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.Mode);
    // A name can be taken by a leftover of an ended process that had the same id. The counter
    // gives a new name for the next try; after 102 tries, or on a different error, the write gives
    // up.
    if (fd < 0 && (errno != EEXIST || attempt > 100)) return executil::NewOsError("open", shownPath, errno);
  }
  Error err;
  // A replaced file passes its owner and group on to the new one, because the rename puts a
  // different inode under the name.
  if (exists) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
      err = executil::NewOsError("stat", shownPath, errno);
    } else if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
               ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      err = executil::NewOsError("chown", shownPath, errno);
    }
    // After the owner: a change of owner clears the set-id bits.
    mode_t mode = options.KeepMode ? existing.st_mode & 07777 : options.Mode;
    // fchmod ignores the umask, so a replacement gets exactly this mode, while a newly created
    // file keeps the mode from openat, reduced by the umask.
    if (!err && ::fchmod(fd, mode) != 0) err = executil::NewOsError("chmod", shownPath, errno);
  }
  if (!err) err = WriteAll(fd, bytes, shownPath);
  // The content has to reach the disk before the rename; otherwise a crash could leave the name
  // pointing at an incomplete file.
  if (!err && ::fsync(fd) != 0) err = executil::NewOsError("sync", shownPath, errno);
  // The descriptor is closed on the error paths too, and the first error is the one kept.
  if (::close(fd) != 0 && !err) err = executil::NewOsError("close", shownPath, errno);
  if (!err) err = changed();
  // Both names are in the same directory, so the rename is a single step: a reader opens either
  // the old file or the complete new one.
  if (!err && ::renameat(dirFd, tmp.c_str(), dirFd, name.c_str()) != 0) {
    err = executil::NewOsError("rename", shownPath, errno);
  }
  // After a failure the temporary is removed; after a successful rename its name no longer exists.
  if (err) ::unlinkat(dirFd, tmp.c_str(), 0);
  return err;
}

void RemoveStaleTemporaryFiles(int dirFd) {
  // closedir closes the descriptor it was given, so a separate one is opened and the caller's
  // stays usable. Opening "." also starts with its own read position, which a dup would share.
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
    // Names that are not temporaries give 0, and those of this process may belong to a write still
    // running.
    if (owner <= 0 || owner == ::getpid()) continue;
    // Signal 0 delivers nothing and just tests for the process. Only ESRCH shows that it is gone;
    // EPERM, for example, means it exists under another user.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) {
    struct stat st {};
    // A directory or link that merely has a matching name is left alone.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

Error MakeDirectories(const std::string& dirIn, mode_t mode) {
  std::string dir = cache::CleanPath(dirIn);
  struct stat st {};
  // stat follows links, so a link to a directory counts as the directory being there.
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    return executil::NewOsError("mkdir", dir, ENOTDIR);
  }
  std::string parent = ParentDirectory(dir);
  // The recursion ends at "/" and ".", which are their own parents. With just "/a" present,
  // "/a/b/c" first makes "/a/b" and then "/a/b/c".
  if (parent != dir) {
    if (Error err = MakeDirectories(parent, mode)) return err;
  }
  if (::mkdir(dir.c_str(), mode) != 0) {
    int e = errno;
    // Another writer may have made it in between.
    if (e == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return executil::NewOsError("mkdir", dir, e);
  }
  return nullptr;
}

Error RemoveAll(const std::string& path) {
  struct stat st {};
  // lstat makes a link be removed as a link, leaving what it points to; a path already missing
  // counts as success.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return nullptr;
    return executil::NewOsError("lstat", path, errno);
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return executil::NewOsError("open", path, errno);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    // The listing is closed before descending, so depth costs no open descriptors. The first
    // failure stops the removal with the remaining entries still in place.
    for (const auto& n : names) {
      if (Error err = RemoveAll(path + "/" + n)) return err;
    }
    // ENOENT means somebody else removed it meanwhile, which is the wanted outcome.
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return executil::NewOsError("unlinkat", path, errno);
    return nullptr;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return executil::NewOsError("unlinkat", path, errno);
  return nullptr;
}

ReadDirectoryResult ReadDirectory(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {{}, executil::NewOsError("open", dir, errno)};
  ReadDirectoryResult result;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = e->d_type == DT_DIR;
    // Some file systems do not fill in the type, so it is looked up. lstat matches the case above
    // in that a link to a directory is not reported as a directory.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isDirectory = ::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    result.Entries.push_back({std::move(name), isDirectory});
    // The lookup or the growing vector may have set errno, which would otherwise pass for a read
    // failure once readdir returns null at the end.
    errno = 0;
  }
  int readErr = errno;
  ::closedir(d);
  if (readErr != 0) return {{}, executil::NewOsError("readdirent", dir, readErr)};
  // readdir gives no particular order; sorting by name makes the result repeatable.
  std::sort(result.Entries.begin(), result.Entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
  return result;
}

FileKindResult KindOfFile(const std::string& path) {
  struct stat st {};
  // Links are followed, so the kind is that of the target. A missing file, or a link to one, is no
  // error here, whereas CheckDirectory reports it.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return {FileKind::None, executil::NewOsError("stat", path, errno)};
  }
  if (S_ISREG(st.st_mode)) return {FileKind::Regular, nullptr};
  return {S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other, nullptr};
}

Error CheckDirectory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return executil::NewOsError("stat", path, errno);
  if (!S_ISDIR(st.st_mode)) return executil::NewOsError("stat", path, ENOTDIR);
  return nullptr;
}

namespace {

// Visits a directory before its entries. An error returned by the callback ends the whole walk and
// becomes its result.
Error WalkEntry(const std::string& path, bool isDirectory, const WalkFunc& fn) {
  if (!isDirectory) return fn(path, false, nullptr);
  DIR* d = ::opendir(path.c_str());
  // The callback decides about an unreadable directory: returning null skips it and lets the walk
  // go on with its siblings.
  if (!d) return fn(path, true, executil::NewOsError("open", path, errno));
  if (Error err = fn(path, true, nullptr)) {
    ::closedir(d);
    return err;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  // Siblings are visited in name order, so repeated walks of an unchanged tree agree.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    std::string child = path + "/" + n;
    struct stat st {};
    if (::lstat(child.c_str(), &st) != 0) {
      if (Error err = fn(child, false, executil::NewOsError("lstat", child, errno))) return err;
      continue;
    }
    // The type comes from lstat, so a link to a directory is reported as a non-directory and not
    // entered, which also keeps link loops from trapping the walk.
    if (Error err = WalkEntry(child, S_ISDIR(st.st_mode), fn)) return err;
  }
  return nullptr;
}

}  // namespace

Error Walk(const std::string& root, const WalkFunc& fn) {
  struct stat st {};
  // A root that cannot be examined goes to the callback like any other failure, so the callback
  // may turn it into success.
  if (::lstat(root.c_str(), &st) != 0) return fn(root, false, executil::NewOsError("lstat", root, errno));
  return WalkEntry(root, S_ISDIR(st.st_mode), fn);
}

// Works on the text alone, without cleaning it: "a/b" gives "a", "a" gives "." and "/a" gives "/".
// A trailing slash counts, so "a/b/" gives "a/b".
std::string ParentDirectory(const std::string& p) {
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// The counterpart of ParentDirectory: "a/b" gives "b", a name without a slash is returned whole,
// and "a/b/" gives an empty string.
std::string BaseName(const std::string& p) {
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace kelvatrix::osutils
