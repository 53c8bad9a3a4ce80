#pragma once
// The time text of the update-check mark: RFC 3339 with fractional seconds and the
// local offset, as Go's time.RFC3339Nano writes it.

#include <chrono>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

using SystemTime = std::chrono::system_clock::time_point;

/// "2006-01-02T15:04:05.999999999-07:00" in local time: trailing zeros of the
/// fraction dropped (no dot for whole seconds), "Z" for a zero offset.
std::string FormatRFC3339Nano(SystemTime t);

struct ParsedTime {
  SystemTime Time;
  Error Err;
};

/// Reads an RFC 3339 time with an optional fraction and a "Z" or "+hh:mm" offset;
/// errors in the words of Go's time.Parse.
ParsedTime ParseRFC3339(std::string_view text);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
