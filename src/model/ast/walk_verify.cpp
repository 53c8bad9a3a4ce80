/*
 * Runs the node checks in one guarded walk, where a node met again is skipped and a new one is
 * verified between the two hooks of the type memo, inside the scope chosen for its operation.
 */
#include "model/ast/walk_verify.h"

#include "model/ast/expression_type_memo.h"
#include "model/ast/scope.h"
#include "model/ast/walk_pass.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

Error WalkVerify(Scope* scope, const Ref<Node>& n) {
  if (!n) return nullptr;
  int64_t level = scope != nullptr ? scope->CurrentScopeLevel() : 0;
  detail::HandledNodes done;
  detail::OperationScope operationScope;
  ExpressionTypeMemo types;
  // The crash becomes the result first; the level check below runs on every way out.
  Error err = RecoverPanics([&]() -> Error {
    return n->Walk(scope, false, [&](Scope* s, Node& node) -> WalkAnswer {
      if (!done.Add(node)) return {false, nullptr};
      Scope& operation = operationScope.For(s);
      types.BeforeOperation(operation, node);
      Error err = node.Verify(operation);
      types.AfterOperation(node);
      return {true, err};
    });
  });
  if (scope != nullptr) {
    Error leakErr = RecoverPanics([&]() -> Error {
      EnsureScopeLevel(*scope, level, n, true);
      return nullptr;
    });
    // A failure from the walk wins; the leak error is returned only when the walk itself
    // succeeded.
    if (!err) err = leakErr;
  }
  return err;
}

}  // namespace kelvatrix::model::ast
