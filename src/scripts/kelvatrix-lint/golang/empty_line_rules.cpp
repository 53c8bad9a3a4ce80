// The empty-line rules: vertical spacing of blocks, clauses, error checks,
// return and branch statements, and assignments.

#include <cstdint>
#include <string_view>

#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/source_lines.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

constexpr std::string_view kRemoveEmptyLine = "Remove this empty line";

// Reports the line after `start` when a line lies between `start` and `end` and
// neither it nor, when `ending`, the line before `end` is a comment line.
void CheckEmptyLine(const Pass& pass, std::int64_t start, bool ending, std::int64_t end) {
  // Works on line numbers only and does not read the text between the positions. Callers therefore
  // pass neighbouring tokens, between which only blank lines and comments can stand.
  int startLine = LineOf(pass.File, start);
  int endLine = LineOf(pass.File, end);
  if (startLine >= endLine - 1) return;
  if (WithinComment(pass.File, startLine + 1)) return;
  // This lets a comment stand before a closing brace or the next clause with a blank line above
  // it.
  if (ending && WithinComment(pass.File, endLine - 1)) return;
  ReportAtLine(pass, start, startLine + 1, kRemoveEmptyLine);
}

bool IsIdent(const ast::Node* n, std::string_view name) {
  return n && n->Is(ast::NodeKind::Ident) && n->Text(ast::Field::Ident_Name) == name;
}

// `if err == nil` or `if err != nil`, whatever the init statement.
bool IsErrorCheck(const ast::Node* stmt) {
  // The order of the operands matters: nil != err is not recognised, nor is a condition joined
  // with && or ||.
  if (!stmt || !stmt->Is(ast::NodeKind::IfStmt)) return false;
  const ast::Node* cond = stmt->Child(ast::Field::IfStmt_Cond);
  if (!cond || !cond->Is(ast::NodeKind::BinaryExpr)) return false;
  std::string_view op = cond->Text(ast::Field::BinaryExpr_Op);
  return (op == "==" || op == "!=") && IsIdent(cond->Child(ast::Field::BinaryExpr_X), "err") &&
         IsIdent(cond->Child(ast::Field::BinaryExpr_Y), "nil");
}

bool AssignsErr(const ast::Node& stmt) {
  if (!stmt.Is(ast::NodeKind::AssignStmt)) return false;
  std::string_view tok = stmt.Text(ast::Field::AssignStmt_Tok);
  // Compound operators such as += are left out.
  if (tok != "=" && tok != ":=") return false;
  for (const ast::Node* lhs : stmt.Children(ast::Field::AssignStmt_Lhs)) {
    // The position does not matter, so v, err := f() counts.
    if (IsIdent(lhs, "err")) return true;
  }
  return false;
}

// `var err = …` and the like: a variable declaration with initial values naming err.
bool DeclaresErr(const ast::Node& stmt) {
  if (!stmt.Is(ast::NodeKind::DeclStmt)) return false;
  const ast::Node* decl = stmt.Child(ast::Field::DeclStmt_Decl);
  if (!decl || !decl->Is(ast::NodeKind::GenDecl) || decl->Text(ast::Field::GenDecl_Tok) != "var") return false;
  for (const ast::Node* spec : decl->Children(ast::Field::GenDecl_Specs)) {
    // A plain var err error has no initial value, so a check after it is not tied to it.
    if (!spec || !spec->Is(ast::NodeKind::ValueSpec) || spec->Children(ast::Field::ValueSpec_Values).empty()) continue;
    for (const ast::Node* name : spec->Children(ast::Field::ValueSpec_Names)) {
      if (IsIdent(name, "err")) return true;
    }
  }
  return false;
}

// Checks three gaps: after the opening brace, before the closing one, and between a statement that
// sets err and the error check right after it. Nested blocks are not entered; each is handled when
// its own node is passed in.
void CheckBlock(const Pass& pass, const ast::Node& block) {
  std::int64_t lbrace = block.Number(ast::Field::BlockStmt_Lbrace);
  std::int64_t rbrace = block.Number(ast::Field::BlockStmt_Rbrace);
  if (LineOf(pass.File, lbrace) == LineOf(pass.File, rbrace)) return;
  const auto& list = block.Children(ast::Field::BlockStmt_List);
  // In a block without statements the gap runs to the closing brace instead.
  CheckEmptyLine(pass, lbrace, false, !list.empty() && list.front() ? list.front()->Pos : rbrace);
  if (list.empty()) return;
  if (list.back()) CheckEmptyLine(pass, list.back()->End, true, block.End);
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (!list[i] || !IsErrorCheck(list[i + 1])) continue;
    // A comment on the line after the assignment keeps the gap from being reported, as
    // CheckEmptyLine looks at that line first.
    if (AssignsErr(*list[i]) || DeclaresErr(*list[i])) CheckEmptyLine(pass, list[i]->End, false, list[i + 1]->Pos);
  }
}

// Names the fields that hold the same parts in the two clause kinds, so that one piece of code can
// serve switch and select.
struct ClauseFields {
  ast::Field Case, Colon, Body;
};

// Any node that is not a CommClause is taken for a CaseClause, so callers must have established
// that it is a clause.
ClauseFields FieldsOf(const ast::Node& clause) {
  if (clause.Is(ast::NodeKind::CommClause)) {
    return {ast::Field::CommClause_Case, ast::Field::CommClause_Colon, ast::Field::CommClause_Body};
  }
  return {ast::Field::CaseClause_Case, ast::Field::CaseClause_Colon, ast::Field::CaseClause_Body};
}

bool IsClause(const ast::Node* n) { return n && (n->Is(ast::NodeKind::CaseClause) || n->Is(ast::NodeKind::CommClause)); }

// The clauses of a switch or select body; the statement ends where its body does.
void CheckClauses(const Pass& pass, const ast::Node* body) {
  if (!body || !body->Is(ast::NodeKind::BlockStmt)) return;
  const std::int64_t end = body->End;
  const auto& clauses = body->Children(ast::Field::BlockStmt_List);
  CheckEmptyLine(pass, body->Number(ast::Field::BlockStmt_Lbrace), false,
                 !clauses.empty() && clauses.front() ? clauses.front()->Pos : end);
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (!IsClause(clauses[i])) continue;
    const ast::Node& clause = *clauses[i];
    ClauseFields f = FieldsOf(clause);
    // Null for the last clause; the end of the body then takes its place.
    const ast::Node* next = i + 1 < clauses.size() && IsClause(clauses[i + 1]) ? clauses[i + 1] : nullptr;
    const auto& stmts = clause.Children(f.Body);
    // For a clause without statements the gap after the colon reaches to the next clause, or to
    // the end of the body.
    std::int64_t firstAfterColon = !stmts.empty() && stmts.front() ? stmts.front()->Pos : next ? next->Pos : end;
    CheckEmptyLine(pass, clause.Number(f.Colon), false, firstAfterColon);
    if (!stmts.empty() && stmts.back()) {
      // The gap after the last statement is measured to the next case keyword, or to the closing
      // brace for the last clause.
      std::int64_t closing = next ? next->Number(FieldsOf(*next).Case) : body->Number(ast::Field::BlockStmt_Rbrace);
      CheckEmptyLine(pass, stmts.back()->End, true, closing);
    }
  }
}

// A first element or argument that stands neither on the opening line nor on
// the one after it has empty lines above it.
void CheckOpening(const Pass& pass, std::int64_t opening, const ast::NodeList& items) {
  if (items.empty() || !items.front()) return;
  int open = LineOf(pass.File, opening);
  int first = LineOf(pass.File, items.front()->Pos);
  if (first != open && first != open + 1) CheckEmptyLine(pass, opening, false, items.front()->Pos);
}

// The statement list of a block or clause and the line it opens on; false for other nodes
// and for blocks on one line.
bool StatementList(const Pass& pass, const ast::Node& node, const ast::NodeList*& list, int& opening) {
  switch (node.Kind) {
    case ast::NodeKind::BlockStmt: {
      opening = LineOf(pass.File, node.Number(ast::Field::BlockStmt_Lbrace));
      if (opening == LineOf(pass.File, node.Number(ast::Field::BlockStmt_Rbrace))) return false;
      // The list still belongs to the node and is only pointed to, so the result must not outlive
      // the node.
      list = &node.Children(ast::Field::BlockStmt_List);
      return true;
    }
    case ast::NodeKind::CaseClause:
    case ast::NodeKind::CommClause: {
      ClauseFields f = FieldsOf(node);
      // A clause opens at its case keyword, not at its colon.
      opening = LineOf(pass.File, node.Number(f.Case));
      list = &node.Children(f.Body);
      return true;
    }
    default:
      return false;
  }
}

bool IsReturnOrBranch(const ast::Node* n) {
  return n && (n->Is(ast::NodeKind::ReturnStmt) || n->Is(ast::NodeKind::BranchStmt));
}

}  // namespace

// Picks the checks by node kind. Lists of elements and arguments are checked only at their
// opening, not before the closing bracket.
bool EmptyLines(const Pass& pass, const ast::Node& node) {
  switch (node.Kind) {
    case ast::NodeKind::BlockStmt:
      CheckBlock(pass, node);
      break;
    case ast::NodeKind::SwitchStmt:
      CheckClauses(pass, node.Child(ast::Field::SwitchStmt_Body));
      break;
    case ast::NodeKind::SelectStmt:
      CheckClauses(pass, node.Child(ast::Field::SelectStmt_Body));
      break;
    case ast::NodeKind::CompositeLit:
      CheckOpening(pass, node.Number(ast::Field::CompositeLit_Lbrace), node.Children(ast::Field::CompositeLit_Elts));
      break;
    case ast::NodeKind::CallExpr:
      CheckOpening(pass, node.Number(ast::Field::CallExpr_Lparen), node.Children(ast::Field::CallExpr_Args));
      break;
    default:
      break;
  }
  return true;
}

// Requires a blank line before return and branch statements, except when they come first in their
// list or follow a statement that ends on the opening line.
bool EmptyLineBeforeSomeStatements(const Pass& pass, const ast::Node& node) {
  const ast::NodeList* list = nullptr;
  int opening = 0;
  if (!StatementList(pass, node, list, opening)) return true;
  // Starting at 1 exempts the first statement, which has nothing before it to be separated from.
  for (std::size_t i = 1; i < list->size(); ++i) {
    const ast::Node* stmt = (*list)[i];
    const ast::Node* prev = (*list)[i - 1];
    if (!IsReturnOrBranch(stmt) || !prev) continue;
    // Comment lines directly above belong to the statement.
    int line = LineOf(pass.File, stmt->Pos) - 1;
    while (line > 0 && line != opening && WithinComment(pass.File, line)) --line;
    if (line != opening && LineOf(pass.File, prev->End) == line) {
      ReportAtLine(pass, stmt->Pos, line + 1, "Add empty line before this statement");
    }
  }
  return true;
}

// Compares the line of the operator with the line where the first right-hand value starts, so a
// value that begins beside the operator may run over several lines.
bool NoNewLineAfterAssignOperator(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::AssignStmt)) return true;
  const auto& rhs = node.Children(ast::Field::AssignStmt_Rhs);
  if (rhs.empty() || !rhs.front()) return true;
  if (LineOf(pass.File, rhs.front()->Pos) == LineOf(pass.File, node.Number(ast::Field::AssignStmt_TokPos))) return true;
  pass.Report(rhs.front()->Pos, "There should be no new line after assignment operators.");
  // Unlike the two rules above, this one returns false once it has reported.
  return false;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
