#pragma once
// `ReadableAST`: a structural dump of a Go syntax subtree for error data, in the
// layout of go/ast's Fprint: numbered lines, one per node and field, nested nodes
// indented, absent fields left out, positions as file offsets.

#include <string>

#include "language/golang/ast/node.h"
#include "language/golang/ast/source_file.h"

namespace kelvatrix::language::golang::ast {

/// The dump of `n`. With its `file`, literal values, comment texts and the
/// parser's objects are shown too.
std::string ReadableAST(const Node& n, const File* file = nullptr);

}  // namespace kelvatrix::language::golang::ast
