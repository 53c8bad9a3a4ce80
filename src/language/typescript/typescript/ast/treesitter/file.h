#pragma once
// `File`, the typed tree of one TypeScript source, and `Error`, one problem met building it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/typescript/typescript/ast/treesitter/node.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

/// One problem met while building the typed tree, at the node named by Type.
struct Error {
  kelvatrix::Error Reason;
  std::string Type;
  std::string Content;
  Point Start;
  Point End;
};

struct File {
  std::string Path;
  /// The records of the root's children that are no extras; never a null entry.
  std::vector<NodeRef> Nodes;
  /// The comments of the whole tree, in the order met (not source order).
  std::vector<NodeRef> ExtraNodes;
  std::vector<std::shared_ptr<Error>> Errors;
  std::string Source;

  /// The source bytes of the node, comments inside it included.
  std::string_view SourceForNode(const Node& node) const;
};

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
