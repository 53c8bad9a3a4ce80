// The composite-literal rule: a literal stands on one line only where it may,
// otherwise its elements stand on lines of their own and are named. A typed literal
// without type facts or with the invalid type (C types, with "C" faked) is skipped.

#include <string_view>

#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/source_lines.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

constexpr std::string_view kSingleEmbedded =
    "Single embedded composite literals can be either defined in one line or in multiple lines where brackets "
    "cannot share the same line as one of the member declarations";
constexpr std::string_view kMultiLine =
    "Composite literals must be defined in multiple lines where brackets cannot share the same line as one of the "
    "member declarations. Also, each element value must be named";

// The underlying type of a typed expression; null when type checking recorded
// none (a re-parsed file) or found the type invalid (a C type with "C" faked).
const ast::TypeRecord* UnderlyingType(const Pass& pass, const ast::Node& expr) {
  const ast::TypeTables* tables = pass.Prog.Types.get();
  if (!tables || !expr.Facts) return nullptr;
  const ast::TypeRecord* t = tables->Type(expr.Facts->Type);
  if (t && t->Kind == "named") t = tables->Type(t->Underlying);
  if (!t || (t->Kind == "basic" && t->BasicKind == 0)) return nullptr;
  return t;
}

// A struct of one embedded field: its name is its type's own name.
bool IsSingleEmbeddedStruct(const Pass& pass, const ast::TypeRecord& t) {
  if (t.Kind != "struct" || t.Fields.size() != 1) return false;
  const ast::ObjectRecord* field = pass.Prog.Types->Object(t.Fields[0]);
  if (!field) return false;
  const ast::TypeRecord* type = pass.Prog.Types->Type(field->Type);
  if (!type) return false;
  const std::string& text = type->String;
  return field->Name == text || (text.size() > field->Name.size() && text.ends_with(field->Name) &&
                                 text[text.size() - field->Name.size() - 1] == '.');
}

// An element that starts or ends on a line of the literal's braces.
void CheckBracketLines(const Pass& pass, const ast::Node& lit, const ast::Node& elt, std::string_view message) {
  int lbrace = LineOf(pass.File, lit.Number(ast::Field::CompositeLit_Lbrace));
  int rbrace = LineOf(pass.File, lit.Number(ast::Field::CompositeLit_Rbrace));
  int start = LineOf(pass.File, elt.Pos);
  int end = LineOf(pass.File, elt.End);
  if (start == lbrace || start == rbrace) {
    pass.Report(elt.Pos, message);
  } else if (end == lbrace || end == rbrace) {
    pass.Report(elt.End, message);
  }
}

void CheckLiteral(const Pass& pass, const ast::Node& lit) {
  const bool oneLine = LineOf(pass.File, lit.Number(ast::Field::CompositeLit_Lbrace)) ==
                       LineOf(pass.File, lit.Number(ast::Field::CompositeLit_Rbrace));
  const auto& elts = lit.Children(ast::Field::CompositeLit_Elts);
  bool structOrMap = false;
  if (lit.Child(ast::Field::CompositeLit_Type)) {
    const ast::TypeRecord* u = UnderlyingType(pass, lit);
    if (!u) return;
    if (IsSingleEmbeddedStruct(pass, *u)) {
      if (!oneLine && !elts.empty() && elts.front()) CheckBracketLines(pass, lit, *elts.front(), kSingleEmbedded);
      return;
    }
    if ((u->Kind == "array" || u->Kind == "slice") && oneLine) return;
    structOrMap = u->Kind == "struct" || u->Kind == "map";
  }
  if (oneLine) {
    if (!elts.empty()) pass.Report(lit.Number(ast::Field::CompositeLit_Lbrace), kMultiLine);
    return;
  }
  for (const ast::Node* elt : elts) {
    if (!elt) continue;
    if (elt->Is(ast::NodeKind::BasicLit) && structOrMap) {
      pass.Report(elt->Pos, "Composite literal elements must be named");
    } else if (elt->Is(ast::NodeKind::KeyValueExpr)) {
      CheckBracketLines(pass, lit, *elt, kMultiLine);
    }
  }
}

// A literal opened on the line of the call's parenthesis must close on the
// line of the closing parenthesis, below its last element.
void CheckCall(const Pass& pass, const ast::Node& call) {
  const auto& args = call.Children(ast::Field::CallExpr_Args);
  if (args.empty() || !args.back() || !args.back()->Is(ast::NodeKind::CompositeLit)) return;
  const ast::Node& lit = *args.back();
  const auto& elts = lit.Children(ast::Field::CompositeLit_Elts);
  if (elts.empty() || !elts.back()) return;
  std::int64_t rbrace = lit.Number(ast::Field::CompositeLit_Rbrace);
  int rbraceLine = LineOf(pass.File, rbrace);
  if (LineOf(pass.File, call.Number(ast::Field::CallExpr_Lparen)) ==
          LineOf(pass.File, lit.Number(ast::Field::CompositeLit_Lbrace)) &&
      rbraceLine != LineOf(pass.File, call.Number(ast::Field::CallExpr_Rparen)) &&
      LineOf(pass.File, elts.back()->End) != rbraceLine) {
    pass.Report(rbrace, kMultiLine);
  }
}

}  // namespace

bool FormattingOfCompositeLiterals(const Pass& pass, const ast::Node& node) {
  if (node.Is(ast::NodeKind::CompositeLit)) {
    CheckLiteral(pass, node);
  } else if (node.Is(ast::NodeKind::CallExpr)) {
    CheckCall(pass, node);
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
