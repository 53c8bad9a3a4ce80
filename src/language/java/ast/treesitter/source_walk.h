#pragma once
// The directory walk of the Java source front ends: depth first, entries in byte order
// of their names, links never followed into directories, and directories that the
// visitor may skip. Entries are told apart as directories, regular files (links to
// regular files included) and anything else (FIFOs, devices, sockets, other links),
// which must never be read.

#include <functional>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::language::java::ast::treesitter {

enum class EntryType { Directory, RegularFile, Other };

/// Returned by a visitor for a directory: its entries are not walked.
extern const kelvatrix::Error ErrSkipDirectory;

/// Called once per entry; `err` is the error met reading the entry (then `type` may be
/// `Other`). An error other than ErrSkipDirectory ends the walk.
using SourceWalkFunc =
    std::function<kelvatrix::Error(const std::string& path, EntryType type, const kelvatrix::Error& err)>;

/// Visits `root` and everything below it; a root that cannot be read is handed to the
/// visitor with its error.
kelvatrix::Error WalkSourceTree(const std::string& root, const SourceWalkFunc& visit);

/// The extension of a slash-separated path: from the last "." after the last "/".
std::string PathExtension(const std::string& path);

}  // namespace kelvatrix::language::java::ast::treesitter
