/*
 * Runs the nodes' own type inference in one post-order walk, skipping nodes already handled,
 * telling a memo of expression types about each step and turning panics into an error.
 */
#include "model/ast/walk_infer_types.h"

#include "model/ast/expression_type_memo.h"
#include "model/ast/walk_pass.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

Error WalkInferTypes(Scope* scope, const Ref<Node>& n, const InferZeroSizeTypeFn& inferZeroSizeType) {
  if (!n) return nullptr;
  detail::HandledNodes done;
  detail::OperationScope operationScope;
  ExpressionTypeMemo types;
  return RecoverPanics([&]() -> Error {
    return n->Walk(scope, true, [&](Scope* s, Node& node) -> WalkAnswer {
      if (!done.Add(node)) return {true, nullptr};
      Scope& operation = operationScope.For(s);
      types.BeforeOperation(operation, node);
      Error err = node.InferType(operation, inferZeroSizeType);
      // Runs after a failed inference too; only a panic in InferType skips it.
      types.AfterOperation(node);
      return {true, err};
    });
  });
}

}  // namespace kelvatrix::model::ast
