#pragma once
// Typed loading: the Go packages below the filtered paths, created from their
// files under their GOPATH import paths, with every import that has a directory
// below the source root loaded from source too, type-checked with errors allowed.

#include <cstdint>
#include <string>
#include <vector>

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/program.h"

namespace kelvatrix::language::golang::ast {

/// Loads the packages of the Go source files below `filteredPaths` with types.
/// Imports found below GOPATH/src (or GOPATH without one) join the created packages
/// round by round; all others go through the build context. Syntax and type errors
/// are problems; failed imports count only for packages whose import has no
/// directory below the source root.
LoadingResult ParsePathsWithTypes(const BuildContext& context, const std::vector<std::string>& filteredPaths,
                                  std::uint32_t options);

}  // namespace kelvatrix::language::golang::ast
