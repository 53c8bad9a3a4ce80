#pragma once
// Identifiers of the machine or container the program runs on. They never leave the
// program raw: the protected form is the HMAC-SHA256 of the application name keyed by
// the identifier.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::machineid {

/// Where the identifiers are read from; tests point them at temporary files.
struct Sources {
  /// Machine identifier files, the first non-empty one wins.
  std::vector<std::string> MachineIDFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
  std::string ContainerEnvFile = "/run/.containerenv";
  std::string MountInfoFile = "/proc/self/mountinfo";
  /// The user's home directory, or an error (Go's `os.UserHomeDir`: `HOME`).
  std::function<std::pair<std::string, Error>()> HomeDirectory;

  /// The system's files and the process's `HOME`.
  static Sources System();
};

struct IDResult {
  std::string ID;
  Error Err;
};

/// The name of the file below the home directory that keeps a generated identifier.
inline constexpr std::string_view kGeneratedIDFile = ".machine-id";

/// The 64 lower-case hexadecimal digits of HMAC-SHA256(key: id, message: appID).
std::string Protect(std::string_view appID, std::string_view id);

/// The machine identifier; "machineid: machine ID is empty" when no file has one.
IDResult ID(const Sources& sources = Sources::System());
IDResult ProtectedID(std::string_view appID, const Sources& sources = Sources::System());
/// The container's identifier; empty without an error when there is no sign of one.
IDResult ContainerID(const Sources& sources = Sources::System());
IDResult ContainerProtectedID(std::string_view appID, const Sources& sources = Sources::System());
/// The identifier kept in the generated identifier file, made (version 1 UUID, mode
/// 0600) on first use.
IDResult GeneratedID(const Sources& sources = Sources::System());
IDResult GeneratedProtectedID(std::string_view appID, const Sources& sources = Sources::System());

}  // namespace kelvatrix::machineid
