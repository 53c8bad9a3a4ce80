/*
 * Collects blocks in one pass over the lines with a single inside/outside state. Outside, a line
 * is tested only against the opening pattern, and inside only against the closing one, so one
 * fence pattern can serve as both.
 */
#include "bytesutil/guarded_blocks.h"

#include <re2/re2.h>

#include "bytesutil/split.h"

namespace kelvatrix::bytesutil {

std::vector<std::string> GuardedBlocks(std::string_view text, const re2::RE2& begin, const re2::RE2* end) {
  const re2::RE2& close = end != nullptr ? *end : begin;
  std::vector<std::string> blocks;
  std::string block;
  bool inside = false;
  auto lines = Split(text, '\n');
  for (auto it = lines.begin(); it != lines.end();) {
    std::string_view line = *it;
    ++it;
    // Known only after advancing; a closing line that ends the text gets no line break added.
    const bool last = it == lines.end();
    re2::StringPiece piece(line.data(), line.size());
    if (!inside) {
      if (re2::RE2::PartialMatch(piece, begin)) {
        block.assign(line);
        block.push_back('\n');
        inside = true;
      }
      continue;
    }
    block.append(line);
    if (re2::RE2::PartialMatch(piece, close)) {
      if (!last) block.push_back('\n');
      blocks.push_back(std::move(block));
      block.clear();
      inside = false;
    } else {
      block.push_back('\n');
    }
  }
  return blocks;
}

}  // namespace kelvatrix::bytesutil
