#pragma once
// Binding a class's or a generic instance's names in the path's scope while a part of
// a script reads its fields, left again on every way out.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

/// Runs the node's `ScopeVisit` at `Enter` and its `ScopeExit` when the guard ends.
class SMTLibv2ScopeVisit {
 public:
  explicit SMTLibv2ScopeVisit(model::ast::Scope& scope) : scope_(scope) {}
  SMTLibv2ScopeVisit(const SMTLibv2ScopeVisit&) = delete;
  SMTLibv2ScopeVisit& operator=(const SMTLibv2ScopeVisit&) = delete;
  ~SMTLibv2ScopeVisit() {
    if (node_) node_->ScopeExit(scope_);
  }

  /// Visits `node` (none is nothing); a failed visit is not left again.
  Error Enter(const model::ast::Ref<model::ast::Node>& node) {
    if (!node) return nullptr;
    if (Error err = node->ScopeVisit(scope_)) return err;
    node_ = node;
    return nullptr;
  }

 private:
  model::ast::Scope& scope_;
  model::ast::Ref<model::ast::Node> node_;
};

}  // namespace kelvatrix::symbolicexecution
