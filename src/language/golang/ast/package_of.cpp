/*
 * Works out Go import paths mostly from the text of a path, without needing the file or directory
 * to exist. PackageOfFile hands a file below a subdirectory to PackageOfPath and reads a package
 * clause, through PackageName, only for a file directly in the data directory. Each of the three
 * first turns the data path into an absolute one ending in a slash, so that cutting it off leaves
 * a remainder with no leading slash.
 */
#include "language/golang/ast/package_of.h"

#include <re2/re2.h>

#include <filesystem>

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "osutils/files.h"

namespace kelvatrix::language::golang::ast {

// One shared value that callers compare with ==, so it must be returned as it is and not rebuilt
// with the same text.
const Error ErrNoPackageStatementFound = NewError("no package statement found");

namespace {

// The absolute data path ending in "/"; failing to make it absolute is a
// programming error (the working directory is gone).
std::string Root(const std::string& dataPath) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(dataPath.empty() ? "." : dataPath, ec);
  if (ec) PanicWith("cannot make data path " + dataPath + " absolute: " + ec.message());
  std::string root = osutils::JoinPath(abs.string(), "");
  // Without the closing slash, /w/proj would also count as a prefix of /w/project/a.go.
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

std::string CutPrefix(const std::string& s, const std::string& prefix) {
  return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}

// Go's filepath.Base: trailing slashes do not count.
std::string LastElement(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return osutils::BaseName(p);
}

std::string Below(const std::string& root, const std::string& path) {
  return path.starts_with("/") ? path : root + path;
}

}  // namespace

std::string PackageOfPath(const std::string& dataPath, const std::string& directory) {
  std::string root = Root(dataPath);
  // A directory outside the data path keeps its full path here and is then cut at its own "/src/":
  // /elsewhere/src/x/y/ gives x/y.
  std::string p = CutPrefix(directory, root);
  if (p.empty()) return LastElement(root);
  // The last match wins, so a/src/b/src/c/ gives c. A leading "src/" has no slash before it and
  // needs the next branch.
  if (auto at = p.rfind("/src/"); at != std::string::npos) {
    p = p.substr(at + 5);
  } else if (p.starts_with("src/")) {
    p = p.substr(4);
  } else if (root.find("/src/") != std::string::npos) {
    p = LastElement(root) + "/" + p;
  }
  // The src directory itself has been cut to an empty string by now, on which back() must not be
  // called.
  if (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

std::pair<std::string, Error> PackageOfFile(const std::string& dataPath, const std::string& filePath) {
  std::string root = Root(dataPath);
  std::string rel = CutPrefix(filePath, root);
  std::string directory = osutils::ParentDirectory(filePath);
  // A parent of "." means that no directory is left in the remainder, which also holds for a bare
  // relative name such as main.go.
  if (osutils::ParentDirectory(rel) == ".") {
    auto [name, err] = PackageName(dataPath, filePath);
    if (err) return {{}, err};
    std::string d = LastElement(osutils::ParentDirectory(Below(root, filePath)));
    if (!d.empty() && d != ".") {
      auto dash = d.rfind('-');
      // For go-shapes the part after the last dash is compared, but the whole directory name is
      // returned.
      if ((dash == std::string::npos ? d : d.substr(dash + 1)) == name) return {d, nullptr};
    }
    return {name, nullptr};
  }
  return {PackageOfPath(dataPath, directory + "/"), nullptr};
}

std::pair<std::string, Error> PackageName(const std::string& dataPath, const std::string& filePath) {
  // Multi-line mode lets the clause follow comments. The lazy group leaves trailing blanks to \s*,
  // so "package main " gives main. The pattern is compiled once and deliberately lives until the
  // process ends.
  static const re2::RE2* rePackageStatement = new re2::RE2(R"((?m)^package (.+?)\s*$)");
  std::string path = Below(Root(dataPath), filePath);
  auto read = osutils::ReadFile(path);
  if (read.Err) return {{}, NewInternalError(read.Err, path)};
  std::string name;
  if (!re2::RE2::PartialMatch(read.Bytes, *rePackageStatement, &name)) return {{}, ErrNoPackageStatementFound};
  return {name, nullptr};
}

}  // namespace kelvatrix::language::golang::ast
