#pragma once
// The typed TypeScript grammar tree's model: positions, the node base and the walk, those of
// the frame that every typed grammar tree shares (language/treesitter/node.h). The
// records of every kind are generated (typed_tree_gen.h); this header is what they
// build on.

#include <cstdint>
#include <memory>

#include "language/treesitter/node.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

enum class NodeKind : std::uint16_t;

using kelvatrix::language::treesitter::Point;
using kelvatrix::language::treesitter::VisitResult;
/// The base of every typed record.
using Node = kelvatrix::language::treesitter::BasicNode<NodeKind>;
using NodeRef = std::unique_ptr<Node>;
/// Called around the visit of every node of a walk.
using WalkContext = kelvatrix::language::treesitter::BasicWalkContext<NodeKind>;
using VisitFunction = kelvatrix::language::treesitter::BasicVisitFunction<NodeKind>;

/// The context for which a walk makes no enter and exit calls.
inline constexpr WalkContext* WalkContextDefault = nullptr;

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter

// In walk_gen.cpp.
extern template class kelvatrix::language::treesitter::BasicNode<kelvatrix::language::typescript::typescript::ast::treesitter::NodeKind>;
