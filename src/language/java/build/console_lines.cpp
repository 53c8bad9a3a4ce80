/*
 * Cuts console text into views of its lines; empty lines are kept.
 */
#include "language/java/build/console_lines.h"

namespace kelvatrix::language::java::build {

std::vector<std::string_view> ConsoleLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The length still includes a carriage return here; 65535 bytes pass, 65536 end the reading.
    if (line.size() > kMaxConsoleLineLength) break;
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace kelvatrix::language::java::build
