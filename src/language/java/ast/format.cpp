/*
 * Prints a Java syntax tree as source text, with comments put back by position. Options first set
 * up a fresh formatter; then the comments are collected from the tree, sorted by range and
 * stripped of duplicates, and the tree is printed with that list at hand. Comments still pending
 * afterwards are written at the end. Errors and exceptions both come back in the result, with
 * empty text.
 */
#include "language/java/ast/format.h"

#include <algorithm>

#include "language/java/ast/formatter.h"
#include "language/java/ast/indentation.h"
#include "language/java/ast/range_operations.h"
#include "language/java/ast/sort_imports.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::language::java::ast {

namespace {

// Comments with a recorded place, in pre-order: a node's orphan comments, then its
// attached one. Attached comments without a range are printed with their node.
Error GatherComments(CompilationUnit& unit, std::vector<Ref<ast::Comment>>& out) {
  return unit.Walk(false, [&out](Node& n) -> VisitAnswer {
    if (const auto& orphans = n.NodeOrphanComments()) {
      for (const auto& c : *orphans) {
        if (!c || !c->NodeRange()) RequiredMissing("range of orphan comment");
        out.push_back(c);
      }
    }
    Ref<ast::Comment> c = n.NodeComment();
    if (c && c->NodeRange()) out.push_back(c);
    return {};
  });
}

// Of comments that begin at the same place only the last remains.
void DeduplicateCommentsByRange(std::vector<Ref<ast::Comment>>& comments) {
  // Compares neighbours only, so the list must be sorted first. With ranges A, B, B the first B is
  // skipped and the second kept.
  if (comments.size() < 2) return;
  std::vector<Ref<ast::Comment>> kept;
  kept.reserve(comments.size());
  for (std::size_t i = 0; i < comments.size(); ++i) {
    if (i + 1 < comments.size() && Compare(*comments[i]->NodeRange(), *comments[i + 1]->NodeRange()) == 0) continue;
    kept.push_back(comments[i]);
  }
  comments = std::move(kept);
}

FormatResult Print(const Ref<CompilationUnit>& unit, const std::vector<FormatOption>& options) {
  Formatter f;
  for (const FormatOption& o : options) {
    // Options run in the order given, so a later one overrides an earlier one on the same setting;
    // empty ones are skipped.
    if (o) o(f);
  }
  // This reorders the imports in the caller's tree, not in a copy.
  if (f.sortImports) unit->Imports = sortImports(unit->Imports);
  std::vector<Ref<ast::Comment>> comments;
  if (Error err = GatherComments(*unit, comments)) return {"", NewInternalError(err, std::string("CompilationUnit"))};
  // The sort must be stable: comments with equal ranges stay in the order they were collected,
  // which decides the one that survives deduplication.
  std::stable_sort(comments.begin(), comments.end(), [](const Ref<ast::Comment>& a, const Ref<ast::Comment>& b) {
    return Compare(*a->NodeRange(), *b->NodeRange()) < 0;
  });
  DeduplicateCommentsByRange(comments);
  f.commentsSorted = std::move(comments);
  if (Error err = FormatKind(f, *unit)) return {"", NewInternalError(err, std::string("CompilationUnit"))};
  while (f.HasPendingComments()) {
    // The index moves on before printing, so the comment no longer counts as pending while it is
    // formatted and the loop is sure to advance.
    Ref<ast::Comment> c = f.commentsSorted[f.commentsNext++];
    if (Error err = f.FormatNode(c)) return {"", NewInternalError(err, std::string("CompilationUnit"))};
    f.Newline();
  }
  f.WritePendingWhitespaces();
  return {std::move(f.builder), nullptr};
}

}  // namespace

FormatResult Format(const Ref<CompilationUnit>& unit, const std::vector<FormatOption>& options) {
  if (!unit) return {"", NewInternalError(ErrArgumentIsNil)};
  try {
    return Print(unit, options);
  } catch (...) {
    // Nothing partial leaves: the text printed so far goes with the state.
    return {"", NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

// The stream is read now, not when the option is applied, and the guess is captured by value, so
// the stream need not outlive this call. A guess of spaces with size 2 gives two spaces; otherwise
// one tab is used whatever the size.
FormatOption FormatOptionDetectIndentation(std::istream& existing) {
  IndentationGuess guess = guessIndentation(existing, false, 4);
  return [guess](Formatter& f) {
    f.indentationSymbol = guess.insertSpaces ? std::string(static_cast<std::size_t>(guess.tabSize), ' ') : "\t";
  };
}

FormatOption FormatOptionIgnoreExistingLocations() {
  return [](Formatter& f) { f.ignoreExistingLocations = true; };
}

FormatOption FormatOptionSortImports() {
  return [](Formatter& f) { f.sortImports = true; };
}

}  // namespace kelvatrix::language::java::ast
