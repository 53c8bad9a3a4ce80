/*
 * Turns user notifications into log output: the message type selects one level, and every line of
 * the notification is logged separately at it.
 */
#include "cmd/kelvatrix-local/cmd/notification_callback.h"

#include "log/log.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

model::notification::Callback notificationCallback() {
  return [](const model::notification::Notification& n) {
    // Kept for any type that neither branch below matches.
    log::Level level = log::InfoLevel;
    if (n.MessageType() == model::notification::MessageTypeError) {
      level = log::ErrorLevel;
    } else if (n.MessageType() == model::notification::MessageTypeWarning) {
      level = log::WarnLevel;
    }
    for (const std::string& line : n.LogMessages()) log::Log(level, line);
  };
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
