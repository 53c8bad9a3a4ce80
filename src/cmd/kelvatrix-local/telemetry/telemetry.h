#pragma once
// Reporting to the API service: the environment record, usage events and error
// reports. No send fails a command: every failure becomes one log line, and without a
// client (telemetry off or no service address) nothing is sent.

#include <memory>
#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "service-api/cmd/kelvatrix-api/client/client.h"

namespace kelvatrix::model {
class AnalyzeProblem;
struct Result;
}  // namespace kelvatrix::model

namespace kelvatrix::cmd::kelvatrix_local::telemetry {

namespace api = service_api::cmd::kelvatrix_api;

/// Posts the environment record and waits; nothing without a client.
void SendEnvironment(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment);
/// Posts the event; in the background the call returns at once and a failure is
/// logged on the request's task.
void SendEvent(api::client::Interface* client, const api::model::TelemetryEvent& event, bool background);
/// Posts an error report with a copy of the environment record and waits. A
/// recovered crash is also announced in the log, with or without a client.
void SendReportError(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment,
                     std::string_view label, const Error& err);
/// Reports each problem of the result that passes `filterProblemForReporting`.
void SendReportProblems(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment,
                        std::string_view label, const model::Result* result);

/// Whether a problem is worth an error report: crashes and project problems are,
/// user problems and findings about the analysed code are not.
bool filterProblemForReporting(const model::AnalyzeProblem& problem);

/// The request to report a crash, logged before the error's text.
std::string FatalErrorRequest();

}  // namespace kelvatrix::cmd::kelvatrix_local::telemetry
