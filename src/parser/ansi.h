#pragma once
// Terminal colour codes that tools print even into pipes.

#include <string>
#include <string_view>

namespace kelvatrix::parser {

/// The text without ANSI escape sequences (CSI sequences such as "\x1b[31m").
std::string StripANSI(std::string_view text);

}  // namespace kelvatrix::parser
