#pragma once
// Copying a directory tree: the private copies of projects that generated tests run in,
// and copies of library sources.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

/// Copies the directory `from` recursively into `to`, which is created when missing.
/// Symbolic links are copied as links and never followed, so a link loop or a link
/// leaving the project copies nothing from elsewhere. An entry already at the
/// target is replaced (never written through), and a directory `skip` below
/// `from` (the copy's own place inside the project) is left out. A missing `from`
/// is an error whose text ends in "no such file or directory".
Error CopyDirectory(const std::string& from, const std::string& to, const std::string& skip = "");

}  // namespace kelvatrix::osutils
