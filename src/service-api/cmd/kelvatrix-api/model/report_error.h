#pragma once
// `ReportErrorV5`: one error report with the environment it happened in, and the
// earlier versions the service still accepts.

#include <string>

#include "service-api/cmd/kelvatrix-api/model/environment.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

struct ReportErrorV5 {
  TelemetryKelvatrixEnvironmentV5 TelemetryKelvatrixEnvironment;
  std::string Message;
  std::string Comment;
  std::string UID;

  /// The environment's map with "Message", "Comment" and "UID".
  FlatMap ToMap() const;
  static const reflect::Type* ReflectType();
};

/// Reports of versions 2 to 4 carry the environment of their own version.
template <class Environment>
struct ReportErrorWithEnvironment {
  Environment TelemetryKelvatrixEnvironment;
  std::string Message;
  std::string Comment;
  std::string UID;

  ReportErrorV5 Migrate() const { return {TelemetryKelvatrixEnvironment.Migrate(), Message, Comment, UID}; }
};

struct ReportErrorV4 : ReportErrorWithEnvironment<TelemetryKelvatrixEnvironmentV4> {
  static const reflect::Type* ReflectType();
};
struct ReportErrorV3 : ReportErrorWithEnvironment<TelemetryKelvatrixEnvironmentV3> {
  static const reflect::Type* ReflectType();
};
struct ReportErrorV2 : ReportErrorWithEnvironment<TelemetryKelvatrixEnvironmentV2> {
  static const reflect::Type* ReflectType();
};

struct ReportErrorV1 {
  model::TelemetryKelvatrixEnvironmentV1 TelemetryKelvatrixEnvironmentV1;
  std::string Message;
  std::string Comment;
  std::string UID;

  ReportErrorV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

struct ReportErrorV0 {
  model::TelemetryKelvatrixEnvironmentV1 TelemetryKelvatrixEnvironmentV1;
  std::string Message;
  std::string Comment;

  ReportErrorV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
