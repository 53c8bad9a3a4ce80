/*
 * Supplies one shared empty-line statement node and reads the name out of an annotation node whose
 * kind is known only at run time.
 */
#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

const Ref<ExpressionStmt>& EmptyLineStatement() {
  // Never freed: a reference is kept for the life of the process.
  static const Ref<ExpressionStmt>* shared = new Ref<ExpressionStmt>(MakeNode<ExpressionStmt>(MakeNode<NewLine>()));
  // Callers all get the same node, so a change made through one reference shows in the others.
  return *shared;
}

Ref<ast::Name> GetName(const Node& annotation) {
  switch (annotation.KindOf()) {
    case NodeKind::MarkerAnnotationExpr:
      return static_cast<const MarkerAnnotationExpr&>(annotation).Name;
    case NodeKind::NormalAnnotationExpr:
      return static_cast<const NormalAnnotationExpr&>(annotation).Name;
    case NodeKind::SingleMemberAnnotationExpr:
      return static_cast<const SingleMemberAnnotationExpr&>(annotation).Name;
    default:
      return nullptr;
  }
}

}  // namespace kelvatrix::language::java::ast
