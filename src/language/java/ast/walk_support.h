#pragma once
// The per-field steps of the generated walks (walk_gen.cpp only).

#include "language/java/ast/node.h"

namespace kelvatrix::language::java::ast {

// A child is held while it is walked, so that a visit replacing it in its parent does
// not free it under the walk; absent children are skipped.
template <class T>
Error WalkChild(const Ref<T>& slot, bool postOrder, const WalkVisitor& visit) {
  Ref<T> c = slot;
  return c ? c->Walk(postOrder, visit) : nullptr;
}

template <class T>
Error WalkList(const List<Ref<T>>& list, bool postOrder, const WalkVisitor& visit) {
  if (!list) return nullptr;
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    Ref<T> c = (*list)[i];
    if (!c) continue;
    if (Error e = c->Walk(postOrder, visit)) return e;
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::ast
