#pragma once
// The state of one reading of a tree-sitter tree into typed records, and the steps
// that every generated kind reader shares.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/typescript/typescript/ast/treesitter/errors.h"
#include "language/typescript/typescript/ast/treesitter/file.h"
#include "language/typescript/typescript/ast/treesitter/typed_tree_gen.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

/// Records nested deeper than this are not read: the node gets a parse error and its
/// subtree is dropped, so deeply nested input cannot exhaust the stack.
inline constexpr int kMaxReadDepth = 2000;

/// A node's non-extra children: by grammar field (in order of first appearance), and
/// the rest in source order.
struct ChildNodes {
  std::vector<std::pair<std::string_view, std::vector<TSNode>>> fieldNodes;
  std::vector<TSNode> additionalChildren;
};

class Unmarshaller {
 public:
  explicit Unmarshaller(std::string_view source) : source(source) {}

  /// Collects the children of `node` with the one cursor of the run, recording errors
  /// for error and missing nodes and reading comments into `extraNodes`.
  ChildNodes childNodes(TSNode node);
  void addError(const kelvatrix::Error& reason, TSNode node);

  std::string Text(TSNode node) const {
    return std::string(kelvatrix::language::treesitter::NodeText(source, node));
  }
  static void SetPositions(Node& n, TSNode node);

  std::string_view source;
  std::optional<kelvatrix::language::treesitter::TreeCursor> cursor;
  std::vector<NodeRef> extraNodes;
  std::vector<std::shared_ptr<Error>> errors;
  int depth = 0;
  /// The last node dropped for its depth: its parent records no second error for it.
  const void* droppedForDepth = nullptr;
  bool DroppedForDepth(TSNode node) const { return node.id == droppedForDepth; }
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

/// A named kind by its reader, a supertype by its family's dispatcher; null for another
/// named node; a `Token` for an anonymous one.
NodeRef UnmarshalNode(Unmarshaller& u, TSNode node);
std::unique_ptr<Token> UnmarshalToken(Unmarshaller& u, TSNode node);
/// The root's non-extra children; the root itself is never read.
std::vector<NodeRef> UnmarshalRootNode(Unmarshaller& u, TSNode root);

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
