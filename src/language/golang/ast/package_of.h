#pragma once
// Import paths of Go files and directories in a GOPATH layout, and the name in a
// file's package clause.

#include <string>
#include <utility>

#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// A Go file without a package clause.
extern const Error ErrNoPackageStatementFound;

/// The import path of a directory (ending in "/") below the data path: what follows
/// the last "src/" of its path below the data path; without one, the path below the
/// data path, led by the data directory's name when the data path itself lies in a
/// "src" tree; the data directory's name for the data directory itself.
std::string PackageOfPath(const std::string& dataPath, const std::string& directory);

/// The import path of a file's package. A file directly in the data directory
/// belongs to the directory's name when its package clause names it (also after a
/// last "-", as "go-shapes" for package shapes), else to the clause's name.
std::pair<std::string, Error> PackageOfFile(const std::string& dataPath, const std::string& filePath);

/// The name in a file's package clause; a relative file is read below the data path.
std::pair<std::string, Error> PackageName(const std::string& dataPath, const std::string& filePath);

}  // namespace kelvatrix::language::golang::ast
