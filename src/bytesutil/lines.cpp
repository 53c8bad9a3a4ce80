/*
 * Rewrites and measures texts line by line, keeping the line breaks of the input in the rewritten
 * ones.
 */
#include "bytesutil/lines.h"

#include "bytesutil/split.h"

namespace kelvatrix::bytesutil {

std::string PrefixLines(std::string_view text, std::string_view prefix) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (std::string_view line : Split(text, '\n')) {
    // Breaks go between parts, so "a\n", split into "a" and "", ends with its break again.
    if (!first) out.push_back('\n');
    first = false;
    if (!line.empty()) out.append(prefix);
    out.append(line);
  }
  return out;
}

std::vector<uint64_t> LineLengths(std::string_view text) {
  std::vector<uint64_t> lengths{0};
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lengths.push_back(text.size() - start);
      return lengths;
    }
    // The first test keeps an empty line from looking at the byte before its own start.
    std::size_t end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
    lengths.push_back(end - start);
    start = nl + 1;
  }
}

std::string PrefixContinuationLinesWith(std::string_view paragraph, std::string_view prefix) {
  std::string out;
  out.reserve(paragraph.size());
  for (char c : paragraph) {
    out.push_back(c);
    if (c == '\n') out.append(prefix);
  }
  // Takes back the prefix that the loop added after the final line break.
  if (!paragraph.empty() && paragraph.back() == '\n') out.resize(out.size() - prefix.size());
  return out;
}

}  // namespace kelvatrix::bytesutil
