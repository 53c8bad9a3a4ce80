/*
 * Enters the record types of the service in the reflect registry, once per process. A new record
 * version has to be added to the list here before it can travel inside an Any.
 */
#include "service-api/cmd/kelvatrix-api/model/register.h"

#include <mutex>

#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

void Register() {
  static std::once_flag once;
  // Callers that arrive during the first run wait for it to finish, so the types are registered
  // whenever Register returns.
  std::call_once(once, [] {
    for (const reflect::Type* t : {
             reflect::TypeOf<TelemetryKelvatrixEnvironmentClient>(), reflect::TypeOf<TelemetryKelvatrixEnvironmentV0>(),
             reflect::TypeOf<TelemetryKelvatrixEnvironmentV1>(), reflect::TypeOf<TelemetryKelvatrixEnvironmentV2>(),
             reflect::TypeOf<TelemetryKelvatrixEnvironmentV3>(), reflect::TypeOf<TelemetryKelvatrixEnvironmentV4>(),
             reflect::TypeOf<TelemetryKelvatrixEnvironmentV5>(), reflect::TypeOf<TelemetryEvent>(),
             reflect::TypeOf<ReportErrorV0>(), reflect::TypeOf<ReportErrorV1>(), reflect::TypeOf<ReportErrorV2>(),
             reflect::TypeOf<ReportErrorV3>(), reflect::TypeOf<ReportErrorV4>(), reflect::TypeOf<ReportErrorV5>(),
             reflect::TypeOf<Time>()}) {
      reflect::Register(t);
    }
  });
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
