#pragma once
// Fully populated samples of every node type, for tests: every child field holds
// leaves made by the caller (two per list, one map entry).

#include <functional>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

/// Makes a leaf for a child field: the field's declared node type or family and a
/// label naming the field (with the element's index for lists).
using SampleLeaf = std::function<Ref<Node>(std::string_view declared, const std::string& label)>;

/// A node of the kind with every child field filled by `leaf`.
Ref<Node> NewSample(NodeKind kind, const SampleLeaf& leaf);

template <class T>
Ref<T> SampleChild(const SampleLeaf& leaf, std::string_view declared, const std::string& label) {
  auto r = As<T>(leaf(declared, label));
  if (!r) PanicWith("sample leaf of the wrong family for " + label);
  return r;
}

}  // namespace kelvatrix::model::ast
