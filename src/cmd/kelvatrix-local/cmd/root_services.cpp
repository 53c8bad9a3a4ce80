// Seams of the root command for the services that later land: telemetry (client,
// environment record, root event, error reports). Each does nothing yet.

#include "cmd/kelvatrix-local/cmd/root_command.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

void Command::initTelemetry() {}

void Command::sendErrorReport(std::string_view, const Error&) {}

void Command::logEnvironmentInformation() {}

void Command::closeTelemetry() {}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
