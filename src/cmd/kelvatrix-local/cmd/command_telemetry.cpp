/*
 * Brackets one command run with telemetry. The constructor has the root set up its client,
 * environment record and root event, and the destructor closes the trace from the start event kept
 * in between.
 */
#include "cmd/kelvatrix-local/cmd/command_telemetry.h"

#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "log/log.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

TracedCommand::TracedCommand(Command& root, std::string_view action) : root_(root) {
  root_.initTelemetry();
  // Filled in before the send, so the outgoing record already names the client.
  root_.TelemetryKelvatrixEnvironment->Client = {.Name = "cli", .Version = ""};
  telemetry::SendEnvironment(root_.TelemetryClient.get(), root_.TelemetryKelvatrixEnvironment.get());
  // Kept for the destructor, whose end event is this one with another type.
  start_ = std::make_shared<api::model::TelemetryEvent>(root_.TelemetryEventRoot->WithTrace(action, "start"));
  telemetry::SendEvent(root_.TelemetryClient.get(), *start_, false);
}

TracedCommand::~TracedCommand() {
  // Runs while a crash unwinds too, so nothing may escape.
  try {
    telemetry::SendEvent(root_.TelemetryClient.get(), start_->WithType("end"), false);
  } catch (...) {
    log::Error("Failed to send event data: crashed while sending");
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
