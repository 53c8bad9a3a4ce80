#pragma once
// Writing a unit as a source file (stubs): laid out anew, behind a header comment.

#include <string>
#include <string_view>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// Prints `c` with positions ignored and writes `headerComment` followed by the text
/// to `filePath`, overwriting an existing file (which keeps its mode). Missing
/// directories are made; new directories and the file take the permission bits of
/// the nearest existing directory above, the file without execute bits. A symbolic
/// link or any other non-regular file at `filePath` is refused. A printing failure
/// writes nothing.
Error WriteToFile(const Ref<CompilationUnit>& c, const std::string& filePath, std::string_view headerComment);

/// The permission bits of the nearest existing directory at or above `path`'s
/// directory, `path` made absolute first.
struct DirectoryPermission {
  unsigned mode = 0;
  Error Err;
};
DirectoryPermission PermissionOfNearestDirectory(const std::string& path);

}  // namespace kelvatrix::language::java::ast
