#pragma once
// The coverage structure of a function: the tree of its coverable statements, built
// from its syntax tree.

#include <functional>
#include <memory>
#include <vector>

#include "model/ast/location/coverage.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::coverage {

/// Given a node without position, the nodes that stand in its place (for instance the
/// statements of a constructor whose call the node assigns).
using Expander = std::function<std::vector<ast::Ref<ast::Node>>(const ast::Ref<ast::Node>& node)>;

/// A built statement, absent when the node has nothing coverable, and an error.
struct StructureResult {
  std::shared_ptr<ast::location::Statement> statement;
  Error err;
};

/// The coverable statements below a node: positioned nodes become statements with
/// their ranges, nodes without position pass their children through. An implicit
/// block that no loop, if or switch explains is `ErrUnsupportedASTNode`.
StructureResult NodeCoverageStructure(ast::Scope& scope, const ast::Ref<ast::Node>& node, const Expander* expander);

}  // namespace kelvatrix::model::coverage
