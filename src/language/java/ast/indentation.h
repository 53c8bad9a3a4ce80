#pragma once
// Guessing how an existing source file is indented, so that inserted code matches it.

#include <array>
#include <istream>
#include <string_view>

namespace kelvatrix::language::java::ast {

/// The tab sizes a guess may choose, in the order that decides ties.
inline constexpr std::array<int, 7> allowedTabSizeGuesses = {2, 4, 6, 8, 3, 5, 7};

struct IndentationGuess {
  bool insertSpaces = false;
  int tabSize = 0;
};

/// Whether the text is indented with spaces rather than tabs and, if so, how many
/// spaces make one level; the defaults stand where the text does not tell. Lines are
/// read whole; a reading error ends the text early.
IndentationGuess guessIndentation(std::istream& text, bool insertSpacesDefault, int tabSizeDefault);

/// The indentation step between two lines (0 where one of them mixes tabs and spaces
/// behind their common start).
int diffSpaces(std::string_view lineA, int indentationLengthA, std::string_view lineB, int indentationLengthB);

}  // namespace kelvatrix::language::java::ast
