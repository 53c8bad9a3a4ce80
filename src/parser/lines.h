#pragma once
// Line splitting shared by the tool-output readers.

#include <string>
#include <vector>

namespace kelvatrix::parser {

/// The text split at line feeds (a final line feed gives a last, empty line), as
/// Go's strings.Split(text, "\n") does; each line keeps a trailing carriage return.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace kelvatrix::parser
