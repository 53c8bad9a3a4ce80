/*
 * Judges by shape alone: the node is cast to a block, whose one statement is then tested for being
 * `Unsupported`.
 */
#include "model/ast/flow/unsupported.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::flow {

std::pair<bool, Error> NodeHasOnlyUnsupportedPaths(const Ref<Node>& node) {
  Ref<StatementBlock> block = As<StatementBlock>(node);
  if (!block) return {false, NewInternalError(ErrUnsupportedASTNode, node)};
  // The size test precedes the indexing, so an absent or empty list gives false.
  return {block->List && block->List->size() == 1 && As<Unsupported>((*block->List)[0]) != nullptr, nullptr};
}

}  // namespace kelvatrix::model::ast::flow
