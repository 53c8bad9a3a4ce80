// The root's installation of the embedded assets and its update check.

#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error Command::installAssets() {
  if (EmbeddedFiles == nullptr) return nullptr;
  AssetInstallation installation = installEmbeddedFiles(Options.KelvatrixSharePath, *EmbeddedFiles);
  KelvatrixVersionBeforeUpdate = installation.VersionBeforeUpdate;
  return installation.Err;
}

Error Command::checkForUpdates() { return nullptr; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
