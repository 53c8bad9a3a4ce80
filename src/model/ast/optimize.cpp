#include "model/ast/optimize.h"

#include <utility>

#include "model/ast/traverse.h"

namespace kelvatrix::model::ast {

namespace {

// One node's own folding; the problems are copied so that a node's list is never
// shared with the pass's.
Folding foldOne(Scope* scope, Node& node) {
  if (!node.IsFamily(Family::Evaluable)) return {};
  Evaluation e = node.Evaluate(scope);
  Folding out;
  out.problems.assign(e.problems.begin(), e.problems.end());
  if (e.err) {
    out.err = std::move(e.err);
    return out;
  }
  out.node = std::move(e.result);
  return out;
}

void append(std::vector<Error>& into, std::vector<Error>&& from) {
  into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

Folding foldTree(Scope* scope, const Ref<Node>& root) {
  if (!root) return {};
  Folding out;
  bool optimized = false;
  Error err = root->Swap(scope, true, [&](Scope* s, Node& child) -> SwapAnswer {
    Folding f = foldOne(s, child);
    append(out.problems, std::move(f.problems));
    if (f.node) optimized = true;
    return {std::move(f.node), std::move(f.err)};
  });
  if (err) {
    out.err = std::move(err);
    return out;
  }
  Folding top = foldOne(scope, *root);
  append(out.problems, std::move(top.problems));
  if (top.err) {
    out.err = std::move(top.err);
    return out;
  }
  if (top.node) out.node = std::move(top.node);
  else if (optimized) out.node = root;
  return out;
}

}  // namespace

Folding OptimizeNode(Scope* scope, const Ref<Node>& node) {
  if (!node) return {};
  return foldOne(scope, *node);
}

Folding Optimize(Scope* scope, const Ref<Node>& node) { return foldTree(scope, node); }

Evaluation Evaluate(Scope* scope, const Ref<Expression>& expression) {
  Folding f = foldTree(scope, expression);
  Evaluation out;
  out.problems = std::move(f.problems);
  out.err = std::move(f.err);
  if (!out.err && f.node) {
    out.result = As<Expression>(f.node);
    // An Evaluable node folds into an expression; anything else is refused the way
    // child replacement refuses it.
    if (!out.result) out.err = detail::UnsupportedReplacement(f.node);
  }
  return out;
}

}  // namespace kelvatrix::model::ast
