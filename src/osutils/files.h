#pragma once
// File-system operations with Go's error texts: reading and writing whole files
// (writes replace the file atomically), creating and removing directory trees and
// walking a tree in lexical order.

#include <sys/types.h>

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

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a
/// concurrent reader sees the old or the new content, never a part. A new file gets
/// `mode` less the file-creation mask; an existing file keeps its mode.
Error WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);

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
