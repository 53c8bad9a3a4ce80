/*
 * Collects Go source files in two ways: by listing a single directory, or by walking whole trees
 * with an optional filter. `FilePathsForFilteredPaths` first replaces each path that is not a
 * directory by the source files beside it, then walks everything collected into one shared set,
 * which removes duplicates and gives the sorted order. Both ways decide by file name alone through
 * `IsGoSourceFileName`.
 */
#include "language/golang/ast/go_files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "executil/os_error.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/filter.h"
#include "osutils/files.h"

namespace kelvatrix::language::golang::ast {
namespace {

// The last dot must sit exactly three characters from the end: "Util.GO" has length 7 and its dot
// at 4, which fits, while "x.go.txt" leaves 4 and fails.
bool HasGoExtension(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot != 3) return false;
  return (name[dot + 1] == 'g' || name[dot + 1] == 'G') && (name[dot + 2] == 'o' || name[dot + 2] == 'O');
}

// `IsDirectory` means something only while `Errno` is 0; after a failed stat it is false.
struct Stat {
  bool IsDirectory = false;
  int Errno = 0;
};

// Follows symbolic links, so a link to a directory counts as a directory.
Stat StatPath(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {false, errno};
  return {S_ISDIR(st.st_mode), 0};
}

// The walk of one path: the Go source files below it that the filter selects.
Error WalkPath(const std::string& path, const model::Filter* filter, std::set<std::string>& found) {
  const std::string root = osutils::JoinPath(path, "");
  Error walkErr = osutils::Walk(root, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    // Returning null keeps the walk going, so an unreadable entry costs only itself and not the
    // whole result.
    if (err) {
      log::Debugf("File traversal error: %s", err->Text());
      return nullptr;
    }
    if (isDirectory || !IsGoSourceFileName(osutils::BaseName(path))) return nullptr;
    if (filter != nullptr) {
      // For root "/w/p" and file "/w/p/sub/s.go" this leaves "/sub/s.go", and the next line makes
      // it "sub/s.go". The `min` keeps `substr` from throwing if the path is shorter than the
      // root.
      std::string rel = path.substr(std::min(root.size(), path.size()));
      if (rel.size() > 1 && rel.front() == '/') rel.erase(0, 1);
      auto [matched, matchErr] = model::Filter::Match(filter, rel, nullptr);
      if (matchErr) return NewInternalError(matchErr, root);
      if (!matched) return nullptr;
    }
    found.insert(path);
    return nullptr;
  });
  if (walkErr) {
    // Errors of the filter were already wrapped with the root inside the callback; this avoids
    // wrapping them twice.
    if (std::dynamic_pointer_cast<const InternalError>(walkErr)) return walkErr;
    return NewInternalError(walkErr, root);
  }
  return nullptr;
}

}  // namespace

bool IsGoSourceFileName(std::string_view name) { return HasGoExtension(name) && !name.ends_with("_test.go"); }

std::pair<std::vector<std::string>, Error> GoFilesOfPath(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
  if (d == nullptr) return {{}, NewInternalError(executil::NewOsError("open", directory, errno), directory)};
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !IsGoSourceFileName(name)) continue;
    std::string path = osutils::JoinPath(directory, name);
    // A directory may itself be named "x.go". An entry whose stat fails is kept, as `IsDirectory`
    // is then false.
    if (StatPath(path).IsDirectory) continue;
    names.push_back(std::move(path));
  }
  ::closedir(d);
  // `readdir` promises no order.
  std::sort(names.begin(), names.end());
  return {std::move(names), nullptr};
}

std::pair<std::vector<std::string>, Error> FilePathsForFilteredPaths(const std::vector<std::string>& paths,
                                                                     const model::Filter* filter) {
  std::vector<std::string> collected;
  for (const auto& path : paths) {
    Stat st = StatPath(path);
    if (st.Errno != 0) return {{}, executil::NewOsError("stat", path, st.Errno)};
    if (st.IsDirectory) {
      collected.push_back(path);
      continue;
    }
    // The path itself need not be a Go file; only its parent directory matters from here on.
    auto [files, err] = GoFilesOfPath(osutils::ParentDirectory(path));
    if (err) return {{}, err};
    collected.insert(collected.end(), files.begin(), files.end());
  }
  std::sort(collected.begin(), collected.end());
  std::set<std::string> found;
  for (const auto& path : collected) {
    Stat st = StatPath(path);
    // Paths are checked again because the list now also holds entries found by `GoFilesOfPath`,
    // such as links without a target.
    if (st.Errno == ENOENT) return {{}, NewInternalError(ErrNoSuchFileOrDirectory, path)};
    if (st.Errno != 0) return {{}, NewInternalError(executil::NewOsError("stat", path, st.Errno), path)};
    if (Error err = WalkPath(path, filter, found)) return {{}, err};
  }
  return {std::vector<std::string>(found.begin(), found.end()), nullptr};
}

}  // namespace kelvatrix::language::golang::ast
