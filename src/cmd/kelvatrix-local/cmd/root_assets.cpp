// The root's installation of the embedded assets and its update check.

#include <unistd.h>

#include "cmd/kelvatrix-local/cmd/colour.h"
#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/update_check.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error Command::installAssets() {
  // Without an embedded tree there is nothing to install, which is no error.
  if (EmbeddedFiles == nullptr) return nullptr;
  AssetInstallation installation = installEmbeddedFiles(Options.KelvatrixSharePath, *EmbeddedFiles);
  // Recorded before the error is returned, so the version found is kept even when the installation
  // fails; telemetry gets it only if its environment exists.
  KelvatrixVersionBeforeUpdate = installation.VersionBeforeUpdate;
  if (TelemetryKelvatrixEnvironment) TelemetryKelvatrixEnvironment->KelvatrixVersionBeforeUpdate = KelvatrixVersionBeforeUpdate;
  return installation.Err;
}

Error Command::checkForUpdates() {
  // A service set beforehand is kept.
  if (!Updates) Updates = std::make_shared<UpdateService>();
  // A configured log path turns colour off, whatever standard error is.
  Updates->ColourNotice = Options.LogPath.empty() && ColourFor(STDERR_FILENO);
  return CheckForUpdate(Options.KelvatrixSharePath, Updates->ProgramVersion, *Updates).Err;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
