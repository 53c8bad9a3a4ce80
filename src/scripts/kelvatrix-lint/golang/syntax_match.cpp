/*
 * Shape tests on single syntax nodes, by node kind and written name. The pointer-taking ones
 * accept null and answer empty or false, so callers can pass an optional child straight in.
 */
#include "scripts/kelvatrix-lint/golang/syntax_match.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

std::string_view IdentName(const ast::Node* n) {
  return n && n->Is(ast::NodeKind::Ident) ? n->Text(ast::Field::Ident_Name) : std::string_view();
}

QualifiedCall QualifiedCallOf(const ast::Node& n) {
  if (!n.Is(ast::NodeKind::CallExpr)) return {};
  const ast::Node* fun = n.Child(ast::Field::CallExpr_Fun);
  // A call of a plain name such as `f()` ends here; in `a.b.c()` the selector's base is itself a
  // selector, which the next test refuses.
  if (!fun || !fun->Is(ast::NodeKind::SelectorExpr)) return {};
  const ast::Node* x = fun->Child(ast::Field::SelectorExpr_X);
  if (!x || !x->Is(ast::NodeKind::Ident)) return {};
  // Args points at the node's own list, so it is set even for `q.f()` without arguments and the
  // result still converts to true.
  return QualifiedCall{IdentName(x), IdentName(fun->Child(ast::Field::SelectorExpr_Sel)),
                       &n.Children(ast::Field::CallExpr_Args)};
}

bool IsLiteralWritten(const Pass& pass, const ast::Node* n, std::string_view text) {
  // The length test first: most literals differ there, without copying their bytes.
  if (!n || !n->Is(ast::NodeKind::BasicLit) || n->End - n->Pos != static_cast<std::int64_t>(text.size())) return false;
  return pass.File.SourceValue(*n) == text;
}

// The spelling counts, not the value: `0x0` does not match "0".
bool IsIntegerLiteral(const Pass& pass, const ast::Node* n, std::string_view text) {
  return n && n->Is(ast::NodeKind::BasicLit) && n->Text(ast::Field::BasicLit_Kind) == "INT" &&
         IsLiteralWritten(pass, n, text);
}

bool IsNegatedIntegerLiteral(const ast::Node* n) {
  if (!n || !n->Is(ast::NodeKind::UnaryExpr) || n->Text(ast::Field::UnaryExpr_Op) != "-") return false;
  const ast::Node* x = n->Child(ast::Field::UnaryExpr_X);
  return x && x->Is(ast::NodeKind::BasicLit) && x->Text(ast::Field::BasicLit_Kind) == "INT";
}

std::string_view LengthCallKind(const ast::Node* n) {
  if (!n || !n->Is(ast::NodeKind::CallExpr)) return {};
  // For `x.len()` the function is a selector, so its name comes back empty and the call does not
  // count.
  std::string_view name = IdentName(n->Child(ast::Field::CallExpr_Fun));
  return name == "len" || name == "cap" ? name : std::string_view();
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
