#pragma once
// The type-inference pass: every node's own `InferType` over a whole tree, bottom-up,
// so that types left open while translating are settled from their surroundings.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// Infers the types of `n` and everything below it, children before parents, each
/// node once (by identity), handing `inferZeroSizeType` to every node. The first
/// failure ends the pass; a crash inside becomes "recovered panic". Without a scope
/// the node operations get an empty scope of their own and no scope hooks run.
Error WalkInferTypes(Scope* scope, const Ref<Node>& n, const InferZeroSizeTypeFn& inferZeroSizeType);

}  // namespace kelvatrix::model::ast
