#pragma once
// Where the cache keeps the files of a path: below "files" in the cache directory.

#include <string>
#include <string_view>

namespace kelvatrix::cache {

/// The checksum file of `path` under the cache identifier `id`: the cache directory,
/// "files", the path and `id` + ".md5". The path and identifier are cleaned as if
/// rooted, so ".." segments can never leave "files".
std::string ChecksumFilePath(std::string_view cacheDir, std::string_view id, std::string_view path);

/// The property file of `path` for the property `id`, placed like a checksum file.
std::string PropertyFilePath(std::string_view cacheDir, std::string_view path, std::string_view id);

/// `p` with "." and ".." segments and repeated "/" resolved lexically, Go's
/// filepath.Clean; ".." at the root stays at the root.
std::string CleanPath(std::string_view p);

}  // namespace kelvatrix::cache
