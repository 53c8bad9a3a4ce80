#pragma once
// Whether text for people may carry terminal colour: only on a terminal, and never
// when the user set NO_COLOR (read at start, before the environment is cleaned).

#include <string>
#include <string_view>

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Reads NO_COLOR from the environment; the program entry calls it before the
/// environment whitelist removes the variable.
void ReadColourPreference();
/// Overrides the preference read from the environment (tests).
void SetNoColour(bool noColour);

/// Whether text written to the file descriptor may be coloured.
bool ColourFor(int fd);

/// The text between the colour sequence and the reset sequence when `colour` holds,
/// else the text alone.
std::string Coloured(bool colour, std::string_view sequence, std::string_view text);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
