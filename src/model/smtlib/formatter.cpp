#include "model/smtlib/formatter.h"

namespace kelvatrix::model::smtlib {

void Formatter::FormatTerm(const Term& t) { format(t, false); }

void Formatter::writeIndent() {
  buffer_.append(static_cast<std::size_t>(indentLevel_ < indentLevelLimit ? indentLevel_ : indentLevelLimit) * 2, ' ');
}

void Formatter::format(const Term& t, bool indent) {
  if (t.IsAtom() || t.Width() < smallExpressionLengthLimit) {
    if (indent) writeIndent();
    AppendOneLine(buffer_, t);
    return;
  }
  // The width test ignores the indentation already on the line, so that the choice
  // depends on the term alone.
  writeIndent();
  buffer_ += '(';
  const auto& children = t.Children();
  bool firstOnFreshLine = false;
  if (!children.empty() && !children.front().IsAtom()) {
    buffer_ += '\n';
    firstOnFreshLine = true;
  }
  ++indentLevel_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    format(children[i], i == 0 ? firstOnFreshLine : true);
    if (i + 1 < children.size()) buffer_ += '\n';
  }
  --indentLevel_;
  buffer_ += ')';
}

}  // namespace kelvatrix::model::smtlib
