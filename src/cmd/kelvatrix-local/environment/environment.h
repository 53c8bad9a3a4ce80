#pragma once
// The environment record of a run: program version, platform, the operating system's
// details and the protected machine identifier, built once during the telemetry
// set-up and shown by `--version`.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machineid/machineid.h"
#include "service-api/cmd/kelvatrix-api/client/client.h"

namespace kelvatrix::cmd::kelvatrix_local::environment {

namespace api = service_api::cmd::kelvatrix_api;

/// "machine ID is empty".
extern const Error ErrMachineIDEmpty;
/// "fallback machine ID encountered".
extern const Error ErrFallbackMachineIDEncountered;

/// The application name under which identifiers are protected.
inline constexpr std::string_view kApplicationName = "kelvatrix";
/// The identifier of last resort, before protection.
inline constexpr std::string_view kFallbackMachineID = "12345678-9123-4567-8912-345678912345";

/// Where the record's facts come from; tests point them at temporary files.
struct Sources {
  machineid::Sources Machine = machineid::Sources::System();
  /// The release file, and the one read when it cannot be.
  std::string ReleaseFile = "/etc/os-release";
  std::string ReleaseFileAlternative = "/etc/lsb-release";
  std::vector<std::string> KernelVersionCommand{"uname", "-r"};
};

/// Builds the record. Trouble on the way is reported through `client` (absent when
/// telemetry is off) with the record built so far; the record is always made.
std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> NewTelemetryKelvatrixEnvironment(
    api::client::Interface* client, const Sources& sources = {});

/// The operating system's details ("KernelVersion", "ProductName", "ProductVersion",
/// "PATH"), or the failure.
struct OSDetailsResult {
  std::map<std::string, std::string> Details;
  Error Err;
};
OSDetailsResult QueryOSDetails(const Sources& sources);

/// Logs the record for the user: the version line when asked, then the machine
/// identifier, the containerisation and the details, names in byte order.
void LogKelvatrixVersionAndEnvironmentInformation(const api::model::TelemetryKelvatrixEnvironmentV5& environment,
                                                  bool logVersion);

}  // namespace kelvatrix::cmd::kelvatrix_local::environment
