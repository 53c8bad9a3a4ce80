#pragma once
// Removing the common indentation of a block written as an indented raw text in source
// code (templates, expected outputs).

#include <string>
#include <string_view>

namespace kelvatrix::bytesutil {

/// The block without its opening line break, its closing line of tabs and the common
/// indentation of its lines; a malformed block is a programming error (a crash).
std::string TrimIndentations(std::string_view text);
/// The same for texts held as strings.
std::string StringTrimIndentations(const std::string& text);

}  // namespace kelvatrix::bytesutil
