#pragma once
// The verification pass: every node's own `Verify` over a whole tree, top-down, with
// the scope kept in step with the tree by the walk.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// Verifies `n` and everything below it, each node once (by identity). The first
/// failure ends the pass; a crash inside becomes "recovered panic". With a scope, the
/// scope is back at its entry level count on return, levels left open being recorded
/// as a scope-leak violation. Without one, the node checks get an empty scope of
/// their own and no scope hooks run.
Error WalkVerify(Scope* scope, const Ref<Node>& n);

}  // namespace kelvatrix::model::ast
