#pragma once
// The state of one reading of a tree-sitter tree into typed records, and the steps
// that the generated kind readers of every grammar share.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/treesitter/file.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::treesitter {

/// Records nested deeper than this are not read: the node gets a parse error and its
/// subtree is dropped, so deeply nested input cannot exhaust the stack.
inline constexpr int kMaxReadDepth = 2000;

/// A node's non-extra children: by grammar field (in order of first appearance), and
/// the rest in source order.
struct ChildNodes {
  std::vector<std::pair<std::string_view, std::vector<TSNode>>> fieldNodes;
  std::vector<TSNode> additionalChildren;
};

class Unmarshaller;

/// What the shared reading takes from a grammar's generated readers.
struct GrammarReaders {
  /// A named kind by its reader, a supertype by its family's dispatcher; null for
  /// another named node; a token record for an anonymous one.
  std::unique_ptr<NodeBase> (*ReadNode)(Unmarshaller& u, TSNode node);
  /// Whether a name is a kind or token that the typed tree leaves out.
  bool (*IsDroppedType)(std::string_view name);
  /// A node that gives no record leaves no entry in the root's list nor among the
  /// comments; else it leaves a null one (error nodes below the root included).
  bool RecordsOnly;
};

class Unmarshaller {
 public:
  Unmarshaller(std::string_view source, const GrammarReaders& readers) : source(source), readers_(readers) {}

  /// Collects the children of `node` with the one cursor of the run, recording errors
  /// for error and missing nodes and reading comments into `extraNodes`.
  ChildNodes childNodes(TSNode node);
  void addError(const kelvatrix::Error& reason, TSNode node);
  /// The root's non-extra children; the root itself is never read. Comments go to
  /// `extraNodes`, error and missing nodes to `errors`.
  std::vector<std::unique_ptr<NodeBase>> ReadRoot(TSNode root);

  std::string Text(TSNode node) const { return std::string(NodeText(source, node)); }
  static void SetPositions(NodeBase& n, TSNode node);

  std::string_view source;
  std::optional<TreeCursor> cursor;
  std::vector<std::unique_ptr<NodeBase>> extraNodes;
  std::vector<std::shared_ptr<Error>> errors;
  int depth = 0;
  /// The last node dropped for its depth: its parent records no second error for it.
  const void* droppedForDepth = nullptr;
  bool DroppedForDepth(TSNode node) const { return node.id == droppedForDepth; }

 private:
  void addExtra(TSNode node);

  const GrammarReaders& readers_;
};

/// Counts the nesting of record readers; past the limit it records a parse error at
/// the node and Entered() is false.
class DepthGuard {
 public:
  DepthGuard(Unmarshaller& u, TSNode node);
  ~DepthGuard() { --u_.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool Entered() const { return entered_; }

 private:
  Unmarshaller& u_;
  bool entered_;
};

}  // namespace kelvatrix::language::treesitter
