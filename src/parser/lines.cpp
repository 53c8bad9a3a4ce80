/*
 * Cuts the text at each line feed in one pass; empty text gives one empty line, so the result is
 * never empty.
 */
#include "parser/lines.h"

namespace kelvatrix::parser {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (true) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      return lines;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace kelvatrix::parser
