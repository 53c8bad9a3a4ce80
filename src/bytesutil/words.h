#pragma once
// Small searches in texts: the word after a keyword, and blank texts.

#include <string>
#include <string_view>

namespace kelvatrix::bytesutil {

/// The word (up to the next blank or the end) after the first occurrence of `search`
/// that is followed by a blank; empty when there is none.
std::string_view WordAfterFirstMatch(std::string_view text, std::string_view search);

/// Whether the text is empty or only white space (blanks, tabs, line breaks, form
/// feeds, carriage returns).
bool IsWhitespace(std::string_view text);

/// The text without the ASCII white space (blanks, tabs, line breaks, vertical tabs,
/// form feeds, carriage returns) at its ends.
std::string TrimSpace(std::string_view text);

}  // namespace kelvatrix::bytesutil
