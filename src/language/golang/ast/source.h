#pragma once
// `Source`: a parsed Go file printed in gofmt's layout.

#include <string>
#include <utility>

#include "language/golang/ast/source_file.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// The file's bytes formatted by Go's formatter. When it does not format, the error
/// carries the file's syntax-tree dump.
std::pair<std::string, Error> Source(const File& file);

}  // namespace kelvatrix::language::golang::ast
