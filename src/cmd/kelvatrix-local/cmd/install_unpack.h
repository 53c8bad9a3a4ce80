#pragma once
// Unpacking of the embedded assets: gzip streams (zlib) and zip archives (libzip).
// Their headers stay in the sources.

#include <functional>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Receives decompressed bytes; a returned error stops the decompression.
using ByteSink = std::function<Error(std::string_view)>;

/// No error when `bytes` begin with a gzip header ("gzip: invalid header",
/// "unexpected EOF" otherwise).
Error checkGzipHeader(std::string_view bytes);

/// Decompresses every gzip member of `bytes` into `sink`.
Error gunzip(std::string_view bytes, const ByteSink& sink);

/// Unpacks the zip archive `bytes` below `directory` (created when missing), each
/// file with the mode recorded in the archive. Entries with absolute names, ".."
/// elements or links are refused, so nothing is written outside `directory`.
Error unpackZipArchive(std::string_view bytes, const std::string& directory);

/// Writes all of `bytes` to `fd`; `path` names the file in the error.
Error writeAll(int fd, std::string_view bytes, const std::string& path);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
