#pragma once
// The client of the API service: posts environment records, usage events and error
// reports, each as one record in the binary record encoding.

#include <memory>

#include "client/http/client.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::client {

namespace model = kelvatrix_api::model;

/// "error report is not defined".
extern const Error ErrErrorReportNotDefined;
/// "environment data is not defined".
extern const Error ErrEnvironmentDataNotDefined;

class Interface {
 public:
  virtual ~Interface() = default;
  /// Waits for every request still under way.
  virtual Error Close() = 0;
  virtual Error SendReportError(std::shared_ptr<const model::ReportErrorV5> report,
                                kelvatrix::client::http::Callback callback) = 0;
  virtual Error SendTelemetryEvent(std::shared_ptr<const model::TelemetryEvent> event,
                                   kelvatrix::client::http::Callback callback) = 0;
  virtual Error SendTelemetryKelvatrixEnvironment(std::shared_ptr<const model::TelemetryKelvatrixEnvironmentV5> environment,
                                                  kelvatrix::client::http::Callback callback) = 0;
  virtual void SetURL(std::string_view url) = 0;
  virtual std::string URL() const = 0;
};

/// The implementation over one HTTP client, whose operations it offers too.
class Client final : public Interface {
 public:
  explicit Client(std::shared_ptr<kelvatrix::client::http::Client> http) : http_(std::move(http)) {}

  Error Close() override { return http_->Close(); }
  Error SendReportError(std::shared_ptr<const model::ReportErrorV5> report,
                        kelvatrix::client::http::Callback callback) override;
  Error SendTelemetryEvent(std::shared_ptr<const model::TelemetryEvent> event,
                           kelvatrix::client::http::Callback callback) override;
  Error SendTelemetryKelvatrixEnvironment(std::shared_ptr<const model::TelemetryKelvatrixEnvironmentV5> environment,
                                          kelvatrix::client::http::Callback callback) override;
  void SetURL(std::string_view url) override { http_->SetURL(url); }
  std::string URL() const override { return http_->URL(); }

  kelvatrix::client::http::Client& HTTP() { return *http_; }

 private:
  std::shared_ptr<kelvatrix::client::http::Client> http_;
};

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::client
