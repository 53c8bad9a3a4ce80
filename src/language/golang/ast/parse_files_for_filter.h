#pragma once
// Syntax-only loading: the Go files of the filtered part of a project, parsed with
// comments and grouped by the import paths of their packages, without types.

#include <cstdint>
#include <string>

#include "language/golang/ast/program.h"

namespace kelvatrix::model {
class Filter;
}

namespace kelvatrix::language::golang::ast {

/// Parses the Go source files below the data path that the filter selects. A file
/// with syntax errors gives one problem per error and is left out; a file whose
/// package cannot be told ends the loading with no program. A file larger than
/// `maxFileSize` bytes (0: the helper's default) is a problem and left out.
LoadingResult ParseFilesForFilter(std::string dataPath, const model::Filter* filter, std::uint32_t options,
                                  std::int64_t maxFileSize = 0);

}  // namespace kelvatrix::language::golang::ast
