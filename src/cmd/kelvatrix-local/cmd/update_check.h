#pragma once
// The update check: at most every six hours a run asks the download service for the
// latest version and tells the user when it differs from its own.

#include <string>
#include <string_view>

#include "cmd/kelvatrix-local/cmd/update_check_service.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The file in the share directory with the time of the last successful check.
inline constexpr std::string_view kUpdateCheckMark = "lastUpdateChecked";

struct UpdateCheckResult {
  bool NewerVersionAvailable = false;
  bool Checked = false;
  Error Err;
};

/// Checks unless the version is "development", no download service is configured,
/// or the mark is less than six hours old; logs the outcome and renews the mark.
UpdateCheckResult CheckForUpdate(const std::string& sharePath, std::string_view version,
                                 const UpdateService& service);

/// Writes the current time into the mark.
Error CheckForUpdateMark(const std::string& sharePath, const UpdateService& service);

struct VersionLatestResult {
  std::string Version;
  Error Err;
};

/// The latest version text of the download service, in up to three attempts.
VersionLatestResult VersionLatest(const UpdateService& service);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
