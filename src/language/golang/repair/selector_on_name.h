#pragma once
// What the rules look at: a selector X.Sel whose operand is a plain identifier.

#include "language/golang/ast/node.h"

namespace kelvatrix::language::golang::repair {

/// The operand X of a selector on a name; null for any other node.
inline const ast::Node* SelectorOnName(const ast::Node& n) {
  if (!n.Is(ast::NodeKind::SelectorExpr)) return nullptr;
  const ast::Node* x = n.Child(ast::Field::SelectorExpr_X);
  return x != nullptr && x->Is(ast::NodeKind::Ident) ? x : nullptr;
}

inline bool IsImportDecl(const ast::Node& n) {
  return n.Is(ast::NodeKind::GenDecl) && n.Text(ast::Field::GenDecl_Tok) == "import";
}

}  // namespace kelvatrix::language::golang::repair
