#pragma once
// Adding tests to a user's own test file without printing it anew. A printer does not
// give every parsed construct back byte for byte (Java's text-block escapes, a layout
// gofmt would change, line endings, a byte-order mark), so the file's own text is kept
// and only the lines that the new nodes added are put into it, at the places where
// the printer put them.

#include <cstddef>
#include <string>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::language {

struct InsertedLines {
  /// The original text with the added lines.
  std::string Text;
  /// For each line of `printedWithAdditions` (index 0 is line 1), its line in `Text`,
  /// or 0 when it has none there.
  std::vector<std::size_t> LineOf;
  Error Err;
};

/// Puts into `original` the lines that `printedWithAdditions` holds beyond
/// `printedOriginal` (the parsed original printed alone). Every byte of `original`
/// stays; added lines take the original's line ending. Fails, and gives no text, when
/// an added line falls where the printer changed the original's lines, or when the
/// additions change a printed line of the original. An original that prints back
/// unchanged gets `printedWithAdditions` itself.
InsertedLines InsertAddedLines(const std::string& original, const std::string& printedOriginal,
                               const std::string& printedWithAdditions);

}  // namespace kelvatrix::language
