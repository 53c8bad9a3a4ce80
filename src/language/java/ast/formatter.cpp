#include "language/java/ast/formatter.h"

#include <algorithm>

#include "language/java/ast/range_operations.h"
#include "model/errors/catalogue.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

void RequiredMissing(std::string_view what) {
  PanicWith("malformed Java syntax tree: missing " + std::string(what));
}

void Formatter::Write(std::string_view text) {
  // Text behind a line comment would be commented out: it starts a new line instead.
  if (lineCommentOpen && !text.empty() && text.front() != '\n') WriteNewline();
  if (hasNewline) {
    hasNewline = false;
    builder += CurrentIndentation();
  }
  builder.append(text);
  // Columns count bytes, as the recorded ranges of parsed files do.
  int64_t n = std::count(text.begin(), text.end(), '\n');
  std::size_t last = text.rfind('\n');
  int64_t d = static_cast<int64_t>(last == std::string_view::npos ? text.size() : text.size() - last - 1);
  if (n > 0) lineCommentOpen = false;
  if (line != 0) line += n;
  if (column != 0) column = n == 0 ? column + d : d + 1;
  pendingNewlines = 0;
  pendingSpaces = 0;
}

void Formatter::Writeln(std::string_view text) {
  Write(text);
  Newline();
}

void Formatter::WriteNewline() {
  builder += '\n';
  lineCommentOpen = false;
  hasNewline = true;
  if (line != 0) ++line;
  if (column != 0) column = indentation * static_cast<int64_t>(indentationSymbol.size()) + 1;
}

void Formatter::Outdent() {
  if (indentation <= 0) PanicWithError(ErrFormatterIndentationCannotBeNegative);
  --indentation;
}

std::string Formatter::CurrentIndentation() const {
  std::string s;
  s.reserve(indentationSymbol.size() * static_cast<std::size_t>(indentation));
  for (int64_t i = 0; i < indentation; ++i) s += indentationSymbol;
  return s;
}

void Formatter::WritePendingWhitespaces() {
  int64_t newlines = pendingNewlines;
  int64_t spaces = pendingSpaces;
  for (int64_t i = 0; i < newlines; ++i) WriteNewline();
  if (newlines == 0 && spaces > 0) Write(std::string(static_cast<std::size_t>(spaces), ' '));
  pendingNewlines = 0;
  pendingSpaces = 0;
}

Error Formatter::ConsumeWhitespace(const std::shared_ptr<Range>& r) {
  if (!IsValidRange(r)) {
    WritePendingWhitespaces();
    return nullptr;
  }
  return ConsumeWhitespaceWithoutChecks(r->BeginLine, r->BeginColumn);
}

Error Formatter::ConsumeWhitespaceWithoutChecks(int64_t targetLine, int64_t targetColumn) {
  if (line == 0 || column == 0) return nullptr;
  KVX_JAVA_TRY(WriteCommentsUntilPosition(targetLine, targetColumn));
  while (line < targetLine + lineOffset) WriteNewline();
  if (hasNewline && line == targetLine + lineOffset && targetColumn >= 1 && column > targetColumn) {
    // The owed indentation alone reaches past the recorded column (the file's
    // indentation was guessed wider than it is): pay only the part before the column,
    // so that the text stays where it was read and a second printing gives the same.
    hasNewline = false;
    const std::string owed = CurrentIndentation();
    builder.append(owed, 0, std::min(owed.size(), static_cast<std::size_t>(targetColumn - 1)));
    column = targetColumn;
    pendingNewlines = 0;
    pendingSpaces = 0;
  } else if (targetColumn - column > 0) {
    Write(std::string(static_cast<std::size_t>(targetColumn - column), ' '));
  } else if ((pendingSpaces > 0 || pendingNewlines > 0) && !hasNewline) {
    // Text printed longer than the original put the cursor past the recorded column;
    // a separator the layout asked for still goes (a line break asked for becomes a
    // space, the recorded line being this one), so that no two tokens join.
    Write(std::string(static_cast<std::size_t>(std::max<int64_t>(pendingSpaces, 1)), ' '));
  }
  return nullptr;
}

Error Formatter::FormatKeyword(std::string_view keyword, const std::shared_ptr<Range>& next) {
  int64_t k = IsValidRange(next) ? next->BeginColumn - static_cast<int64_t>(keyword.size()) : 0;
  if (k <= 0) {
    WritePendingWhitespaces();
  } else {
    KVX_JAVA_TRY(ConsumeWhitespaceWithoutChecks(next->BeginLine, k));
  }
  Write(keyword);
  return nullptr;
}

Error Formatter::WriteOpeningBracket(const std::shared_ptr<Range>& r) {
  KVX_JAVA_TRY(ConsumeWhitespace(r));
  Write("{");
  return nullptr;
}

Error Formatter::WriteClosingBracket(const std::shared_ptr<Range>& r) {
  if (IsValidRange(r)) {
    KVX_JAVA_TRY(ConsumeWhitespaceWithoutChecks(r->EndLine, r->EndColumn));
  } else {
    WritePendingWhitespaces();
  }
  Write("}");
  return nullptr;
}

Error Formatter::WriteCommentsUntilPosition(int64_t targetLine, int64_t targetColumn) {
  const Range target{targetLine, targetColumn, targetLine, targetColumn};
  while (HasPendingComments()) {
    const Ref<ast::Comment>& c = commentsSorted[commentsNext];
    if (Compare(*c->NodeRange(), target) >= 0) break;
    Ref<ast::Comment> comment = c;
    ++commentsNext;
    KVX_JAVA_TRY(FormatKind(*this, *comment));
    if (ignoreExistingLocations) {
      // Laid out anew, a comment keeps its own line when it ended above the target.
      if (comment->NodeRange()->EndLine < targetLine) {
        Newline();
      } else {
        Space();
      }
    }
  }
  return nullptr;
}

Error Formatter::WriteCommentsBeforeEnd(const std::shared_ptr<Range>& r) {
  if (!ignoreExistingLocations || r == nullptr || !HasPendingComments()) return nullptr;
  return WriteCommentsUntilPosition(r->EndLine, r->EndColumn);
}

void Formatter::WriteMultilineComment(std::string_view open, std::string_view content, std::string_view close) {
  Write(open);
  // Lines are taken whole, however long. A line feed at the very end leaves an empty
  // last line, so that a closing token on a line of its own stays there.
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (true) {
    std::size_t lf = content.find('\n', at);
    std::size_t end = lf == std::string_view::npos ? content.size() : lf;
    std::string_view l = content.substr(at, end - at);
    if (lf != std::string_view::npos && !l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    if (lf == std::string_view::npos) break;
    at = lf + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty()) Write(lines[i]);
    WriteNewline();
    // Continuation lines keep the whitespace they have in the content.
    hasNewline = false;
  }
  Write(lines.back());
  Write(close);
}

void Formatter::HandleDecorationsBefore(const DecorationsRecord& d) {
  if (d.Before == SpacingLineBreak) {
    WriteNewline();
  } else if (d.Before == SpacingEmptyLine) {
    WriteNewline();
    WriteNewline();
  }
  for (const std::string& s : d.Start) Write(s == "\t" ? std::string_view(indentationSymbol) : std::string_view(s));
}

void Formatter::HandlePotentialNewLineIndentation(const std::shared_ptr<Range>& dot) {
  if (!IsValidRange(dot) || line >= dot->BeginLine) return;
  WriteNewline();
  const int64_t symbol = static_cast<int64_t>(indentationSymbol.size());
  int64_t d = dot->BeginColumn - static_cast<int64_t>(CurrentIndentation().size()) - 1;
  if (d < 0) d = symbol * (dot->BeginColumn - indentation - 1);
  // A dot recorded left of the indentation itself: the call follows the indentation.
  if (d <= 0) return;
  const char fill = indentationSymbol == "\t" && d <= 2 ? '\t' : ' ';
  Write(std::string(static_cast<std::size_t>(d), fill));
}

namespace {

bool AsksForLineBreak(const Node& n) {
  switch (n.KindOf()) {
    case NodeKind::ExpressionStmt: {
      const auto& e = static_cast<const ExpressionStmt&>(n);
      return !e.Expression || e.Expression->KindOf() != NodeKind::NewLine;
    }
    case NodeKind::BlockStmt:
    case NodeKind::ReturnStmt:
    case NodeKind::ThrowStmt:
    case NodeKind::TryStmt:
    case NodeKind::YieldStmt:
      return true;
    default:
      return false;
  }
}

}  // namespace

Error Formatter::FormatNode(Node* node) {
  if (node == nullptr) RequiredMissing("child node");
  // Held: a format may replace the node's fields, never the node, but keep it alive.
  Ref<Node> held = Ref<Node>::FromNode(node);
  const int64_t startOffset = lineOffset;
  const int64_t startLine = line;
  // Whether the node is new is decided before printing: printing gives methods and
  // blocks their printed spans.
  const bool isNew = node->NodeRange() == nullptr;
  // Laid out anew, the comments recorded before a node still come before it.
  if (ignoreExistingLocations && !isNew && HasPendingComments()) {
    KVX_JAVA_TRY(WriteCommentsUntilPosition(node->NodeRange()->BeginLine, node->NodeRange()->BeginColumn));
  }
  KVX_JAVA_TRY(FormatKind(*this, *node));
  Ref<ast::Comment> comment = node->NodeComment();
  if (comment && comment->NodeRange() == nullptr) {
    Write(" ");
    KVX_JAVA_TRY(FormatKind(*this, *comment));
  }
  if (AsksForLineBreak(*node)) Newline();
  if (isNew) lineOffset = startOffset + (line - startLine);
  return nullptr;
}

Error Formatter::FormatBlock(BlockStmt* block, bool hasNewlineInsideEmptyBlock) {
  if (block == nullptr) RequiredMissing("block");
  std::shared_ptr<Range> recorded = block->Range;
  KVX_JAVA_TRY(WriteOpeningBracket(recorded));
  const int64_t beginLine = line, beginColumn = column;
  const bool hasStatements = block->Statements && !block->Statements->empty();
  if (hasStatements || hasNewlineInsideEmptyBlock) Newline();
  if (hasStatements) {
    Indent();
    // The list is read by index: a statement's format may not change it, but a
    // shared statement must not be freed under the loop either.
    std::vector<Ref<Statement>> statements = *block->Statements;
    for (const Ref<Statement>& s : statements) KVX_JAVA_TRY(FormatNode(s));
    if (HasPendingComments() && recorded) KVX_JAVA_TRY(WriteCommentsUntilPosition(recorded->EndLine, recorded->EndColumn));
    Outdent();
  }
  KVX_JAVA_TRY(WriteClosingBracket(recorded));
  block->Range = std::make_shared<Range>(Range{beginLine, beginColumn - 1, line, column - 1});
  return nullptr;
}

Error Formatter::FormatSimpleName(SimpleName* name) {
  if (name == nullptr) RequiredMissing("name");
  KVX_JAVA_TRY(ConsumeWhitespace(name->Range));
  const int64_t beginLine = line, beginColumn = column;
  KVX_JAVA_TRY(FormatNode(name));
  name->Range = std::make_shared<Range>(Range{beginLine, beginColumn, line, column});
  return nullptr;
}

Error Formatter::IndentStatementInNewLine(Node* statement) {
  Indent();
  WriteNewline();
  KVX_JAVA_TRY(FormatNode(statement));
  Outdent();
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast
