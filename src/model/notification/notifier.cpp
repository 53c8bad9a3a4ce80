/*
 * Pairs each notification type with an editor number and a log function.
 */
#include "model/notification/notifier.h"

#include "log/log.h"

namespace kelvatrix::model::notification {

LSPMessageTypeAndLog LSPMessageTypeAndLogFunction(MessageType t) {
  using LogFn = void (*)(std::string_view);
  switch (t) {
    // The cast selects the signature that takes only a string view, to fit the struct's function
    // pointer.
    case MessageTypeError: return {1, static_cast<LogFn>(&log::Error)};
    case MessageTypeWarning: return {2, static_cast<LogFn>(&log::Warning)};
    default: return {3, static_cast<LogFn>(&log::Info)};
  }
}

}  // namespace kelvatrix::model::notification
