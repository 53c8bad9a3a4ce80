#include "osutils/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "cache/cache_path.h"
#include "executil/os_error.h"
#include "executil/read_to_end.h"

namespace kelvatrix::osutils {

namespace {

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

// A name no other writer of this process picks at the same time; other processes
// are told apart by the process id.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned long long> counter{0};
  return ParentDirectory(path) + "/." + BaseName(path) + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

bool IsBelow(std::string_view p, std::string_view dir) {
  if (dir == "/") return p.size() > 1 && p.front() == '/';
  return p.size() > dir.size() && p.starts_with(dir) && p[dir.size()] == '/';
}

std::string JoinPath(std::string_view a, std::string_view b) {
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
  if (e != 0) return {{}, executil::NewOsError("read", path, e)};
  return {std::move(out), nullptr};
}

Error WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  struct stat existing {};
  bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = TemporaryName(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) return executil::NewOsError("open", path, errno);
  }
  Error err;
  if (keepMode && ::fchmod(fd, existing.st_mode & 07777) != 0) err = executil::NewOsError("chmod", path, errno);
  if (!err) err = WriteAll(fd, bytes, path);
  if (::close(fd) != 0 && !err) err = executil::NewOsError("close", path, errno);
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = executil::NewOsError("rename", path, errno);
  if (err) ::unlink(tmp.c_str());
  return err;
}

Error MakeDirectories(const std::string& dirIn, mode_t mode) {
  std::string dir = cache::CleanPath(dirIn);
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    return executil::NewOsError("mkdir", dir, ENOTDIR);
  }
  std::string parent = ParentDirectory(dir);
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
    for (const auto& n : names) {
      if (Error err = RemoveAll(path + "/" + n)) return err;
    }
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
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isDirectory = ::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    result.Entries.push_back({std::move(name), isDirectory});
    errno = 0;
  }
  int readErr = errno;
  ::closedir(d);
  if (readErr != 0) return {{}, executil::NewOsError("readdirent", dir, readErr)};
  std::sort(result.Entries.begin(), result.Entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
  return result;
}

FileKindResult KindOfFile(const std::string& path) {
  struct stat st {};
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

Error WalkEntry(const std::string& path, bool isDirectory, const WalkFunc& fn) {
  if (!isDirectory) return fn(path, false, nullptr);
  DIR* d = ::opendir(path.c_str());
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
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    std::string child = path + "/" + n;
    struct stat st {};
    if (::lstat(child.c_str(), &st) != 0) {
      if (Error err = fn(child, false, executil::NewOsError("lstat", child, errno))) return err;
      continue;
    }
    if (Error err = WalkEntry(child, S_ISDIR(st.st_mode), fn)) return err;
  }
  return nullptr;
}

}  // namespace

Error Walk(const std::string& root, const WalkFunc& fn) {
  struct stat st {};
  if (::lstat(root.c_str(), &st) != 0) return fn(root, false, executil::NewOsError("lstat", root, errno));
  return WalkEntry(root, S_ISDIR(st.st_mode), fn);
}

std::string ParentDirectory(const std::string& p) {
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

std::string BaseName(const std::string& p) {
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace kelvatrix::osutils
