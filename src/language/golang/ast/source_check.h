#pragma once
// What keeps a Go file out of a load before the helper reads it: a name that the
// helper's JSON answers would change (no valid UTF-8), or brackets nested so deeply
// that its syntax tree would exceed the answer reader's depth, or a size whose load
// would take the run to its memory limit. Such a file is
// skipped with a problem naming it, and the rest of the project loads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// The deepest bracket nesting a loaded source may have: each level costs the tree
/// up to three levels of the answer, whose reader stops at 10,000.
inline constexpr std::size_t kMaxSourceBracketNesting = 3000;

/// The deepest nesting of (), [] and {} in Go source, outside comments, string and
/// rune literals.
std::size_t BracketNesting(std::string_view source);

/// Go sources larger than this are refused, as Java sources of the same size are.
inline constexpr std::uint64_t kMaxGoSourceFileSize = std::uint64_t{8} << 20;

/// Why the file cannot be loaded (its name, its size or its nesting), or null. A file that
/// is no regular file, is larger than 64 MiB or cannot be read is left to the
/// helper, which reports it.
Error RefusedGoFile(const std::string& path);

}  // namespace kelvatrix::language::golang::ast
