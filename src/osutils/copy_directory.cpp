/*
 * Copies a directory tree by mutual recursion: CopyTree lists a directory and hands each name to
 * CopyEntry, which copies a file or link itself and returns to CopyTree for a subdirectory. The
 * first error ends the copy and leaves what was already copied in place. The identity of the
 * skipped directory is passed down unchanged, so it is recognised at any depth.
 */
#include "osutils/copy_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "executil/os_error.h"

namespace kelvatrix::osutils {

namespace {

Error Fail(std::string_view op, const std::string& path, int errnum) {
  return executil::NewOsError(op, path, errnum);
}

// Removes what stands at `path` unless it is a directory (or nothing is there).
Error ClearNonDirectory(const std::string& path, bool& isDirectory) {
  // lstat looks at the entry itself, so a link to a directory counts as a link and is unlinked,
  // while its target stays.
  struct stat st{};
  isDirectory = false;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? nullptr : Fail("lstat", path, errno);
  if (S_ISDIR(st.st_mode)) {
    isDirectory = true;
    return nullptr;
  }
  if (::unlink(path.c_str()) != 0) return Fail("remove", path, errno);
  return nullptr;
}

Error CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return Fail("open", from, errno);
  // O_EXCL makes the open fail if something has appeared at the path since it was cleared, so the
  // bytes never go into an existing file.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    // Closing the input may overwrite errno, so it is saved first.
    int e = errno;
    ::close(in);
    return Fail("open", to, e);
  }
  std::vector<char> buffer(1 << 16);
  Error err;
  while (!err) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = Fail("read", from, errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      // write may accept fewer bytes than asked: if 65536 were read and 40000 written, the next
      // round sends the remaining 25536.
      ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        err = Fail("write", to, errno);
        break;
      }
      done += w;
    }
  }
  ::close(in);
  // Some file systems report a failed write only on close, so its result counts, but an earlier
  // error takes precedence.
  if (::close(out) != 0 && !err) err = Fail("close", to, errno);
  return err;
}

Error CopyEntry(const std::string& from, const std::string& to, const struct stat& skip, bool hasSkip);

Error CopyTree(const std::string& from, const std::string& to, const struct stat& skip, bool hasSkip) {
  DIR* dir = ::opendir(from.c_str());
  if (dir == nullptr) return Fail("open", from, errno);
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; a nonzero errno is what tells them apart.
  errno = 0;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  int readErr = errno;
  ::closedir(dir);
  if (readErr != 0) return Fail("readdirent", from, readErr);
  // The names are complete and the handle is closed before the recursion starts, so a deep tree
  // does not hold one open descriptor per level.
  for (const auto& name : names) {
    if (Error err = CopyEntry(from + "/" + name, to + "/" + name, skip, hasSkip)) return err;
  }
  return nullptr;
}

Error CopyEntry(const std::string& from, const std::string& to, const struct stat& skip, bool hasSkip) {
  struct stat st{};
  if (::lstat(from.c_str(), &st) != 0) return Fail("lstat", from, errno);
  // Device and inode identify the skipped directory however its path was spelled.
  if (hasSkip && st.st_dev == skip.st_dev && st.st_ino == skip.st_ino) return nullptr;
  bool targetIsDirectory = false;
  if (S_ISDIR(st.st_mode)) {
    struct stat target{};
    // A file or link where a directory belongs is removed first; otherwise mkdir would report
    // EEXIST and the copy would go on through a link.
    if (::lstat(to.c_str(), &target) == 0 && !S_ISDIR(target.st_mode) && ::unlink(to.c_str()) != 0)
      return Fail("remove", to, errno);
    // The owner bits are added so that entries can be created inside: a source of mode 0555 is
    // requested as 0755. A directory already there is kept and merged into.
    if (::mkdir(to.c_str(), (st.st_mode & 07777) | 0700) != 0 && errno != EEXIST) return Fail("mkdir", to, errno);
    return CopyTree(from, to, skip, hasSkip);
  }
  if (Error err = ClearNonDirectory(to, targetIsDirectory)) return err;
  // A directory is not removed to make room for a file or link, so the copy fails here.
  if (targetIsDirectory) return Fail("open", to, EISDIR);
  if (S_ISLNK(st.st_mode)) {
    // The size of a link is the length of its text; 255 stands in where the file system reports
    // zero.
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return Fail("readlink", from, errno);
    // readlink does not terminate the text, so the string is built from exactly n bytes.
    if (::symlink(std::string(target.data(), static_cast<std::size_t>(n)).c_str(), to.c_str()) != 0)
      return Fail("symlink", to, errno);
    return nullptr;
  }
  // Sockets, pipes and devices have no content to test with.
  if (!S_ISREG(st.st_mode)) return nullptr;
  return CopyFile(from, to, st.st_mode);
}

}  // namespace

Error CopyDirectory(const std::string& from, const std::string& to, const std::string& skip) {
  std::string source = from;
  while (source.size() > 1 && source.back() == '/') source.pop_back();
  std::string target = to;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  struct stat st{};
  // stat follows links, so the source itself may be a link to a directory, unlike the entries
  // below it.
  if (::stat(source.c_str(), &st) != 0) return Fail("lstat", source, errno);
  if (!S_ISDIR(st.st_mode)) return Fail("open", source, ENOTDIR);
  if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) return Fail("mkdir", target, errno);
  struct stat skipped{};
  // This must come after the mkdir above. When the target is also the directory to skip and did
  // not exist, an earlier lstat would find nothing and the copy would descend into itself.
  bool hasSkip = !skip.empty() && ::lstat(skip.c_str(), &skipped) == 0;
  return CopyTree(source, target, skipped, hasSkip);
}

}  // namespace kelvatrix::osutils
