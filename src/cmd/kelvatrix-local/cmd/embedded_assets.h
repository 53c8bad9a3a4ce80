#pragma once
// The asset tree linked into the `kelvatrix` executable (generated at build time).

#include "cmd/kelvatrix-local/cmd/embedded_tree.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The program's built-in assets below "static"; null in builds without them.
const EmbeddedTree* EmbeddedAssets();

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
