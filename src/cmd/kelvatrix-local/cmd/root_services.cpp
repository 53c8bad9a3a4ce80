// Seams of the root command for the services that later land: telemetry (client,
// environment record, root event, error reports), the installation of the embedded
// assets and the update check. Each does nothing yet.

#include "cmd/kelvatrix-local/cmd/root_command.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

void Command::initTelemetry() {}

void Command::sendErrorReport(std::string_view, const Error&) {}

Error Command::installAssets() { return nullptr; }

Error Command::checkForUpdates() { return nullptr; }

void Command::logEnvironmentInformation() {}

void Command::closeTelemetry() {}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
