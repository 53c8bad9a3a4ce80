#pragma once
// Writing the embedded asset tree into an installation directory.

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/kelvatrix-local/cmd/embedded_tree.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The root directory of the asset tree.
inline constexpr std::string_view kAssetRoot = "static";

/// Mode by installed path (relative to the installation, ".gz" dropped).
using ModeTable = std::map<std::string, mode_t>;

/// The table of a mode list: lines of a decimal mode, a blank and a path. Lines
/// without a blank or with a mode that is no number below 2^32 are skipped; a later
/// line for a path wins.
ModeTable parseModeTable(std::string_view text);

struct EntriesResult {
  /// Paths relative to the installation, in walk order.
  std::vector<std::string> Paths;
  Error Err;
};

/// What an installation of the tree puts in place, each replaced as a whole: every
/// copied file (".gz" dropped) and every directory an archive is unpacked into.
EntriesResult installedEntries(const EmbeddedTree& tree);

/// The SHA-256 digest (64 hexadecimal digits) of every path and content of the tree:
/// of the lines "path TAB size TAB SHA-256 of the content", one a file in byte order
/// of the paths. The build computes the same of the linked-in assets (digest.cmake),
/// so that a start need not read them all.
std::string embeddedTreeDigest(const EmbeddedTree& tree);

/// Installs every entry below "static" into `installDirectory`, in the walk's order:
/// directories are created, ".zip" archives unpacked, ".gz" files decompressed and
/// other files copied, copies getting the mode from the mode list or 0600.
Error installTree(const EmbeddedTree& tree, const std::string& installDirectory);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
