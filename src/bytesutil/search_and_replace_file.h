#pragma once
// Rewriting a file in place by a regular expression (build files, generated sources).

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::bytesutil {

/// Replaces every match of `pattern` (Go's regular-expression syntax) in the file by
/// `replacement`, in which "$1" or "${name}" stand for a group of the match, and writes
/// the file back with its own permission bits.
Error SearchAndReplaceFile(const std::string& path, std::string_view pattern, std::string_view replacement);

}  // namespace kelvatrix::bytesutil
