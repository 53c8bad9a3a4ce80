#pragma once
// Creating the cache's folders with the permissions of the folders already there.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::cache {

/// Creates `dir` and its missing parents with the permission bits of the nearest
/// existing directory at or above `cacheDir`. The errors are internal errors: the
/// permission lookup's without data, the creation's with `dir` as data.
Error MakeCacheDirectories(const std::string& cacheDir, const std::string& dir);

/// Replaces `path` with `bytes` in one step (mode 0664 when created), creating its
/// directories.
Error WriteCacheFile(const std::string& cacheDir, const std::string& path, const std::string& bytes);

}  // namespace kelvatrix::cache
