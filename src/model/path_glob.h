#pragma once
// Glob patterns over "/"-separated paths: "*", "?", classes and braces within a
// segment, "**" for any number of whole segments.

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::model {

/// "syntax error in pattern": a glob pattern that cannot be read.
extern const Error ErrBadPattern;

/// Outcome of matching a glob pattern.
struct GlobMatchResult {
  bool matched = false;
  Error err;
};

/// Whether `path` as a whole matches `pattern`; a malformed pattern gives
/// `ErrBadPattern` even when nothing would match.
GlobMatchResult GlobMatch(std::string_view pattern, std::string_view path);

/// Go's path.Clean: repeated "/", "." and ".." segments resolved lexically; "" is ".".
std::string CleanSlashPath(std::string_view p);

}  // namespace kelvatrix::model
