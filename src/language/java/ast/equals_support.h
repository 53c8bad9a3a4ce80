#pragma once
// The per-field steps of the generated comparison (equals_gen.cpp and node.cpp only).
// Equality runs over a queue of node pairs instead of recursing, so deep trees
// compare within the stack.

#include <utility>
#include <vector>

#include "language/java/ast/node.h"

namespace kelvatrix::language::java::ast {

/// Pairs of nodes still to compare.
using EqualsQueue = std::vector<std::pair<const Node*, const Node*>>;

/// Compares the plain fields and list lengths of two nodes of one kind and queues
/// their children pair by pair (generated).
bool EqualFields(const Node& a, const Node& b, EqualsQueue& pending);

/// The length of a list; absent counts as empty.
template <class T>
std::size_t ListSize(const List<T>& l) {
  return l ? l->size() : 0;
}

/// Queues the elements of two lists of equal length pair by pair.
template <class T>
void PushPairs(const List<Ref<T>>& a, const List<Ref<T>>& b, EqualsQueue& pending) {
  for (std::size_t i = 0, n = ListSize(a); i < n; ++i) pending.emplace_back((*a)[i].raw(), (*b)[i].raw());
}

}  // namespace kelvatrix::language::java::ast
