#pragma once
// Delivers notifications to the callbacks that the commands and the language server
// register.

#include <functional>
#include <string_view>
#include <vector>

#include "model/notification/notification.h"

namespace kelvatrix::model::notification {

using Callback = std::function<void(const Notification&)>;

/// Calls its callbacks in registration order on the notifying task. It has no lock:
/// callbacks are registered before the analysis that notifies starts.
class Notifier {
 public:
  void RegisterCallback(Callback callback) { callbacks_.push_back(std::move(callback)); }
  void Notify(const Notification& n) const {
    for (const auto& c : callbacks_) c(n);
  }

 private:
  std::vector<Callback> callbacks_;
};

/// `RegisterCallback` and `Notify` that do nothing on an absent notifier.
inline void RegisterCallback(Notifier* n, Callback callback) {
  if (n != nullptr) n->RegisterCallback(std::move(callback));
}
inline void Notify(const Notifier* n, const Notification& notification) {
  if (n != nullptr) n->Notify(notification);
}

/// The editor's message type for a notification and the log function of its level.
struct LSPMessageTypeAndLog {
  Int lspMessageType;  // 1 error, 2 warning, 3 info
  void (*log)(std::string_view message);
};

/// Error gives 1 and error-level logging, warning 2 and warning level, every other
/// value 3 and info level.
LSPMessageTypeAndLog LSPMessageTypeAndLogFunction(MessageType t);

}  // namespace kelvatrix::model::notification
