/*
 * Strips a block of the indentation found on its first non-empty line. The closing line is checked
 * before the lines between are cut to that width and joined again.
 */
#include "bytesutil/trim_indentations.h"

#include "bytesutil/split.h"
#include "fmt/sprintf.h"
#include "model/errors/panic.h"

namespace kelvatrix::bytesutil {

std::string TrimIndentations(std::string_view s) {
  if (s.empty()) return std::string();
  if (s[0] != '\n') PanicWithError(NewError("input must start with a newline"));
  // Leading empty lines have no indentation to measure, but they stay in the result.
  std::size_t i = 1;
  while (i < s.size() && s[i] == '\n') i++;
  std::size_t n = 0;
  while (i + n < s.size() && s[i + n] == '\t') n++;
  // Without tabs there is no closing line to check or remove.
  if (n == 0) return std::string(s.substr(1));

  // The closing line holds exactly n - 1 tabs after the last line break.
  bool closed = s.size() >= n + 1 && s[s.size() - n] == '\n';
  for (std::size_t k = s.size() - n + 1; closed && k < s.size(); k++) closed = s[k] == '\t';
  if (!closed) PanicWithError(NewError("last line of input must be indented exactly one less than all other lines"));

  std::string out;
  out.reserve(s.size());
  Int number = 0;
  // Leaves out the opening break and the last n bytes: "\n\t\tx\n\t" has n = 2 and keeps "\t\tx".
  for (std::string_view line : Split(s.substr(1, s.size() - n - 1), '\n')) {
    number++;
    if (!line.empty()) {
      if (line.size() < n) PanicWithError(NewError(fmt::Sprintf("missing indentation in line %v", number)));
      out.append(line.substr(n));
    }
    out.push_back('\n');
  }
  return out;
}

std::string StringTrimIndentations(const std::string& text) { return TrimIndentations(text); }

}  // namespace kelvatrix::bytesutil
