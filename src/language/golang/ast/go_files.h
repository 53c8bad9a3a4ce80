#pragma once
// Finding the Go source files of a project, of a directory or of the filtered
// part of a project. Test files ("_test.go") are never among them.

#include <string>
#include <utility>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::model {
class Filter;
}

namespace kelvatrix::language::golang::ast {

/// Whether a file name is that of a Go source file that is no test: the extension
/// ".go" in any letter case, and no "_test.go" at the end.
bool IsGoSourceFileName(std::string_view name);

/// The Go source files directly in a directory, in name order.
std::pair<std::vector<std::string>, Error> GoFilesOfPath(const std::string& directory);

/// The Go source files below the given paths, sorted and without duplicates. A
/// directory counts with everything below it (hidden, "vendor" and "testdata"
/// included); any other path stands for the Go source files of its directory.
/// With a filter, a file also needs its path relative to the walked path to match.
/// Entries that cannot be read are logged and skipped.
std::pair<std::vector<std::string>, Error> FilePathsForFilteredPaths(const std::vector<std::string>& paths,
                                                                     const model::Filter* filter);

}  // namespace kelvatrix::language::golang::ast
