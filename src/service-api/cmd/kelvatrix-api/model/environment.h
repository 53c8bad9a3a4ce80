#pragma once
// The environment record of one run of the program, in every version the service
// knows; this program builds and sends only version 5.

#include <map>
#include <optional>
#include <string>

#include "reflect/any.h"
#include "service-api/cmd/kelvatrix-api/model/time.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

/// A flat view of a record, for analytics.
using FlatMap = std::map<std::string, reflect::Any>;

/// The command line ("cli") or the editor that runs the language server.
struct TelemetryKelvatrixEnvironmentClient {
  std::string Name;
  std::string Version;

  /// "CLI", "IntelliJ", "Visual Studio Code" or empty, from the name.
  std::string Platform() const;
  /// The product the name names ("GoLand", "VSCodium", ...), or empty.
  std::string Environment() const;
  struct VersionParts {
    std::string Major, Minor, Patch;
  };
  /// The major, minor and patch forms of the client's version ("1", "1.2", "1.2.0").
  VersionParts Versions() const;

  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV5 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string KelvatrixVersionBeforeUpdate;
  std::string OS;
  std::string Architecture;
  bool Containerized = false;
  std::string MachineID;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string SessionID;
  std::optional<std::map<std::string, reflect::Any>> SessionDetails;
  std::string IP;
  model::Time Time;
  std::optional<model::Time> KelvatrixInstallationTime;

  FlatMap ToMap() const;
  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV4 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string KelvatrixVersionBeforeUpdate;
  std::string OS;
  std::string Architecture;
  bool Containerized = false;
  std::string MachineID;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string SessionID;
  std::string IP;
  model::Time Time;
  std::optional<model::Time> KelvatrixInstallationTime;

  TelemetryKelvatrixEnvironmentV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV3 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string KelvatrixVersionBeforeUpdate;
  std::string OS;
  std::string Architecture;
  std::string MachineID;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string IP;
  model::Time Time;
  std::optional<model::Time> KelvatrixInstallationTime;

  TelemetryKelvatrixEnvironmentV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV2 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string KelvatrixVersionBeforeUpdate;
  std::string OS;
  std::string Architecture;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string IP;
  model::Time Time;
  std::optional<model::Time> KelvatrixInstallationTime;

  TelemetryKelvatrixEnvironmentV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV1 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string OS;
  std::string Architecture;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string IP;
  model::Time Time;

  TelemetryKelvatrixEnvironmentV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

struct TelemetryKelvatrixEnvironmentV0 {
  TelemetryKelvatrixEnvironmentClient Client;
  std::string KelvatrixVersion;
  std::string OS;
  std::string Architecture;
  std::optional<std::map<std::string, std::string>> OSDetails;
  std::string IP;
  /// Seconds since 1970.
  int64_t Time = 0;

  TelemetryKelvatrixEnvironmentV5 Migrate() const;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
