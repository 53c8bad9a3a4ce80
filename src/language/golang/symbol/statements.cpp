// Go statements as model statements: the dispatch, blocks, assignments and short
// variable declarations, var declarations, increments, calls as statements, branches
// and returns. Compound statements (if, for, switch) are in control_statements.cpp,
// range loops in range.cpp.

#include <algorithm>

#include "language/golang/symbol/transpiler.h"
#include "model/ast/temporary.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

using Statements = std::vector<Ref<mast::Statement>>;
using Expressions = std::vector<Ref<mast::Expression>>;

/// The model operator of a compound assignment token; "=" has none.
const std::map<std::string, std::string, std::less<>>& compoundOperators() {
  // The table is allocated once and never freed, so it stays valid during program exit. "&^=" maps
  // to plain "&" because handleAssignStatement complements the right side first: x &^= 6 becomes x
  // = x & ~6. A token missing here, such as "<<=", is reported as an unknown operator.
  static const auto* table = new std::map<std::string, std::string, std::less<>>{
      {"+=", "+"}, {"-=", "-"}, {"*=", "*"}, {"/=", "/"}, {"%=", "rem"},
      {"&=", "&"}, {"|=", "|"}, {"^=", "^"}, {"&^=", "&"},
  };
  return *table;
}

// Wraps a handler that yields exactly one statement into the list form the dispatch returns. On an
// error the list stays empty, so no null statement gets into a block.
Handled<Statements> one(Handled<Ref<mast::Statement>> h) {
  if (h.Err) return {{}, h.Err};
  return {{h.Node}, nullptr};
}

}  // namespace

// An absent statement gives an empty list and no error, which lets callers pass optional children.
// The nesting guard lives until the dispatch returns, so statements inside statements add to the
// depth, and too deep a tree ends in an error before it is descended into.
Handled<Statements> Transpiler::handleStatement(const goast::Node* stmt) {
  if (stmt == nullptr) return {{}, nullptr};
  Nesting nesting(*this);
  if (Error e = nesting.TooDeep(*stmt)) return {{}, e};
  return dispatchStatement(*stmt);
}

// The result is a list because one Go statement can become several: an assignment or var
// declaration may be followed by assignments from temporaries. Kinds without a case are errors,
// not placeholders.
Handled<Statements> Transpiler::dispatchStatement(const goast::Node& stmt) {
  switch (stmt.Kind) {
    case NodeKind::AssignStmt: return handleAssignStatement(stmt);
    case NodeKind::DeclStmt: return handleDeclStatement(stmt);
    case NodeKind::BlockStmt: {
      auto block = handleStatementBlock(stmt);
      if (block.Err) return {{}, block.Err};
      return {{block.Node}, nullptr};
    }
    case NodeKind::BranchStmt: return one(handleStatementBranch(stmt));
    case NodeKind::ExprStmt: return one(handleExpressionStatement(stmt));
    case NodeKind::ForStmt: return one(handleStatementFor(stmt));
    case NodeKind::IfStmt: return one(handleStatementIf(stmt));
    case NodeKind::IncDecStmt: return one(handleIncDecStatement(stmt));
    case NodeKind::RangeStmt: return one(handleStatementRange(stmt));
    case NodeKind::ReturnStmt: return one(handleStatementReturn(stmt));
    case NodeKind::SwitchStmt: return one(handleStatementSwitch(stmt));
    // Goroutines are not followed: the statement stays as a placeholder.
    case NodeKind::GoStmt: return {{MakeNode<mast::Unsupported>()}, nullptr};
    default: return {{}, nodeError(ErrUnknownNodeType, stmt)};
  }
}

// The names declared by the statements belong to the LocalBlock opened here and end with it. The
// first statement that fails makes the whole block fail.
Handled<Ref<mast::StatementBlock>> Transpiler::handleStatementBlock(const goast::Node& block) {
  LocalBlock names(*this);
  auto b = MakeNode<mast::StatementBlock>();
  b->SetCompactFileRange(location(&block));
  for (const goast::Node* stmt : block.Children(Field::BlockStmt_List)) {
    auto list = handleStatement(stmt);
    if (list.Err) return {nullptr, list.Err};
    if (list.Node.empty()) continue;
    // The list is created with the first translated statement, so an empty block leaves it unset
    // rather than set and empty.
    if (!b->List) b->List.emplace();
    // Lists are spliced in flat, which puts the extra assignments of a statement directly behind
    // its declaration and in the same scope.
    b->List->insert(b->List->end(), list.Node.begin(), list.Node.end());
  }
  return {b, nullptr};
}

// Serves assignments where one value on the right faces a different number of targets on the left.
// An empty result without an error means the value has no known way to fill them, and the caller
// reports that.
Handled<Expressions> Transpiler::preparedValues(const goast::Node& value, std::size_t targets) {
  if (value.Is(NodeKind::CallExpr)) {
    auto call = handleCallExpression(value);
    if (call.Err) return {{}, call.Err};
    // A call that cannot be modelled is repeated for each target: a, b := f() gets two
    // placeholders. A translated call stays a single value that stands for all its results.
    if (mast::IsA<mast::Unsupported>(*call.Node)) return {Expressions(targets, call.Node), nullptr};
    return {{call.Node}, nullptr};
  }
  // In v, ok := m[k] the second value is a separate expression that tells whether the key exists.
  if (value.Is(NodeKind::IndexExpr) && targets == 2) {
    auto lookup = handleExpression(&value);
    if (lookup.Err) return {{}, lookup.Err};
    auto exists = handleExistsIndexExpression(value);
    if (exists.Err) return {{}, exists.Err};
    return {{lookup.Node, exists.Node}, nullptr};
  }
  return {{}, nullptr};
}

// Takes one of two ways: ":=" and assignments with a blank target become a declaration plus
// follow-up assignments, and the others become a single assignment node. A count mismatch is
// settled first through preparedValues, and both ways use its result in place of the right side.
Handled<Statements> Transpiler::handleAssignStatement(const goast::Node& stmt) {
  const auto& lhs = stmt.Children(Field::AssignStmt_Lhs);
  const auto& rhs = stmt.Children(Field::AssignStmt_Rhs);
  std::string tok(stmt.Text(Field::AssignStmt_Tok));
  auto range = location(&stmt);

  Expressions prepared;
  if (lhs.size() != rhs.size()) {
    if (rhs.size() == 1) {
      auto p = preparedValues(*rhs[0], lhs.size());
      if (p.Err) return {{}, p.Err};
      prepared = std::move(p.Node);
    }
    // The comma-ok forms of type assertions and channel receives have no second
    // value to pair with the second target.
    if (prepared.empty()) return {{}, nodeError(ErrUnsupportedNode, stmt)};
  }

  auto isBlank = [](const goast::Node* n) { return n->Is(NodeKind::Ident) && n->Text(Field::Ident_Name) == "_"; };
  // `_ = f()` and `_, err = f()` still evaluate their values: they become a
  // declaration of the values, "_" among its names, and assignments of the others.
  const bool blank = tok == "=" && std::any_of(lhs.begin(), lhs.end(), isBlank);
  if (tok == ":=" || blank) {
    auto d = MakeNode<mast::StatementDeclaration>();
    d->SetCompactFileRange(range);
    d->Name.emplace();
    d->Type.emplace();
    std::vector<std::pair<const goast::Node*, std::string>> assignedLater;
    for (const goast::Node* target : lhs) {
      if (blank && !isBlank(target)) {
        // A real target beside a blank one cannot be declared again, so a temporary takes its
        // place. For _, err = f() the declaration holds "_" and the temporary, and err is assigned
        // from the temporary afterwards.
        auto fresh = mast::TemporaryVariableWithoutType(Scope(), MakeNode<mast::Nil>());
        if (fresh.err) return {{}, fresh.err};
        assignedLater.emplace_back(target, fresh.identifier->Name);
        d->Name->push_back(fresh.identifier->Name);
      } else {
        if (!target->Is(NodeKind::Ident)) return {{}, nodeError(ErrNotAnIdentifier, stmt)};
        d->Name->push_back(std::string(target->Text(Field::Ident_Name)));
      }
      // Types are left null, one per name, which keeps the two lists equally long.
      d->Type->push_back(nullptr);
    }
    if (prepared.empty()) {
      for (const goast::Node* value : rhs) {
        auto v = handleExpression(value);
        if (v.Err) return {{}, v.Err};
        prepared.push_back(v.Node);
      }
    }
    d->Value = std::move(prepared);
    // This must follow the handling of the values, because it brings the new names into scope. In
    // x := x + 1 the right side still means the outer x. Names may be replaced in place, so the
    // declaration is changed even though it is already built.
    auto reassigned = renameRedeclared(*d->Name);
    if (reassigned.Err) return {{}, reassigned.Err};
    Statements out{d};
    out.insert(out.end(), reassigned.Node.begin(), reassigned.Node.end());
    // The real targets are translated only now and assigned from left to right, after all values
    // have been stored in the declaration.
    for (const auto& [target, temporary] : assignedLater) {
      auto t = handleExpression(target);
      if (t.Err) return {{}, t.Err};
      auto value = MakeNode<mast::Identifier>();
      value->Name = temporary;
      auto a = assignment(t.Node, value);
      a->SetCompactFileRange(range);
      out.push_back(a);
    }
    return {std::move(out), nullptr};
  }

  const auto& compound = compoundOperators();
  auto op = compound.find(tok);
  if (tok != "=" && op == compound.end()) return {{}, nodeError(ErrUnknownOperator, stmt)};
  // Targets come before values because a compound assignment reuses its target as the left
  // operand.
  Expressions targets;
  for (const goast::Node* target : lhs) {
    auto t = handleExpression(target);
    if (t.Err) return {{}, t.Err};
    targets.push_back(t.Node);
  }
  Expressions values = std::move(prepared);
  if (values.empty()) {
    for (std::size_t i = 0; i < rhs.size(); ++i) {
      auto v = handleExpression(rhs[i]);
      if (v.Err) return {{}, v.Err};
      Ref<mast::Expression> value = v.Node;
      // A compound assignment is spelled out: x += 2 becomes x = x + 2, with the same target node
      // on both sides.
      if (op != compound.end()) {
        // The model has no and-not operator in the table, so the complement is made here and "&"
        // joins it to the target.
        if (tok == "&^=") value = unary("~", value, range);
        auto b = MakeNode<mast::ExpressionBinary>();
        b->Operator = op->second;
        b->X = targets[i];
        b->Y = value;
        b->SetCompactFileRange(range);
        value = b;
      }
      values.push_back(value);
    }
  }
  // A single target gives an ordinary "=" expression.
  if (targets.size() < 2) {
    auto a = assignment(targets.empty() ? nullptr : targets[0], values.empty() ? nullptr : values[0]);
    a->SetCompactFileRange(range);
    return {{a}, nullptr};
  }
  // Several targets stay in one node. Split into single assignments, a, b = b, a would overwrite a
  // before it is read. For a, b = f() the node has two targets but one value, so the lists need
  // not be equally long.
  auto m = MakeNode<mast::StatementAssignmentMultiple>();
  m->X = std::move(targets);
  m->Y = std::move(values);
  m->SetCompactFileRange(range);
  return {{m}, nullptr};
}

// The caller must place the returned assignments right after the declaration, since they read its
// temporaries. With err already in the block, y, err := g() declares y and a temporary, and the
// result is err = temporary.
Handled<Statements> Transpiler::renameRedeclared(std::vector<std::string>& names) {
  // Go reuses a name that `:=` declares again in its block, and "_" may stand any
  // number of times; a scope level holds a name once. Such a name is declared as a
  // fresh temporary, and a reused variable is assigned from it.
  Statements assignments;
  std::set<std::string> seen;
  for (auto& name : names) {
    // A name counts as repeated if the innermost block already has it or if it stands earlier in
    // this list. Names of outer blocks do not count, because ":=" shadows them.
    bool again = (!locals_.empty() && locals_.back().count(name)) || !seen.insert(name).second;
    if (again) {
      auto fresh = mast::TemporaryVariableWithoutType(Scope(), MakeNode<mast::Nil>());
      if (fresh.err) return {{}, fresh.err};
      // A repeated "_" gets a temporary name but no assignment, since nothing can read it.
      if (name != "_") {
        auto target = MakeNode<mast::Identifier>();
        target->Name = name;
        assignments.push_back(assignment(target, fresh.identifier));
      }
      name = fresh.identifier->Name;
    }
  }
  // The new names are in scope from the next statement on.
  for (const auto& name : names) declareLocal(name);
  for (const auto& name : seen) declareLocal(name);
  return {std::move(assignments), nullptr};
}

// The result is a unary expression, whose operator is spelled "x++" or "x--" in the model, and not
// an assignment.
Handled<Ref<mast::Statement>> Transpiler::handleIncDecStatement(const goast::Node& stmt) {
  auto x = handleExpression(stmt.Child(Field::IncDecStmt_X));
  if (x.Err) return {nullptr, x.Err};
  std::string_view tok = stmt.Text(Field::IncDecStmt_Tok);
  if (tok != "++" && tok != "--") return {nullptr, nodeError(ErrUnknownNode, stmt)};
  return {unary(tok == "++" ? "x++" : "x--", x.Node, location(&stmt)), nullptr};
}

// Only var is accepted; const and type declarations inside a function are errors. Each spec
// becomes a declaration of its own, in source order, so a later spec can use the names of an
// earlier one.
Handled<Statements> Transpiler::handleDeclStatement(const goast::Node& stmt) {
  const goast::Node* decl = stmt.Child(Field::DeclStmt_Decl);
  if (decl == nullptr || !decl->Is(NodeKind::GenDecl) || decl->Text(Field::GenDecl_Tok) != "var") {
    return {{}, nodeError(ErrUnknownNode, stmt)};
  }
  Statements out;
  for (const goast::Node* spec : decl->Children(Field::GenDecl_Specs)) {
    const auto& names = spec->Children(Field::ValueSpec_Names);
    const auto& values = spec->Children(Field::ValueSpec_Values);
    // Set when the only value is a call, which may fill one name or several: var a, b = f() keeps
    // a single value for two names. It stays null otherwise, and the counts must then match.
    Ref<mast::Expression> call;
    if (values.size() == 1 && values[0]->Is(NodeKind::CallExpr)) {
      auto c = handleCallExpression(*values[0]);
      if (c.Err) return {{}, c.Err};
      call = c.Node;
    } else if (!values.empty() && values.size() != names.size()) {
      // `var v, ok = m[k]` and the other comma-ok forms pair no second value.
      return {{}, nodeError(ErrUnsupportedNode, stmt)};
    }
    auto type = handleType(spec->Child(Field::ValueSpec_Type));
    if (type.Err) return {{}, type.Err};
    auto d = MakeNode<mast::StatementDeclaration>();
    d->SetCompactFileRange(location(spec));
    d->Name.emplace();
    d->Type.emplace();
    d->Value.emplace();
    for (const goast::Node* name : names) d->Name->push_back(std::string(name->Text(Field::Ident_Name)));
    Ref<mast::Type> declared = type.Node;
    // The declared type is dropped along with the call, and each name gets the placeholder as its
    // value.
    if (call && mast::IsA<mast::Unsupported>(*call)) {
      declared = nullptr;
      d->Value->assign(names.size(), call);
    } else if (call) {
      d->Value->push_back(call);
    } else if (!values.empty()) {
      for (const goast::Node* value : values) {
        auto v = handleExpression(value);
        if (v.Err) return {{}, v.Err};
        d->Value->push_back(v.Node);
      }
    } else {
      // Without values the zero value has to come from the type, so a spec that has neither is
      // refused. For var a, b int both names get the same zero node.
      if (!declared) return {{}, nodeError(ErrUnsupportedNode, stmt)};
      auto [zero, err] = mast::ZeroValue(Scope(), declared);
      if (err) return {{}, err};
      d->Value->assign(names.size(), zero);
    }
    d->Type->assign(names.size(), declared);
    // As with ":=", the names enter the scope after the values are translated, so var x = x reads
    // the outer x.
    auto reassigned = renameRedeclared(*d->Name);
    if (reassigned.Err) return {{}, reassigned.Err};
    out.push_back(d);
    out.insert(out.end(), reassigned.Node.begin(), reassigned.Node.end());
  }
  return {std::move(out), nullptr};
}

// Go also allows a channel receive as a statement, but only calls pass here.
Handled<Ref<mast::Statement>> Transpiler::handleExpressionStatement(const goast::Node& stmt) {
  const goast::Node* x = stmt.Child(Field::ExprStmt_X);
  if (x == nullptr || !x->Is(NodeKind::CallExpr)) return {nullptr, nodeError(ErrUnknownNode, stmt)};
  auto call = handleCallExpression(*x);
  if (call.Err) return {nullptr, call.Err};
  // Translating a call expression can yield a node that is not a call, and such a node must not
  // stand as a statement.
  if (!mast::IsA<mast::Call>(*call.Node) && !mast::IsA<mast::Unsupported>(*call.Node)) {
    return {nullptr, nodeError(ErrNotACall, stmt)};
  }
  return {call.Node, nullptr};
}

// Any label makes the branch an error, even on break or continue, and goto is refused as well.
// Dropping the label instead would send the jump to the wrong loop.
Handled<Ref<mast::Statement>> Transpiler::handleStatementBranch(const goast::Node& stmt) {
  std::string_view tok = stmt.Text(Field::BranchStmt_Tok);
  if (stmt.Child(Field::BranchStmt_Label) != nullptr ||
      (tok != "break" && tok != "continue" && tok != "fallthrough")) {
    return {nullptr, nodeError(ErrUnsupportedNode, stmt)};
  }
  auto b = MakeNode<mast::StatementBranch>();
  b->Kind = std::string(tok);
  b->SetCompactFileRange(location(&stmt));
  return {b, nullptr};
}

Handled<Ref<mast::Statement>> Transpiler::handleStatementReturn(const goast::Node& stmt) {
  auto r = MakeNode<mast::StatementReturn>();
  r->SetCompactFileRange(location(&stmt));
  for (const goast::Node* result : stmt.Children(Field::ReturnStmt_Results)) {
    auto v = handleExpression(result);
    if (v.Err) return {nullptr, v.Err};
    // A bare return leaves Returns unset, so it can be told from a return with values.
    if (!r->Returns) r->Returns.emplace();
    r->Returns->push_back(v.Node);
  }
  return {r, nullptr};
}

// Used for the complement in "&^=" as well as for increments, so the operator is passed in the
// model's spelling.
Ref<mast::ExpressionUnary> Transpiler::unary(std::string op, const Ref<mast::Expression>& x,
                                             const mast::location::CompactFileRange& range) {
  auto u = MakeNode<mast::ExpressionUnary>();
  u->Operator = std::move(op);
  u->X = x;
  u->SetCompactFileRange(range);
  return u;
}

// Sets no source range. handleAssignStatement adds the range of its statement, while the
// assignments built in renameRedeclared stay without one.
Ref<mast::ExpressionBinary> Transpiler::assignment(const Ref<mast::Expression>& target,
                                                   const Ref<mast::Expression>& value) {
  auto a = MakeNode<mast::ExpressionBinary>();
  a->Operator = "=";
  a->X = target;
  a->Y = value;
  return a;
}

}  // namespace kelvatrix::language::golang::symbol
