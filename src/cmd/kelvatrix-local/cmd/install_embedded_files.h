#pragma once
// Installation of the embedded assets into the share directory, and the process
// environment that points the rest of the run at them.

#include <string>
#include <string_view>

#include "cmd/kelvatrix-local/cmd/embedded_tree.h"
#include "cmd/version.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The version marks of an installation run.
struct AssetInstallation {
  /// The asset version found before this run, "none" without one.
  std::string VersionBeforeUpdate;
  Error Err;
};

/// The content of the file "version" in `installDirectory`, trimmed; empty when it
/// cannot be read.
std::string VersionInstalled(const std::string& installDirectory);

/// Installs the tree into "install" of the share directory unless the assets there
/// are of `version` (for a "development" build: unless they came from a tree of the
/// same digest) and every file they put in place is still there with its size, then
/// puts their "bin" first on PATH and points the dependency cache and the Java
/// support path at them. The new assets are built beside the old ones and each is
/// swapped in whole under a lock, so concurrent runs never see a half-written asset;
/// everything else in the installation (the default dependency cache below
/// build/cache) stays.
AssetInstallation installEmbeddedFiles(const std::string& sharePath, const EmbeddedTree& tree,
                                       std::string_view version = Version());

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
