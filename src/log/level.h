#pragma once
// Log levels; a record is written when its level is at most the logger's.

#include <cstdint>
#include <string_view>

namespace kelvatrix::log {

/// The levels of the logger. The system logs at error to debug only: panic and fatal
/// records would end the program, trace is not used.
enum Level : uint32_t {
  PanicLevel = 0,
  FatalLevel = 1,
  ErrorLevel = 2,
  WarnLevel = 3,
  InfoLevel = 4,
  DebugLevel = 5,
  TraceLevel = 6,
};

/// The level's name in records: "error", "warning", "info", "debug", ...
std::string_view LevelName(Level l);

}  // namespace kelvatrix::log
