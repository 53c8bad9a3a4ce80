#pragma once
// The per-field steps of the generated walks (walk_gen.cpp only). They work on plain
// nodes, so that the walks of all kinds share one compiled step.

#include "language/java/ast/node.h"

namespace kelvatrix::language::java::ast {

/// Walks one child, held while it is walked so that a visit replacing it in its
/// parent does not free it under the walk; an absent child is skipped.
Error WalkNode(Node* child, bool postOrder, const WalkVisitor& visit);

template <class T>
Error WalkList(const List<Ref<T>>& list, bool postOrder, const WalkVisitor& visit) {
  // The length is read anew each time: a visit may change the list.
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    if (Error e = WalkNode((*list)[i].raw(), postOrder, visit)) return e;
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast
