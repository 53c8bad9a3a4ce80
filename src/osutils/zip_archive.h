#pragma once
// Writing ZIP archives whose bytes depend only on the entries: deflated, with a
// fixed time stamp and fixed attributes, so packing the same files twice gives the
// same archive.

#include <sys/types.h>

#include <string>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

/// One file of an archive: its name inside the archive and its content.
struct ZipEntry {
  std::string Name;
  std::string Bytes;
};

struct ZipResult {
  std::string Bytes;
  Error Err;
};

/// The archive of the entries, in the given order, each deflated; no directory
/// entries are written.
ZipResult BuildZipArchive(const std::vector<ZipEntry>& entries);

/// Builds the archive and writes it to `path` (atomically; a new file gets `mode`
/// less the file-creation mask).
Error WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries, mode_t mode);

}  // namespace kelvatrix::osutils
