#pragma once
// Whether a file or directory tree changed since it was last recorded.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::cache {

struct ChangedResult {
  bool Changed = false;
  Error Err;
};

/// True when no checksum of `path` is recorded under `id` (or the record cannot be
/// inspected or is a directory), else whether the path's checksum differs from it.
ChangedResult FileContentChanged(const std::string& cacheDir, const std::string& id, const std::string& path);

/// Records the current checksum of `path` under `id`.
Error UpdateLookupForPath(const std::string& cacheDir, const std::string& id, const std::string& path);

}  // namespace kelvatrix::cache
