#pragma once
// The download of the latest executable for `update`.

#include <string>

#include "cmd/kelvatrix-local/cmd/update_check_service.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

struct DownloadResult {
  /// The private directory made for the download (empty when none was made); the
  /// caller removes it.
  std::string Directory;
  /// The downloaded executable, mode 0755.
  std::string Path;
  Error Err;
};

/// Downloads "/local/latest/kelvatrix-linux-x86_64" of the download service as
/// "kelvatrix" into a new directory below TMPDIR (or /tmp) that only this user can
/// enter, drawing a byte progress bar on standard output.
DownloadResult downloadLatestExecutable(const UpdateService& service);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
