#pragma once
// The lines of a build tool's console output as its readers take them.

#include <string_view>
#include <vector>

namespace kelvatrix::language::java::build {

/// The longest line the readers take; reading stops before a longer one.
inline constexpr std::size_t kMaxConsoleLineLength = 64 * 1024 - 1;

/// The lines without their line ends (a carriage return before the line feed goes
/// too; a last line without one counts when not empty), up to the first line longer
/// than `kMaxConsoleLineLength`. The views point into `text`.
std::vector<std::string_view> ConsoleLines(std::string_view text);

}  // namespace kelvatrix::language::java::build
