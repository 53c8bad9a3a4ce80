/*
 * Derives usage events from an existing one and flattens an event for analytics. WithTrace and
 * WithType work on a clone and leave their source as it was, so one root event can serve many
 * actions. Calling WithType on the result of WithTrace gives the closing event the same trace
 * identifier as the opening one.
 */
#include "service-api/cmd/kelvatrix-api/model/event.h"

#include "osutils/uuid.h"
#include "reflect/record.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

// `Values` is a map held by value, so every copy already owns its values.

TelemetryEvent TelemetryEvent::WithTrace(std::string_view action, std::string_view type) const {
  TelemetryEvent e = Clone();
  e.ActionTime = Time::Now();
  e.TraceID = osutils::NewRandomUUID().UUID;
  e.Action = std::string(action);
  e.Type = std::string(type);
  return e;
}

TelemetryEvent TelemetryEvent::WithType(std::string_view type) const {
  TelemetryEvent e = Clone();
  e.ActionTime = Time::Now();
  e.Type = std::string(type);
  return e;
}

FlatMap TelemetryEvent::ToMap() const {
  FlatMap m;
  m["MachineID"] = MachineID;
  m["SessionID"] = SessionID;
  m["TraceID"] = TraceID;
  m["Action"] = Action;
  m["ActionTime"] = ActionTime;
  m["Type"] = Type;
  // An absent map and an empty one both add nothing. The prefix keeps a value named "Type" apart
  // from the event's own field: it becomes "Values.Type".
  if (Values) {
    for (const auto& [k, v] : *Values) m["Values." + k] = v;
  }
  // The Time field is not put in the map, although ReflectType lists it.
  m["$ip"] = IP;
  return m;
}

const reflect::Type* TelemetryEvent::ReflectType() {
  using R = TelemetryEvent;
  static const reflect::Type* t = reflect::RecordBuilder<R>("service-api/cmd/kelvatrix-api/model", "TelemetryEvent")
                                      .Field<&R::MachineID>("MachineID")
                                      .Field<&R::SessionID>("SessionID")
                                      .Field<&R::TraceID>("TraceID")
                                      .Field<&R::Action>("Action")
                                      .Field<&R::ActionTime>("ActionTime")
                                      .Field<&R::Type>("Type")
                                      .Field<&R::Values>("Values")
                                      .Field<&R::IP>("IP")
                                      .Field<&R::Time>("Time")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
