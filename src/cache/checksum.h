#pragma once
// The MD5 checksum of a file or a directory tree.

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::cache {

struct ChecksumResult {
  /// 32 lower-case hexadecimal digits.
  std::string Hex;
  Error Err;
};

/// MD5 over every file below `path` (or `path` itself when it is a file), in the
/// walk's lexical order: for each file its path relative to `path` ("." for a lone
/// file), a zero byte, its content and a zero byte. Symbolic links to directories
/// or to nothing are skipped; any other unreadable file fails the checksum.
ChecksumResult PathChecksum(const std::string& path);

}  // namespace kelvatrix::cache
