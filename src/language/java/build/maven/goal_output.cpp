/*
 * Cuts one goal's lines out of a whole Maven log in a single pass with one in-or-out flag: a
 * header of the wanted goal sets it, another line that starts like a header or a module banner
 * clears it, and lines are copied while it is set.
 */
#include "language/java/build/maven/goal_output.h"

#include "language/java/build/console_lines.h"
#include "parser/ansi.h"

namespace kelvatrix::language::java::build::maven {

namespace {

constexpr std::string_view kSectionEnd = "[INFO] ---";

bool IsHeaderOf(std::string_view line, std::string_view goal) {
  for (std::string_view plugin : {"[INFO] --- dependency:", "[INFO] --- maven-dependency-plugin:"}) {
    if (!line.starts_with(plugin)) continue;
    // "<version>:<goal> (default-cli) @ <module> ---"
    std::string_view rest = line.substr(plugin.size());
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    rest = rest.substr(colon + 1);
    // The name must end at a space or at the line's end, so "list" does not take a header of
    // "listing".
    return rest.starts_with(goal) && (rest.size() == goal.size() || rest[goal.size()] == ' ');
  }
  return false;
}

}  // namespace

std::string goalOutput(std::string_view raw, std::string_view goal) {
  // Colours go first because the header tests look at the very start of each line.
  std::string output = parser::StripANSI(raw);
  std::string out;
  bool inside = false;
  for (std::string_view line : ConsoleLines(output)) {
    if (IsHeaderOf(line, goal)) {
      inside = true;
    } else if (line.starts_with(kSectionEnd)) {
      inside = false;
    }
    if (inside) {
      out.append(line);
      out += '\n';
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::build::maven
