#pragma once
// Whether a function body is nothing but one unsupported statement; the engine skips
// such functions.

#include <utility>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast::flow {

/// True for a block of exactly one `Unsupported` statement, false for other blocks;
/// a node that is no block is `ErrUnsupportedASTNode` with the node.
std::pair<bool, Error> NodeHasOnlyUnsupportedPaths(const Ref<Node>& node);

}  // namespace kelvatrix::model::ast::flow
