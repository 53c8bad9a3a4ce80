#include "language/typescript/symbol/load_directory.h"

#include <cctype>

#include "log/log.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::typescript::symbol {

namespace {

// The part from the last "." after the last "/", lower-cased; empty without one.
std::string LowerExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

Error WalkSourceFiles(const std::string& extension, const std::string& directoryPath, bool recursive,
                      const std::function<Error(const std::string& path)>& visit) {
  // The walk joins names with "/": a root given with trailing slashes would give
  // paths with "//" in them, which no longer compare with the workspace's.
  std::string root = directoryPath;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return osutils::Walk(root, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (err) {
      log::Debugf("File traversal error: %s", err->Text());
      return nullptr;
    }
    if (isDirectory) return nullptr;
    // The walk cannot skip a subtree: without recursion, files below the root's own
    // directories are left out by their parent.
    if (!recursive && path != root && osutils::ParentDirectory(path) != root) return nullptr;
    if (LowerExtension(path) != extension) return nullptr;
    if (Error parseErr = visit(path)) return NewInternalError(parseErr, reflect::Any(path));
    return nullptr;
  });
}

}  // namespace kelvatrix::language::typescript::symbol
