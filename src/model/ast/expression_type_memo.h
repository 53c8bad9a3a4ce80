#pragma once
// The types of binary expressions remembered for the length of one verifying or
// type-inferring walk. Each operator of a left-deep chain (a + b + c + ...) asks for
// the type of the whole chain to its left, so without it a chain of n operators costs
// n²/2 type computations.

#include <cstdint>
#include <unordered_map>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

class Scope;

/// Installed by a walk for its length (walks nest; the innermost one answers). An
/// entry is used only in the scope and at the scope level where it was computed and
/// while its node keeps the same operands; everything is forgotten around the
/// operation of every node that is not a plain expression (statements and
/// declarations change the scope and variables' types) and whenever literal types
/// change.
class ExpressionTypeMemo {
 public:
  ExpressionTypeMemo();
  ~ExpressionTypeMemo();
  ExpressionTypeMemo(const ExpressionTypeMemo&) = delete;
  ExpressionTypeMemo& operator=(const ExpressionTypeMemo&) = delete;

  /// The walk calls these around the operation on `node` in `scope`.
  void BeforeOperation(const Scope& scope, const Node& node);
  void AfterOperation(const Node& node);

  /// The innermost walk's memo; null outside walks.
  static ExpressionTypeMemo* Active();
  /// The type of `e` (a binary expression) in `scope`, from the memo where it holds.
  TypeResult TypeOf(Scope& scope, ExpressionBinary& e);
  void Clear() { types_.clear(); }

 private:
  struct Entry {
    Ref<Node> held;  // so that a freed node cannot lend its address to a new one
    const Node* x;
    const Node* y;
    TypeResult type;
  };
  std::unordered_map<const Node*, Entry> types_;
  const Scope* scope_ = nullptr;
  int64_t level_ = -1;
  ExpressionTypeMemo* outer_;
  friend void ForgetExpressionTypes();
};

/// Forgets the remembered types of every walk in progress: called where the tree's
/// types change under a walk (literals retyped).
void ForgetExpressionTypes();

}  // namespace kelvatrix::model::ast
