#pragma once
// The state of one printing of a Java unit and the operations the per-kind formats are
// built from. Only the printer's own sources and tests include it; callers use
// format.h.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// One printing of a unit: the output, the position the next character goes to, the
/// whitespace asked for and not yet written, and the comments still to be placed.
/// Lines and columns are 1-based; columns count bytes, as the ranges of parsed files
/// do. A `line` or `column` of 0 switches placement by recorded position off.
class Formatter {
 public:
  bool ignoreExistingLocations = false;
  bool sortImports = false;
  std::string builder;
  int64_t line = 1;
  int64_t lineOffset = 0;
  int64_t column = 1;
  int64_t indentation = 0;
  std::string indentationSymbol = "\t";
  bool hasNewline = false;
  int64_t pendingNewlines = 0;
  int64_t pendingSpaces = 0;
  /// A line comment ends the output line: nothing more may be written on it.
  bool lineCommentOpen = false;
  /// Comments with a recorded place, by begin; those before `commentsNext` are printed.
  std::vector<Ref<ast::Comment>> commentsSorted;
  std::size_t commentsNext = 0;

  bool HasPendingComments() const { return commentsNext < commentsSorted.size(); }

  /// Writes `text` (paying owed indentation first) and drops pending whitespace.
  void Write(std::string_view text);
  void Writeln(std::string_view text);
  /// Writes one line break at once; the new line's indentation is owed.
  void WriteNewline();
  void Newline() { ++pendingNewlines; }
  void Space() { ++pendingSpaces; }
  void Indent() { ++indentation; }
  /// Crashes with `ErrFormatterIndentationCannotBeNegative` below level 0.
  void Outdent();
  std::string CurrentIndentation() const;

  bool IsValidRange(const std::shared_ptr<Range>& r) const { return r != nullptr && !ignoreExistingLocations; }
  void WritePendingWhitespaces();
  /// Moves to the begin of a usable range, else writes what is pending.
  Error ConsumeWhitespace(const std::shared_ptr<Range>& r);
  Error ConsumeWhitespaceWithoutChecks(int64_t targetLine, int64_t targetColumn);
  /// Writes a declaration keyword so that it ends where the declared name begins.
  Error FormatKeyword(std::string_view keyword, const std::shared_ptr<Range>& next);
  Error WriteOpeningBracket(const std::shared_ptr<Range>& r);
  Error WriteClosingBracket(const std::shared_ptr<Range>& r);
  Error WriteCommentsUntilPosition(int64_t targetLine, int64_t targetColumn);
  /// With positions ignored: the comments recorded before the end of `r`, one level
  /// deeper than the closing brace that follows.
  Error WriteCommentsBeforeEnd(const std::shared_ptr<Range>& r);
  void WriteMultilineComment(std::string_view open, std::string_view content, std::string_view close);
  void HandleDecorationsBefore(const DecorationsRecord& d);
  void HandlePotentialNewLineIndentation(const std::shared_ptr<Range>& dot);

  /// Prints a child with its attached comment and its share of the line accounting.
  /// An absent child is a malformed tree and crashes.
  Error FormatNode(Node* node);
  template <class T>
  Error FormatNode(const Ref<T>& node) {
    return FormatNode(node.raw());
  }
  /// Prints a block and records its printed span as the block's range.
  Error FormatBlock(BlockStmt* block, bool hasNewlineInsideEmptyBlock);
  /// Prints a name and records its printed span (end column behind the name).
  Error FormatSimpleName(SimpleName* name);
  Error IndentStatementInNewLine(Node* statement);
};

/// The node's own token sequence, without its attached comment (the per-kind format).
Error FormatKind(Formatter& f, Node& node);

[[noreturn]] void RequiredMissing(std::string_view what);
/// The child a token sequence needs; an absent one is a malformed tree and crashes.
template <class T>
typename Ref<T>::Target* Required(const Ref<T>& child, std::string_view what) {
  if (!child) RequiredMissing(what);
  return child.get();
}

#define KVX_JAVA_TRY(expr)            \
  do {                                \
    if (::kelvatrix::Error kvx_e_ = (expr)) return kvx_e_; \
  } while (0)

}  // namespace kelvatrix::language::java::ast
