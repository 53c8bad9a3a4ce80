#pragma once
// Samples of every node kind with every field set, for the tests of the generated
// code (sample_gen.cpp is compiled into the test executable only).

#include <string_view>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// A node of one kind whose own fields are all set: texts and enumerations to
/// "<field> sample", flags to true, each child and each list (of one element) to a
/// fresh node of a fitting kind.
struct Sample {
  struct Child {
    std::string_view field;
    const Node* node;
  };
  Ref<Node> node;
  /// The children in field order.
  std::vector<Child> children;
};
Sample NewSample(NodeKind kind);

/// Changes own field number `field` of a sample: a text becomes "changed", a flag
/// flips, a child goes, a list grows by one element.
void ChangeSampleField(Node& node, std::size_t field);

}  // namespace kelvatrix::language::java::ast
