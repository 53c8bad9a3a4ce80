/*
 * Walks a Go statement tree and builds a matching tree of mast statements that hold source ranges
 * and child statements. Two functions recurse through each other: coverageStructureOfNode picks
 * the children that count for a node's kind, and addCoverageStructureOfNodeToStatements builds one
 * child and hangs it on its parent. The first error ends the walk and passes up through every
 * level, so the caller gets a whole tree or none.
 */
#include "language/golang/symbol/coverage_structure.h"


namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;

namespace {

Error addAll(const goast::File& file, mast::location::Statement& parent, const goast::NodeList& nodes) {
  for (const goast::Node* n : nodes) {
    if (Error e = addCoverageStructureOfNodeToStatements(file, parent, n)) return e;
  }
  return nullptr;
}

// For children that Go lets a statement leave out, such as the init and post of `for ok {`. A null
// must be dropped here, because passing it on would end in the "<nil>" error.
Error addPresent(const goast::File& file, mast::location::Statement& parent,
                 std::initializer_list<const goast::Node*> nodes) {
  for (const goast::Node* n : nodes) {
    if (n == nullptr) continue;
    if (Error e = addCoverageStructureOfNodeToStatements(file, parent, n)) return e;
  }
  return nullptr;
}

}  // namespace

CoverageResult coverageStructureOfNode(const goast::File& file, const goast::Node* node) {
  auto s = std::make_shared<mast::location::Statement>();
  if (node != nullptr) {
    if (auto r = convertGoASTRange(file, node)) s->Location = {{r->Start.Line, r->Start.Column}, {r->End.Line, r->End.Column}};
  }
  Error err;
  // A null node borrows BadStmt, which has no case of its own, so it reaches default and is
  // reported there as <nil>.
  switch (node ? node->Kind : NodeKind::BadStmt) {
    case NodeKind::BlockStmt: err = addAll(file, *s, node->Children(Field::BlockStmt_List)); break;
    case NodeKind::CaseClause: err = addAll(file, *s, node->Children(Field::CaseClause_Body)); break;
    case NodeKind::ForStmt:
      err = addPresent(file, *s, {node->Child(Field::ForStmt_Init), node->Child(Field::ForStmt_Cond),
                                  node->Child(Field::ForStmt_Post), node->Child(Field::ForStmt_Body)});
      break;
    case NodeKind::RangeStmt:
      err = addPresent(file, *s, {node->Child(Field::RangeStmt_Key), node->Child(Field::RangeStmt_Value),
                                  node->Child(Field::RangeStmt_X), node->Child(Field::RangeStmt_Body)});
      break;
    // The init and condition of an if get no statements of their own. An `else if` arrives as the
    // Else child and nests as another IfStmt.
    case NodeKind::IfStmt:
      err = addPresent(file, *s, {node->Child(Field::IfStmt_Body), node->Child(Field::IfStmt_Else)});
      break;
    case NodeKind::SwitchStmt: err = addPresent(file, *s, {node->Child(Field::SwitchStmt_Body)}); break;
    case NodeKind::AssignStmt:
    case NodeKind::BranchStmt:
    case NodeKind::DeclStmt:
    case NodeKind::ExprStmt:
    case NodeKind::GoStmt:
    case NodeKind::IncDecStmt:
    case NodeKind::ReturnStmt:
    case NodeKind::Ident: break;
    case NodeKind::File:
    case NodeKind::ImportSpec:
    case NodeKind::BinaryExpr:
    case NodeKind::CallExpr:
    case NodeKind::CompositeLit:
    case NodeKind::Comment:
    case NodeKind::CommentGroup: return {};
    default: {
      // Go's %T of the node: the pointer to its go/ast type, or <nil> for none.
      std::string type = node ? "*ast." + std::string(node->TypeName()) : std::string("<nil>");
      return {nullptr, NewError("coverageStructureOfNode: unknown Go AST node " + type)};
    }
  }
  if (err) return {nullptr, err};
  return {s, nullptr};
}

Error addCoverageStructureOfNodeToStatements(const goast::File& file, mast::location::Statement& parent,
                                             const goast::Node* node) {
  auto child = coverageStructureOfNode(file, node);
  if (child.Err) return child.Err;
  // A node without a statement counts as success and adds nothing. The list is created with the
  // first child, so a leaf keeps an absent list, not an empty one.
  if (child.Statement) {
    if (!parent.Statements) parent.Statements.emplace();
    parent.Statements->push_back(child.Statement);
  }
  return nullptr;
}

}  // namespace kelvatrix::language::golang::symbol
