#pragma once
// New private directories for the temporary work of one operation (copies of a
// project, stub trees), which the operation removes when it ends.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

struct TemporaryDirectoryResult {
  std::string Path;
  Error Err;
};

/// A new directory named `prefix` followed by a random suffix below `base`, or below
/// the system's temporary directory (TMPDIR, else /tmp) when `base` is empty; only its
/// owner may enter it.
TemporaryDirectoryResult MakeTemporaryDirectory(const std::string& base, const std::string& prefix);

}  // namespace kelvatrix::osutils
