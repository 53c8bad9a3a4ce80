#pragma once
// Blocks of lines between guard lines, such as the fenced code blocks of a
// language model's answer.

#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace kelvatrix::bytesutil {

/// The blocks that a line matching `begin` opens and a later line matching `end`
/// closes (null `end`: `begin` also closes), guard lines included; a block still open
/// at the end is dropped. Matching means anywhere in the line.
std::vector<std::string> GuardedBlocks(std::string_view text, const re2::RE2& begin, const re2::RE2* end);

}  // namespace kelvatrix::bytesutil
