#pragma once
// The pretty printer of terms: short lists on one line, wide lists child per line.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/smtlib/term.h"

namespace kelvatrix::model::smtlib {

/// A list whose one-line width is below this limit is printed on one line.
inline constexpr std::size_t smallExpressionLengthLimit = 80;

/// The deepest nesting that still indents further: below it lines keep that indentation,
/// so that a deep term (the store chain of a large array literal) takes room in
/// proportion to its size, not to its size times its depth.
inline constexpr int indentLevelLimit = 32;

/// The printer's state for one printing run: the growing text and the nesting depth
/// (one level is two blanks, up to `indentLevelLimit`).
class Formatter {
 public:
  /// Appends the pretty form of `t` at the top level.
  void FormatTerm(const Term& t);
  /// Appends a text unchanged.
  void WriteString(std::string_view s) { buffer_ += s; }
  /// The text so far.
  const std::string& String() const { return buffer_; }

 private:
  void format(const Term& t, bool indent);
  void writeIndent();

  std::string buffer_;
  int indentLevel_ = 0;
};

}  // namespace kelvatrix::model::smtlib
