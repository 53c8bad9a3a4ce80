#pragma once
// `BasicFile`, the typed tree of one source of a grammar, and `Error`, one problem met
// building it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/treesitter/node.h"

namespace kelvatrix::language::treesitter {

/// One problem met while building the typed tree, at the node named by Type.
struct Error {
  kelvatrix::Error Reason;
  std::string Type;
  std::string Content;
  Point Start;
  Point End;
};

/// The source bytes of the node, empty when its bytes lie outside the source.
std::string_view NodeSource(std::string_view source, const NodeBase& node);

/// The typed tree of one source, with records of the node type `N`.
template <typename N>
struct BasicFile {
  std::string Path;
  /// The root's children that are no extras. A grammar that keeps empty entries (Java)
  /// has null for an error node and for a named kind without a record; one of records
  /// only (TypeScript) has no null entry.
  std::vector<std::unique_ptr<N>> Nodes;
  /// The comments of the whole tree, in the order met (not source order).
  std::vector<std::unique_ptr<N>> ExtraNodes;
  std::vector<std::shared_ptr<Error>> Errors;
  std::string Source;

  /// The source bytes of the node, comments inside it included.
  std::string_view SourceForNode(const N& node) const { return NodeSource(Source, node); }
};

/// The records that the shared reader made, as the grammar's node type `N` that they are.
template <typename N>
std::vector<std::unique_ptr<N>> Downcast(std::vector<std::unique_ptr<NodeBase>> nodes) {
  std::vector<std::unique_ptr<N>> out;
  out.reserve(nodes.size());
  for (auto& n : nodes) out.emplace_back(static_cast<N*>(n.release()));
  return out;
}

}  // namespace kelvatrix::language::treesitter
