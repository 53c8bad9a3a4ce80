#pragma once
// Grouping and sorting a unit's imports: static wildcard, wildcard, static single and
// single imports, each group sorted by the parts of its names, an empty line between
// two groups.

#include <string>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// The new import list, with an empty-line import (no name) between non-empty groups;
/// absent when no import is left. Clears the ranges of the imports it is given, so
/// that they are laid out anew. Imports without a name (the empty lines of an earlier
/// sorting) are dropped.
List<Ref<ImportDeclaration>> sortImports(const List<Ref<ImportDeclaration>>& imports);

/// Sorts one group in place, stably, by the parts of the names compared pairwise in
/// byte order, a shorter list of parts first when it starts the other.
void sortImportsByParts(std::vector<Ref<ImportDeclaration>>& group);

/// The identifiers of a name's chain, outermost first (a.b.C gives a, b, C).
std::vector<std::string> partsOfNameNode(const Name& name);

}  // namespace kelvatrix::language::java::ast
