#pragma once
// Turning one log record into the bytes written to the log.

#include <chrono>
#include <string>

#include "log/level.h"

namespace kelvatrix::log {

/// One record of the levelled operations.
struct Entry {
  Level level = InfoLevel;
  std::string message;
  std::chrono::system_clock::time_point time;
};

/// Formats records; called under the logger's lock, one record at a time.
class Formatter {
 public:
  virtual ~Formatter() = default;
  virtual std::string Format(const Entry& e) const = 0;
};

/// The start-up form: one JSON object per line with "level", "msg" and "time" (RFC 3339
/// in local time with zone offset).
class JSONFormatter final : public Formatter {
 public:
  std::string Format(const Entry& e) const override;
};

/// The form of the command line: the message and a line break, nothing else.
class PlainTextFormatter final : public Formatter {
 public:
  std::string Format(const Entry& e) const override { return e.message + "\n"; }
};

/// Appends s as a JSON string literal with the escaping of Go's encoding/json
/// (HTML characters, U+2028 and U+2029 escaped; invalid UTF-8 as U+FFFD).
void AppendJSONString(std::string& out, std::string_view s);

/// RFC 3339 with seconds and zone offset ("Z" for UTC), in the local time zone.
std::string FormatRFC3339(std::chrono::system_clock::time_point t);

}  // namespace kelvatrix::log
