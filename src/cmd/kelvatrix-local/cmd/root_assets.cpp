// The root's installation of the embedded assets and its update check.

#include "cmd/kelvatrix-local/cmd/root_command.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error Command::installAssets() { return nullptr; }

Error Command::checkForUpdates() { return nullptr; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
