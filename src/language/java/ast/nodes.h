#pragma once
// The Java syntax tree: every node kind with its fields (generated from nodes.def)
// and the few shared nodes and queries written by hand.

#include <string>

#include "language/java/ast/nodes_gen.h"

namespace kelvatrix::language::java::ast {

/// The one shared statement that prints an empty line: an `ExpressionStmt` whose
/// expression is a `NewLine`. Many statement lists hold it at once, so a node of the
/// tree may have several parents.
const Ref<ExpressionStmt>& EmptyLineStatement();

/// A source file's path with its unit; no unit when the file had parse or
/// transpilation errors.
struct File {
  std::string FileName;
  Ref<CompilationUnit> Content;
};

/// Marks the declarations that the Java translator creates itself.
struct ImplicitDeclaration {};

/// The `Name` of an annotation (family AnnotationExpr); absent for any other node.
Ref<ast::Name> GetName(const Node& annotation);

}  // namespace kelvatrix::language::java::ast
