#pragma once
// `TelemetryEvent`: one usage event, derived from the run's root event.

#include <map>
#include <optional>
#include <string>

#include "reflect/any.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"
#include "service-api/cmd/kelvatrix-api/model/time.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

struct TelemetryEvent {
  std::string MachineID;
  std::string SessionID;
  std::string TraceID;
  std::string Action;
  model::Time ActionTime;
  std::string Type;
  std::optional<std::map<std::string, reflect::Any>> Values;
  std::string IP;
  model::Time Time;

  /// Opens a traced action: a copy with a new trace identifier, the action, the type
  /// and the current time.
  TelemetryEvent WithTrace(std::string_view action, std::string_view type) const;
  /// Closes a traced action: a copy with the type and the current time; trace and
  /// action stay.
  TelemetryEvent WithType(std::string_view type) const;
  /// A copy with its own values.
  TelemetryEvent Clone() const { return *this; }

  FlatMap ToMap() const;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
