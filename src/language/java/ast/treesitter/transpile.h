#pragma once
// Conversion of a typed Java grammar tree into the Java syntax tree.

#include <vector>

#include "language/java/ast/nodes.h"
#include "language/java/ast/treesitter/file.h"

namespace kelvatrix::language::java::ast::treesitter {

/// Exactly one of the two is set: a unit without problems, or problems and no unit.
struct TranspileResult {
  Ref<ast::CompilationUnit> CompilationUnit;
  std::vector<kelvatrix::Error> Problems;
};

/// Converts a typed file that has no `Errors`. Every problem is an `AnalyzeProblem` of
/// severity error; any problem drops the unit. The end column of local variable
/// declarations met as statements is lowered by one in the typed tree.
TranspileResult TranspileFile(treesitter::File& file);

}  // namespace kelvatrix::language::java::ast::treesitter
