/*
 * Creates cache folders one path component at a time and writes files into them, copying
 * permissions from a directory that already exists. WriteCacheFile prepares the parent folder
 * through MakeCacheDirectories before it replaces the file. The first failure ends the work, and
 * folders made before it stay.
 */
#include "cache/directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cache/cache_path.h"
#include "executil/os_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::cache {

namespace {

Error PathError(const char* op, const std::string& path, int e) { return executil::NewOsError(op, path, e); }

// "/a" gives "/" and "a" gives "."; both results are their own parent, which ends the climb in
// MakeCacheDirectories.
std::string Parent(const std::string& p) {
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace

Error MakeCacheDirectories(const std::string& cacheDirIn, const std::string& dir) {
  std::string probe = CleanPath(cacheDirIn);
  struct stat st {};
  while (::stat(probe.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::string up = Parent(probe);
    if (up == probe) return NewInternalError(PathError("stat", probe, errno));
    probe = up;
  }
  // The loop's last stat succeeded, so `st` describes `probe`. mkdir still applies the process
  // umask to these bits.
  const mode_t perm = st.st_mode & 07777;

  std::string clean = CleanPath(dir);
  std::string built = clean.front() == '/' ? "" : ".";
  std::size_t i = clean.front() == '/' ? 1 : 0;
  // "/a/b" makes "/a", then "/a/b"; "a/b" makes "./a", then "./a/b".
  while (i <= clean.size()) {
    std::size_t j = clean.find('/', i);
    if (j == std::string::npos) j = clean.size();
    built += "/" + clean.substr(i, j - i);
    if (::mkdir(built.c_str(), perm) != 0 && errno != EEXIST) {
      return NewInternalError(PathError("mkdir", built, errno), clean);
    }
    i = j + 1;
  }
  // EEXIST is also what mkdir reports for a plain file, so the result must be checked.
  if (::stat(clean.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return NewInternalError(PathError("mkdir", clean, ENOTDIR), clean);
  }
  return nullptr;
}

Error WriteCacheFile(const std::string& cacheDir, const std::string& path, const std::string& bytes) {
  if (Error err = MakeCacheDirectories(cacheDir, Parent(path))) return err;
  // Through a temporary file: runs that share the cache never read half a checksum.
  if (Error err = osutils::WriteFileAtomically(path, bytes, 0664)) return NewInternalError(err, path);
  return nullptr;
}

}  // namespace kelvatrix::cache
