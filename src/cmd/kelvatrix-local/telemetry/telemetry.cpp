/*
 * Sends telemetry through an API client and turns failures into log lines. Each sender returns
 * early without a client, copies the caller's data into a record of its own and logs the error if
 * the call fails. Problems of a result first pass a filter and then go out one by one through the
 * same path as single errors.
 */
#include "cmd/kelvatrix-local/telemetry/telemetry.h"

#include "bytesutil/format_to_go_object.h"
#include "log/log.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/result.h"

namespace kelvatrix::cmd::kelvatrix_local::telemetry {

namespace {

constexpr std::string_view kIssueTracker = "https://kelvatrix.dev/source/issues";
constexpr std::string_view kSupportAddress = "feedback@kelvatrix.dev";

}  // namespace

std::string FatalErrorRequest() {
  return "A fatal error happened. Please take a look at the logs, and report the problem at " +
         std::string(kIssueTracker) + " or " + std::string(kSupportAddress) + ". Thanks so much for your help!";
}

void SendEnvironment(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment) {
  if (!client) return;
  std::shared_ptr<const api::model::TelemetryKelvatrixEnvironmentV5> copy;
  // Without an environment the pointer stays null and the send still takes place.
  if (environment) copy = std::make_shared<api::model::TelemetryKelvatrixEnvironmentV5>(*environment);
  if (Error err = client->SendTelemetryKelvatrixEnvironment(copy, nullptr)) {
    log::Errorf("Failed to send environment data: %s", err->Text());
  }
}

void SendEvent(api::client::Interface* client, const api::model::TelemetryEvent& event, bool background) {
  if (!client) return;
  // A background request can outlive the caller's event, so it gets its own shared copy.
  auto copy = std::make_shared<api::model::TelemetryEvent>(event);
  // Captures nothing, so it can still run after SendEvent has returned.
  auto logFailure = [](const Error& err) { log::Errorf("Failed to send event data: %s", err->Text()); };
  Error err = client->SendTelemetryEvent(copy, background ? kelvatrix::client::http::Callback(logFailure) : nullptr);
  if (err) logFailure(err);
}

void SendReportError(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment,
                     std::string_view label, const Error& err) {
  // Stands before the client check, so that a crash is announced even with telemetry off.
  if (ContainsError(err, ErrRecoverPanic)) {
    log::Error(FatalErrorRequest() + "\n" + (err ? err->Text() : std::string()));
  }
  if (!client) return;
  auto report = std::make_shared<api::model::ReportErrorV5>();
  if (environment) report->TelemetryKelvatrixEnvironment = *environment;
  // The message is a Go-style dump of the error value and not its text: an error "it broke"
  // becomes &errors.errorString{s:"it broke"}.
  report->Message = bytesutil::FormatToGoObject(reflect::Any(err));
  report->UID = std::string(label);
  if (Error sendErr = client->SendReportError(report, nullptr)) {
    log::Errorf("Failed to send error report: %s", sendErr->Text());
  }
}

bool filterProblemForReporting(const model::AnalyzeProblem& problem) {
  // Tested first, so a crash is reported even when its category is user.
  if (ContainsError(problem.Err, ErrRecoverPanic)) return true;
  if (problem.Category == ProblemCategoryUser) return false;
  if (problem.Category == ProblemCategoryProject) return true;
  // From here on a known severity other than internal means no report: a source code problem of
  // severity error stops here, while one of severity internal goes on and is reported.
  if (problem.Severity != ProblemSeverityUnknown && problem.Severity != ProblemSeverityInternal) return false;
  if (problem.Category == ProblemCategorySourceCodeDependency || problem.Category == ProblemCategoryAnalysisResultDynamic ||
      problem.Category == ProblemCategoryAnalysisResultStatic) {
    return false;
  }
  return true;
}

void SendReportProblems(api::client::Interface* client, const api::model::TelemetryKelvatrixEnvironmentV5* environment,
                        std::string_view label, const model::Result* result) {
  if (!result) return;
  for (const std::shared_ptr<model::AnalyzeProblem>& problem : result->Problems) {
    // The problem itself is passed as the error, so a recovered crash among the problems is also
    // announced in the log.
    if (problem && filterProblemForReporting(*problem)) SendReportError(client, environment, label, problem);
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_local::telemetry
