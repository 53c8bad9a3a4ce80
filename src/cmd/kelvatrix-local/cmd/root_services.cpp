// The root's telemetry: one client, one environment record and one root event per
// process, error reports, and the environment lines after `--version`.

#include <mutex>

#include "client/addresses.h"
#include "client/http/http.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/environment/environment.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "encoding/encoding.h"
#include "log/log.h"
#include "osutils/http_connection.h"
#include "osutils/uuid.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// The main flow, the error handlers and the crash reporter may all set up telemetry.
std::mutex initTelemetryLock;

}  // namespace

void Command::initTelemetry() {
  std::lock_guard lock(initTelemetryLock);
  if (FeatureFlags.SendTelemetry && !TelemetryClient) {
    // Without a configured address nothing leaves the machine.
    std::string url = kelvatrix::client::APIServiceURL();
    if (!url.empty()) {
      auto http = kelvatrix::client::http::NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
      auto apiClient = std::make_shared<api::client::Client>(http);
      apiClient->SetURL(url);
      TelemetryClient = std::move(apiClient);
    }
  }
  if (!TelemetryKelvatrixEnvironment) {
    std::string session = osutils::NewRandomUUID().UUID;
    auto environment = environment::NewTelemetryKelvatrixEnvironment(TelemetryClient.get());
    environment->SessionID = session;
    auto root = std::make_shared<api::model::TelemetryEvent>();
    root->MachineID = environment->MachineID;
    root->SessionID = session;
    root->TraceID = osutils::NewRandomUUID().UUID;
    TelemetryKelvatrixEnvironment = std::move(environment);
    TelemetryEventRoot = std::move(root);
  }
}

void Command::sendErrorReport(std::string_view label, const Error& err) {
  telemetry::SendReportError(TelemetryClient.get(), TelemetryKelvatrixEnvironment.get(), label, err);
}

void Command::logEnvironmentInformation() {
  if (TelemetryKelvatrixEnvironment) {
    environment::LogKelvatrixVersionAndEnvironmentInformation(*TelemetryKelvatrixEnvironment, false);
  }
}

void Command::closeTelemetry() {
  if (!TelemetryClient) return;
  if (Error err = TelemetryClient->Close()) log::Errorf("could not close telemetry client: %s", err->Text());
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
