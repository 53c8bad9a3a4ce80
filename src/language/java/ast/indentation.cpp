/*
 * Guesses indentation by a vote over a stream's lines. guessIndentation compares each line that
 * has content with the previous such line, and diffSpaces turns their two leading runs into one
 * step width, tallied by width. The count of tab lines against space lines settles insertSpaces,
 * and the tallies are consulted for tabSize only when spaces were chosen.
 */
#include "language/java/ast/indentation.h"

#include <cstdlib>
#include <string>

namespace kelvatrix::language::java::ast {

namespace {

struct Counts {
  int spaces = 0;
  int tabs = 0;
};

// Spaces and, as tabs, every other character of `line` in [from, to).
Counts CountIndentation(std::string_view line, int from, int to) {
  Counts c;
  for (int i = from; i < to && i < static_cast<int>(line.size()); ++i) {
    if (line[static_cast<std::size_t>(i)] == ' ') {
      ++c.spaces;
    } else {
      ++c.tabs;
    }
  }
  return c;
}

}  // namespace

int diffSpaces(std::string_view lineA, int indentationLengthA, std::string_view lineB, int indentationLengthB) {
  int i = 0;
  while (i < indentationLengthA && i < indentationLengthB && i < static_cast<int>(lineA.size()) &&
         i < static_cast<int>(lineB.size()) && lineA[static_cast<std::size_t>(i)] == lineB[static_cast<std::size_t>(i)]) {
    ++i;
  }
  // Counting starts behind the common start: "\tx" against "\t    x" stops at i = 1 and leaves 0
  // and 4 spaces, so the step is 4.
  Counts a = CountIndentation(lineA, i, indentationLengthA);
  if (a.spaces > 0 && a.tabs > 0) return 0;
  Counts b = CountIndentation(lineB, i, indentationLengthB);
  if (b.spaces > 0 && b.tabs > 0) return 0;
  const int tabsDiff = std::abs(a.tabs - b.tabs);
  const int spacesDiff = std::abs(a.spaces - b.spaces);
  // Must come before the modulo below, which would otherwise divide by zero.
  if (tabsDiff == 0) return spacesDiff;
  if (spacesDiff % tabsDiff == 0) return spacesDiff / tabsDiff;
  return spacesDiff;
}

IndentationGuess guessIndentation(std::istream& text, bool insertSpacesDefault, int tabSizeDefault) {
  int linesIndentedWithTabsCount = 0;
  int linesIndentedWithSpacesCount = 0;
  std::array<int, 9> spacesDiffCount{};
  std::string previousLine;
  int previousLineIndentation = 0;
  std::string line;
  // Lines are taken whole, however long.
  while (std::getline(text, line)) {
    // A "\r" left by getline would make a blank line look like content.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int tabs = 0, spaces = 0, indentation = 0;
    for (char c : line) {
      if (c == '\t') {
        ++tabs;
      } else if (c == ' ') {
        ++spaces;
      } else {
        break;
      }
      ++indentation;
    }
    // Skipping leaves previousLine alone, so a step is measured across blank lines.
    if (indentation == static_cast<int>(line.size())) continue;  // no content
    const int spacesDiff = diffSpaces(previousLine, previousLineIndentation, line, indentation);
    if (tabs > 0) {
      ++linesIndentedWithTabsCount;
    } else if (spaces > 1) {
      ++linesIndentedWithSpacesCount;
    }
    previousLine = line;
    previousLineIndentation = indentation;
    // The array has slots 0 to 8; wider steps are dropped.
    if (spacesDiff <= 8) ++spacesDiffCount[static_cast<std::size_t>(spacesDiff)];
  }
  IndentationGuess guess{insertSpacesDefault, tabSizeDefault};
  if (linesIndentedWithTabsCount != linesIndentedWithSpacesCount) {
    guess.insertSpaces = linesIndentedWithSpacesCount > linesIndentedWithTabsCount;
  }
  if (guess.insertSpaces) {
    int best = 0;
    for (int size : allowedTabSizeGuesses) {
      // The strict comparison keeps the earlier size on a tie and the default when every tally is
      // zero.
      if (spacesDiffCount[static_cast<std::size_t>(size)] > best) {
        best = spacesDiffCount[static_cast<std::size_t>(size)];
        guess.tabSize = size;
      }
    }
  }
  return guess;
}

}  // namespace kelvatrix::language::java::ast
