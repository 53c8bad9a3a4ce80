#pragma once
// The coverage structure of a Go function body: its statements with their ranges,
// onto which measured coverage is later mapped.

#include <memory>

#include "language/golang/symbol/transpiler.h"

namespace kelvatrix::language::golang::symbol {

/// The coverage statement of a Go node with its child statements; no statement for
/// nodes that carry none (files, imports, binary expressions, calls, composite
/// literals, comments); an error for any node kind it does not know.
CoverageResult coverageStructureOfNode(const goast::File& file, const goast::Node* node);

/// Appends the node's coverage statement, if any, to the parent's statements.
Error addCoverageStructureOfNodeToStatements(const goast::File& file, mast::location::Statement& parent,
                                             const goast::Node* node);

}  // namespace kelvatrix::language::golang::symbol
