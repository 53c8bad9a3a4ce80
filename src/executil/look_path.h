#pragma once
// Finding a program in a search path.

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::executil {

struct LookPathResult {
  /// The program's path (absolute when found through a relative entry).
  std::string Path;
  /// Null, or an error wrapping `ErrNotFound` or `ErrDot`.
  Error Err;
};

/// Looks `name` (no "/") up in the ":"-separated `searchPath`, entries in order; an
/// empty entry is ".". A hit through an absolute entry wins; a hit only through a
/// relative entry is refused with `ErrDot` unless `allowDot`.
LookPathResult LookPath(std::string_view name, std::string_view searchPath, bool allowDot);

}  // namespace kelvatrix::executil
