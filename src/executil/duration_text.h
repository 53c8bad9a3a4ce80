#pragma once
// Durations as Go prints them ("1.5s", "2m3s", "0s", "250ms").

#include <chrono>
#include <string>

namespace kelvatrix::executil {

/// The shortest text of `d` with units, as Go's time.Duration prints it.
std::string DurationText(std::chrono::nanoseconds d);

}  // namespace kelvatrix::executil
