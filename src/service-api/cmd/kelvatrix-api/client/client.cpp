/*
 * Turns each kind of record into one POST on the shared HTTP client, at a path fixed per kind. A
 * null record is refused before any request is made; otherwise the returned error is that of Post.
 */
#include "service-api/cmd/kelvatrix-api/client/client.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::client {

const Error ErrErrorReportNotDefined = NewError("error report is not defined");
const Error ErrEnvironmentDataNotDefined = NewError("environment data is not defined");

Error Client::SendReportError(std::shared_ptr<const model::ReportErrorV5> report,
                              kelvatrix::client::http::Callback callback) {
  // On this early return the callback is not called, so the caller has to act on the returned
  // error.
  if (!report) return ErrErrorReportNotDefined;
  return http_->Post("/v5/report/error", *report, {}, std::move(callback));
}

Error Client::SendTelemetryEvent(std::shared_ptr<const model::TelemetryEvent> event,
                                 kelvatrix::client::http::Callback callback) {
  if (!event) return ErrEnvironmentDataNotDefined;
  return http_->Post("/v0/telemetry/event", *event, {}, std::move(callback));
}

Error Client::SendTelemetryKelvatrixEnvironment(std::shared_ptr<const model::TelemetryKelvatrixEnvironmentV5> environment,
                                                kelvatrix::client::http::Callback callback) {
  // Checked first because the record is dereferenced for the request.
  if (!environment) return ErrEnvironmentDataNotDefined;
  return http_->Post("/v5/telemetry/environment", *environment, {}, std::move(callback));
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::client
