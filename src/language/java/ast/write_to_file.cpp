/*
 * Prints a compilation unit and writes it to disk behind a header comment, creating directories as
 * needed. WriteToFile formats first, then takes permissions from the nearest existing directory,
 * makes the missing ones and hands the text to WriteRegularFile. The order matters: a formatting
 * error returns before the disk is touched.
 */
#include "language/java/ast/write_to_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "executil/os_error.h"
#include "language/java/ast/format.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::ast {

namespace {

struct AbsoluteResult {
  std::string Path;
  Error Err;
};

AbsoluteResult Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return {path, nullptr};
  std::string cwd(4096, '\0');
  // The buffer doubles for as long as getcwd finds it too small; another error is returned.
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) return {"", executil::NewOsError("getwd", "", errno)};
    cwd.resize(cwd.size() * 2);
  }
  // Drops the unused zero bytes, which would otherwise end up in the middle of the joined path.
  cwd.resize(cwd.find('\0'));
  return {osutils::JoinPath(cwd, path), nullptr};
}

// Writes through a descriptor opened without following a link at the file itself;
// non-blocking, so that a planted FIFO cannot hold the run.
Error WriteRegularFile(const std::string& path, std::string_view content, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return executil::NewOsError("open", path, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return executil::NewOsError("stat", path, errno);
  // Checks the opened descriptor, so the answer concerns the very file that will be written.
  if (!S_ISREG(st.st_mode)) return NewError("open " + path + ": not a regular file");
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Truncation waits until the file is known to be regular, which is why the open does not ask for
  // it.
  if (::ftruncate(fd, 0) != 0) return executil::NewOsError("truncate", path, errno);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path, errno);
    // A write may take only part: after 4 of 10 bytes the loop goes on with the other 6.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return nullptr;
}

}  // namespace

DirectoryPermission PermissionOfNearestDirectory(const std::string& path) {
  AbsoluteResult abs = Absolute(path);
  if (abs.Err) return {0, abs.Err};
  std::string dir = osutils::ParentDirectory(abs.Path);
  for (;;) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {static_cast<unsigned>(st.st_mode & 0777), nullptr};
    std::string parent = osutils::ParentDirectory(dir);
    // The root is its own parent, so reaching it without success ends the climb.
    if (parent == dir) return {0, executil::NewOsError("stat", dir, ENOENT)};
    dir = parent;
  }
}

Error WriteToFile(const Ref<CompilationUnit>& c, const std::string& filePath, std::string_view headerComment) {
  FormatResult printed = Format(c, {FormatOptionIgnoreExistingLocations()});
  if (printed.Err) return printed.Err;
  std::string text(headerComment);
  text += printed.Text;
  DirectoryPermission dirPerm = PermissionOfNearestDirectory(filePath);
  if (dirPerm.Err) return dirPerm.Err;
  AbsoluteResult abs = Absolute(filePath);
  if (abs.Err) return abs.Err;
  const std::string dir = osutils::ParentDirectory(abs.Path);
  if (Error err = osutils::MakeDirectories(dir, dirPerm.mode)) return NewInternalError(err, dir);
  log::Debugf("Writing file %s", filePath);
  // Looked up again, because the file's own directory exists by now. A directory of 0755 gives the
  // file 0644.
  DirectoryPermission filePerm = PermissionOfNearestDirectory(filePath);
  if (filePerm.Err) return filePerm.Err;
  if (Error err = WriteRegularFile(filePath, text, filePerm.mode & 0666)) return NewInternalError(err, filePath);
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast
