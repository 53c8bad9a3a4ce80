/*
 * Flattens error reports, lifts versions 0 and 1 to version 5, and describes each version's fields
 * for the record encoding. Versions 2 to 4 get their Migrate from the template in the header. Each
 * description is built on the first call of its ReflectType and kept in a static, so later calls
 * return the same pointer.
 */
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

#include "reflect/record.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

namespace {

constexpr std::string_view kPackage = "service-api/cmd/kelvatrix-api/model";

// Serves the versions whose environment member is called TelemetryKelvatrixEnvironment; versions 0
// and 1 name it differently and build their own lists below.
template <class R>
const reflect::Type* ReportType(std::string_view name) {
  return reflect::RecordBuilder<R>(kPackage, name)
      .template Field<&R::TelemetryKelvatrixEnvironment>("TelemetryKelvatrixEnvironment")
      .template Field<&R::Message>("Message")
      .template Field<&R::Comment>("Comment")
      .template Field<&R::UID>("UID")
      .Build();
}

}  // namespace

FlatMap ReportErrorV5::ToMap() const {
  // The environment's keys stay without a prefix. The report's own three are written last and
  // would replace keys of the same name.
  FlatMap m = TelemetryKelvatrixEnvironment.ToMap();
  m["Message"] = Message;
  m["Comment"] = Comment;
  m["UID"] = UID;
  return m;
}

// The values are matched by position, and the last three are all strings, so reordering the
// members of ReportErrorV5 would still compile but mix them up.
ReportErrorV5 ReportErrorV1::Migrate() const { return {TelemetryKelvatrixEnvironmentV1.Migrate(), Message, Comment, UID}; }

ReportErrorV5 ReportErrorV0::Migrate() const { return {TelemetryKelvatrixEnvironmentV1.Migrate(), Message, Comment, ""}; }

const reflect::Type* ReportErrorV5::ReflectType() {
  static const reflect::Type* t = ReportType<ReportErrorV5>("ReportErrorV5");
  return t;
}
const reflect::Type* ReportErrorV4::ReflectType() {
  static const reflect::Type* t = ReportType<ReportErrorV4>("ReportErrorV4");
  return t;
}
const reflect::Type* ReportErrorV3::ReflectType() {
  static const reflect::Type* t = ReportType<ReportErrorV3>("ReportErrorV3");
  return t;
}
const reflect::Type* ReportErrorV2::ReflectType() {
  static const reflect::Type* t = ReportType<ReportErrorV2>("ReportErrorV2");
  return t;
}

const reflect::Type* ReportErrorV1::ReflectType() {
  using R = ReportErrorV1;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ReportErrorV1")
                                      .Field<&R::TelemetryKelvatrixEnvironmentV1>("TelemetryKelvatrixEnvironmentV1")
                                      .Field<&R::Message>("Message")
                                      .Field<&R::Comment>("Comment")
                                      .Field<&R::UID>("UID")
                                      .Build();
  return t;
}

// Version 0 also holds a version 1 environment and differs from version 1 only in having no UID.
const reflect::Type* ReportErrorV0::ReflectType() {
  using R = ReportErrorV0;
  static const reflect::Type* t = reflect::RecordBuilder<R>(kPackage, "ReportErrorV0")
                                      .Field<&R::TelemetryKelvatrixEnvironmentV1>("TelemetryKelvatrixEnvironmentV1")
                                      .Field<&R::Message>("Message")
                                      .Field<&R::Comment>("Comment")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
