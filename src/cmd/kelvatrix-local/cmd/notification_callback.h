#pragma once
// The notification callback of the analysis commands: user notifications become log
// lines.

#include "model/notification/notifier.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Logs each line of a notification, in order, at error level for errors, at warning
/// level for warnings and at info level otherwise.
model::notification::Callback notificationCallback();

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
