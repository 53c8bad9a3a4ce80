/*
 * Maps levels to the names used in records; a value outside the enum gives "unknown" instead of
 * running off the switch.
 */
#include "log/level.h"

namespace kelvatrix::log {

std::string_view LevelName(Level l) {
  switch (l) {
    case PanicLevel: return "panic";
    case FatalLevel: return "fatal";
    case ErrorLevel: return "error";
    case WarnLevel: return "warning";
    case InfoLevel: return "info";
    case DebugLevel: return "debug";
    case TraceLevel: return "trace";
  }
  return "unknown";
}

}  // namespace kelvatrix::log
