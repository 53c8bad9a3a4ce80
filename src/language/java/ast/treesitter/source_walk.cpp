/*
 * Walks a tree in pre-order: WalkSourceTree classifies the root with lstat and hands it to
 * WalkEntry, which shows an entry to the visitor first and then recurses into a directory's sorted
 * names. Read failures go to the visitor, whose returned error decides whether the walk goes on.
 * PathExtension is a separate string helper.
 */
#include "language/java/ast/treesitter/source_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "executil/os_error.h"

namespace kelvatrix::language::java::ast::treesitter {

const kelvatrix::Error ErrSkipDirectory = NewError("skip this directory");

namespace {

EntryType TypeOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EntryType::Directory;
  if (S_ISREG(st.st_mode)) return EntryType::RegularFile;
  return EntryType::Other;
}

/// A link is never followed into a directory, but a link to a regular file is read.
EntryType EntryTypeOf(const std::string& path, const struct stat& st) {
  if (!S_ISLNK(st.st_mode)) return TypeOf(st);
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) ? EntryType::RegularFile : EntryType::Other;
}

kelvatrix::Error ReadNames(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return executil::NewOsError("open", dir, errno);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return nullptr;
}

kelvatrix::Error WalkEntry(const std::string& path, EntryType type, const SourceWalkFunc& visit) {
  if (type != EntryType::Directory) return visit(path, type, nullptr);
  std::vector<std::string> names;
  kelvatrix::Error readErr = ReadNames(path, names);
  kelvatrix::Error err = visit(path, type, readErr);
  // A directory that can't be read has no names to walk; if the visitor returns null for it, the
  // walk goes on with its siblings.
  if (readErr || err) return err;
  for (const std::string& n : names) {
    std::string child = path + "/" + n;
    struct stat st {};
    kelvatrix::Error e;
    if (::lstat(child.c_str(), &st) != 0) {
      e = visit(child, EntryType::Other, executil::NewOsError("lstat", child, errno));
    } else {
      e = WalkEntry(child, EntryTypeOf(child, st), visit);
    }
    // A skip from a directory ends here, and its siblings go on. A skip from a file is passed up
    // and swallowed one level higher, so it drops the rest of the file's directory. After a failed
    // lstat, st is still zero and doesn't count as a directory.
    if (e && (e != ErrSkipDirectory || TypeOf(st) != EntryType::Directory)) return e;
  }
  return nullptr;
}

}  // namespace

kelvatrix::Error WalkSourceTree(const std::string& root, const SourceWalkFunc& visit) {
  struct stat st {};
  kelvatrix::Error err;
  if (::lstat(root.c_str(), &st) != 0) {
    err = visit(root, EntryType::Other, executil::NewOsError("lstat", root, errno));
  } else {
    err = WalkEntry(root, EntryTypeOf(root, st), visit);
  }
  return err == ErrSkipDirectory ? nullptr : err;
}

std::string PathExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot in a directory name doesn't count: "a.b/c" gives an empty string, "a/b.tar.gz" gives
  // ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

}  // namespace kelvatrix::language::java::ast::treesitter
