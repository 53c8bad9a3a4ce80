#pragma once
// Line-wise rewriting and measuring of texts; lines are separated by "\n".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::bytesutil {

/// Every non-empty line preceded by the prefix; empty lines (and so a trailing line
/// break) stay as they are.
std::string PrefixLines(std::string_view text, std::string_view prefix);

/// 0, then the length of each line without its terminator ("\r\n" counts as one), so
/// that index n is the length of line n counted from 1.
std::vector<uint64_t> LineLengths(std::string_view text);

/// Every "\n" of the paragraph followed by the prefix, except a final one, so that a
/// paragraph that ended with a line break still does.
std::string PrefixContinuationLinesWith(std::string_view paragraph, std::string_view prefix);

}  // namespace kelvatrix::bytesutil
