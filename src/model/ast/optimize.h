#pragma once
// Constant folding over whole trees: every node of the family Evaluable folds itself
// (`Node::Evaluate`); these operations drive it bottom-up through child replacement,
// so that a folded operand is already a literal when its parent is folded.

#include <vector>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// The answer of a folding operation: the new node (null: nothing changed), the
/// findings of every folded node in folding order, and an error.
struct Folding {
  Ref<Node> node;
  std::vector<Error> problems;
  Error err;
};

/// Folds one node without looking at its children: its replacement or null. Nodes
/// outside the family Evaluable give nothing.
Folding OptimizeNode(Scope* scope, const Ref<Node>& node);

/// Folds a tree in place, children before parents, in one pass. The result is the
/// root's replacement, else the root itself when something below it changed, else
/// null; the caller stores a replaced root. The problems come back in every case,
/// also when an error ends the pass (replacements already stored stay).
Folding Optimize(Scope* scope, const Ref<Node>& node);

/// `Optimize` for an expression: the new expression, the same one, or null.
Evaluation Evaluate(Scope* scope, const Ref<Expression>& expression);

}  // namespace kelvatrix::model::ast
