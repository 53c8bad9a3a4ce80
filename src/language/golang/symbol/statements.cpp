// Go statements as model statements: blocks, assignments and short variable
// declarations, returns and if statements. Other kinds are reported, so their
// function is left out.

#include "language/golang/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

using Statements = std::vector<Ref<mast::Statement>>;

/// The model operator of a compound assignment token; "=" has none.
const std::map<std::string, std::string, std::less<>>& compoundOperators() {
  static const auto* table = new std::map<std::string, std::string, std::less<>>{
      {"+=", "+"}, {"-=", "-"}, {"*=", "*"}, {"/=", "/"}, {"%=", "rem"},
      {"&=", "&"}, {"|=", "|"}, {"^=", "^"}, {"&^=", "&"},
  };
  return *table;
}

}  // namespace

Handled<Statements> Transpiler::handleStatement(const goast::Node* stmt) {
  if (stmt == nullptr) return {{}, nullptr};
  Nesting nesting(*this);
  if (Error e = nesting.TooDeep(*stmt)) return {{}, e};
  return dispatchStatement(*stmt);
}

Handled<Statements> Transpiler::dispatchStatement(const goast::Node& node) {
  const goast::Node* stmt = &node;
  auto one = [](Handled<Ref<mast::Statement>> h) -> Handled<Statements> {
    if (h.Err) return {{}, h.Err};
    return {{h.Node}, nullptr};
  };
  switch (stmt->Kind) {
    case NodeKind::AssignStmt: return handleAssignStatement(*stmt);
    case NodeKind::BlockStmt: {
      auto block = handleStatementBlock(*stmt);
      if (block.Err) return {{}, block.Err};
      return {{block.Node}, nullptr};
    }
    case NodeKind::ReturnStmt: return one(handleStatementReturn(*stmt));
    case NodeKind::IfStmt: return one(handleStatementIf(*stmt));
    default: return {{}, nodeError(ErrUnknownNodeType, *stmt)};
  }
}

Handled<Ref<mast::StatementBlock>> Transpiler::handleStatementBlock(const goast::Node& block) {
  LocalBlock names(*this);
  auto b = MakeNode<mast::StatementBlock>();
  b->SetCompactFileRange(location(&block));
  for (const goast::Node* stmt : block.Children(Field::BlockStmt_List)) {
    auto list = handleStatement(stmt);
    if (list.Err) return {nullptr, list.Err};
    if (list.Node.empty()) continue;
    if (!b->List) b->List.emplace();
    b->List->insert(b->List->end(), list.Node.begin(), list.Node.end());
  }
  return {b, nullptr};
}

Handled<Statements> Transpiler::handleAssignStatement(const goast::Node& stmt) {
  const auto& lhs = stmt.Children(Field::AssignStmt_Lhs);
  const auto& rhs = stmt.Children(Field::AssignStmt_Rhs);
  std::string tok(stmt.Text(Field::AssignStmt_Tok));
  auto range = location(&stmt);
  // One value for several targets (a call, a map lookup, a comma-ok form) needs calls
  // or index expressions, which are not translated here.
  if (lhs.size() != rhs.size()) return {{}, nodeError(ErrUnknownNodeType, stmt)};

  if (tok == ":=") {
    auto d = MakeNode<mast::StatementDeclaration>();
    d->SetCompactFileRange(range);
    d->Name.emplace();
    d->Type.emplace();
    d->Value.emplace();
    for (const goast::Node* target : lhs) {
      if (!target->Is(NodeKind::Ident)) return {{}, nodeError(ErrNotAnIdentifier, stmt)};
      d->Name->push_back(std::string(target->Text(Field::Ident_Name)));
      d->Type->push_back(nullptr);
    }
    for (const goast::Node* value : rhs) {
      auto v = handleExpression(value);
      if (v.Err) return {{}, v.Err};
      d->Value->push_back(v.Node);
    }
    // The new names are in scope from the next statement on.
    for (const auto& name : *d->Name) declareLocal(name);
    return {{d}, nullptr};
  }

  const auto& compound = compoundOperators();
  auto op = compound.find(tok);
  if (tok != "=" && op == compound.end()) return {{}, nodeError(ErrUnknownOperator, stmt)};
  std::vector<Ref<mast::Expression>> targets, values;
  for (const goast::Node* target : lhs) {
    auto t = handleExpression(target);
    if (t.Err) return {{}, t.Err};
    targets.push_back(t.Node);
  }
  for (std::size_t i = 0; i < rhs.size(); ++i) {
    auto v = handleExpression(rhs[i]);
    if (v.Err) return {{}, v.Err};
    Ref<mast::Expression> value = v.Node;
    if (op != compound.end()) {
      if (tok == "&^=") {
        auto complement = MakeNode<mast::ExpressionUnary>();
        complement->Operator = "~";
        complement->X = value;
        complement->SetCompactFileRange(range);
        value = complement;
      }
      auto b = MakeNode<mast::ExpressionBinary>();
      b->Operator = op->second;
      b->X = targets[i];
      b->Y = value;
      b->SetCompactFileRange(range);
      value = b;
    }
    values.push_back(value);
  }
  if (targets.size() < 2) {
    auto a = MakeNode<mast::ExpressionBinary>();
    a->Operator = "=";
    a->X = targets.empty() ? nullptr : targets[0];
    a->Y = values.empty() ? nullptr : values[0];
    a->SetCompactFileRange(range);
    return {{a}, nullptr};
  }
  auto m = MakeNode<mast::StatementAssignmentMultiple>();
  m->X = std::move(targets);
  m->Y = std::move(values);
  m->SetCompactFileRange(range);
  return {{m}, nullptr};
}

Handled<Ref<mast::Statement>> Transpiler::handleStatementReturn(const goast::Node& stmt) {
  auto r = MakeNode<mast::StatementReturn>();
  r->SetCompactFileRange(location(&stmt));
  for (const goast::Node* result : stmt.Children(Field::ReturnStmt_Results)) {
    auto v = handleExpression(result);
    if (v.Err) return {nullptr, v.Err};
    if (!r->Returns) r->Returns.emplace();
    r->Returns->push_back(v.Node);
  }
  return {r, nullptr};
}

Handled<Ref<mast::Statement>> Transpiler::handleStatementIf(const goast::Node& stmt) {
  // The init statement's names reach the condition and both branches.
  LocalBlock names(*this);
  auto init = handleStatement(stmt.Child(Field::IfStmt_Init));
  if (init.Err) return {nullptr, init.Err};
  auto condition = handleExpression(stmt.Child(Field::IfStmt_Cond));
  if (condition.Err) return {nullptr, condition.Err};
  const goast::Node* bodyNode = stmt.Child(Field::IfStmt_Body);
  if (bodyNode == nullptr) return {nullptr, nodeError(ErrUnknownNodeType, stmt)};
  auto body = handleStatementBlock(*bodyNode);
  if (body.Err) return {nullptr, body.Err};
  auto s = MakeNode<mast::StatementIf>();
  s->SetCompactFileRange(location(&stmt));
  s->Condition = condition.Node;
  s->Body = body.Node;
  if (const goast::Node* elseNode = stmt.Child(Field::IfStmt_Else)) {
    auto branch = handleStatement(elseNode);
    if (branch.Err) return {nullptr, branch.Err};
    if (!branch.Node.empty() && mast::IsA<mast::StatementBlock>(*branch.Node.front())) {
      s->Else = branch.Node.front();
    } else {
      auto block = MakeNode<mast::StatementBlock>();
      block->SetCompactFileRange(location(elseNode));
      block->List = std::move(branch.Node);
      s->Else = block;
    }
  }
  if (init.Node.empty()) return {s, nullptr};
  // The init statements go in front, in a block of their own without range.
  auto wrapper = MakeNode<mast::StatementBlock>();
  wrapper->List = std::move(init.Node);
  wrapper->List->push_back(s);
  return {wrapper, nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
