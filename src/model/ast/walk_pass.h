#pragma once
// What the verification and type-inference passes share: the set of handled nodes
// and the scope handed to node operations. Included by the passes only.

#include <optional>
#include <unordered_map>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast::detail {

/// The nodes a pass has handled, by identity. Each is held, so that a node freed
/// during the pass cannot hand its address to a new one.
class HandledNodes {
 public:
  /// Whether `n` is new to the pass; it counts as handled from now on.
  bool Add(Node& n) { return handled_.try_emplace(&n, Ref<Node>::FromNode(&n)).second; }

 private:
  std::unordered_map<const Node*, Ref<Node>> handled_;
};

/// The scope for node operations: the walk's, or an empty one of the pass's own when
/// the pass has none (node operations take a scope by reference).
class OperationScope {
 public:
  Scope& For(Scope* walkScope) {
    if (walkScope != nullptr) return *walkScope;
    if (!own_) own_.emplace(Scope::NewScope());
    return *own_;
  }

 private:
  std::optional<Scope> own_;
};

}  // namespace kelvatrix::model::ast::detail
