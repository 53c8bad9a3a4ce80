/*
 * Decides whether output may carry terminal colour, from one process-wide flag and a terminal
 * check on the descriptor, and wraps text in escape sequences when the caller says so.
 */
#include "cmd/kelvatrix-local/cmd/colour.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

std::atomic<bool> noColour{false};

}  // namespace

void ReadColourPreference() {
  // Any value but the empty one asks for no colour.
  const char* value = std::getenv("NO_COLOR");
  // An unset variable gives null, so the null test must come before the dereference.
  noColour = value != nullptr && *value != '\0';
}

void SetNoColour(bool value) { noColour = value; }

bool ColourFor(int fd) { return !noColour && ::isatty(fd) == 1; }

std::string Coloured(bool colour, std::string_view sequence, std::string_view text) {
  if (!colour) return std::string(text);
  return std::string(sequence) + std::string(text) + "\x1b[0m";
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
