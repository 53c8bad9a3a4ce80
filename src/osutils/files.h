#pragma once
// File-system operations with Go's error texts: reading and writing whole files
// (writes replace the file atomically), creating and removing directory trees and
// walking a tree in lexical order.

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

struct ReadFileResult {
  std::string Bytes;
  Error Err;
};

/// The whole content of a file.
ReadFileResult ReadFile(const std::string& path);

/// What a file was when it was read, to tell whether it changed since; a file that
/// did not exist has `Exists` false.
struct FileIdentity {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  struct timespec Modified {};
  struct timespec Changed {};

  bool operator==(const FileIdentity& o) const;
};

struct FileIdentityResult {
  FileIdentity Identity;
  Error Err;
};

/// The identity of `name` in the open directory `dirFd` (`AT_FDCWD` for a path), the
/// last element not followed; a missing file is no error.
FileIdentityResult IdentityOfFile(int dirFd, const std::string& name);

/// How `WriteFileAtomically` treats the file it replaces.
struct AtomicWriteOptions {
  /// The mode of a new file, less the file-creation mask.
  mode_t Mode = 0600;
  /// Whether an existing file keeps its mode; otherwise it gets `Mode`.
  bool KeepMode = true;
  /// When set, the write is refused unless the file is still what it was.
  const FileIdentity* Expected = nullptr;
  /// Whether a symbolic link at the path is refused instead of followed.
  bool RefuseLink = false;
};

/// Writes `bytes` to a temporary file beside `path`, syncs it and renames it over
/// `path`, so a reader sees the old or the new content, never a part, and a failed
/// write (a full disk, a size limit, an end of the process) leaves the old file as it
/// was. A new file gets `mode` less the file-creation mask; an existing file keeps
/// its mode, owner and group, and one that may not be written is refused. A symbolic
/// link at `path` stays: the file it names is replaced.
Error WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);
Error WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options);
/// The same for the entry `name` of the open directory `dirFd`; a link there is
/// refused. `shownPath` names the file in errors.
Error WriteFileAtomicallyAt(int dirFd, const std::string& name, const std::string& shownPath, std::string_view bytes,
                            const AtomicWriteOptions& options);

/// Removes the temporary files of `WriteFileAtomically` that a process which no
/// longer exists left in the open directory `dirFd` (killed while it wrote).
void RemoveStaleTemporaryFiles(int dirFd);

/// Creates `dir` and its missing ancestors with `mode` less the file-creation mask.
Error MakeDirectories(const std::string& dir, mode_t mode);

/// Removes `path` and everything below it; a missing path is no error.
Error RemoveAll(const std::string& path);

/// What stands at a path, symbolic links followed.
enum class FileKind { None, Regular, Directory, Other };

struct FileKindResult {
  FileKind Kind = FileKind::None;
  /// A failure other than "no such file or directory" (which is `None`).
  Error Err;
};

/// The kind of file at `path`.
FileKindResult KindOfFile(const std::string& path);

/// No error when `path` is a directory; otherwise the error of the check ("stat x:
/// no such file or directory", or "not a directory").
Error CheckDirectory(const std::string& path);

/// One entry of a directory; a symbolic link is not a directory, whatever it names.
struct DirectoryEntry {
  std::string Name;
  bool IsDirectory = false;
};

struct ReadDirectoryResult {
  std::vector<DirectoryEntry> Entries;
  Error Err;
};

/// The entries of a directory in byte order of their names (Go's os.ReadDir).
ReadDirectoryResult ReadDirectory(const std::string& dir);

/// Called for every entry of a walk: the path (the root joined with the relative
/// path), whether it is a directory, and the error met reading it. A returned
/// error ends the walk and is returned by `Walk`.
using WalkFunc = std::function<Error(const std::string& path, bool isDirectory, const Error& err)>;

/// Visits `root` and everything below it, depth first, the entries of each
/// directory in byte order of their names; symbolic links are not followed.
Error Walk(const std::string& root, const WalkFunc& fn);

struct AbsolutePathResult {
  std::string Path;
  Error Err;
};
/// The cleaned absolute form of `p` (Go's filepath.Abs): a relative path is joined to
/// the working directory, which fails when that cannot be determined.
AbsolutePathResult AbsolutePath(const std::string& p);

/// `a` and `b` joined with "/" and cleaned lexically.
std::string JoinPath(std::string_view a, std::string_view b);
/// The directory part of a slash-separated path ("." without one, "/" at the root).
std::string ParentDirectory(const std::string& p);
/// The last element of a slash-separated path.
std::string BaseName(const std::string& p);
/// Whether `p` lies strictly below the directory `dir` (both cleaned), at a path
/// boundary: /opt/gopath is not below /opt/go.
bool IsBelow(std::string_view p, std::string_view dir);

}  // namespace kelvatrix::osutils
