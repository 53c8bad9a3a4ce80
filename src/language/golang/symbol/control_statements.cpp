// Go if, for and expression switch statements. Their init statements (and a switch
// tag's temporary) go in front of the statement, in one block without range.

#include "language/golang/symbol/transpiler.h"
#include "model/ast/temporary.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

using Statements = std::vector<Ref<mast::Statement>>;

/// The front statements, then the statement, in one block; the statement alone when
/// nothing goes in front.
Ref<mast::Statement> withFront(Statements front, const Ref<mast::Statement>& statement,
                               const mast::location::CompactFileRange& range = {}) {
  if (front.empty()) return statement;
  auto wrapper = MakeNode<mast::StatementBlock>();
  wrapper->SetCompactFileRange(range);
  // The statement goes last, so declarations in front of it run first and their names are in
  // reach.
  front.push_back(statement);
  wrapper->List = std::move(front);
  return wrapper;
}

}  // namespace

// Translates in the order init, condition, body, else, and stops at the first error. For if x :=
// f(); x > 0 {} the result is a block holding the declaration of x and then the if; without an
// init it is the if alone.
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
    // Else must hold a block. A plain else already gives one, and so does an else if with an init,
    // through withFront. A bare else if gives a single if statement, which is wrapped in a new
    // block with the range of the else node.
    if (!branch.Node.empty() && mast::IsA<mast::StatementBlock>(*branch.Node.front())) {
      s->Else = branch.Node.front();
    } else {
      auto block = MakeNode<mast::StatementBlock>();
      block->SetCompactFileRange(location(elseNode));
      block->List = std::move(branch.Node);
      s->Else = block;
    }
  }
  return {withFront(std::move(init.Node), s), nullptr};
}

// Builds a loop whose condition is tested before each pass. For for i := 0; i < 3; i++ {} the
// declaration of i moves in front of the loop, so it runs once, and i++ becomes Post.
Handled<Ref<mast::Statement>> Transpiler::handleStatementFor(const goast::Node& stmt) {
  LocalBlock names(*this);
  const goast::Node* initNode = stmt.Child(Field::ForStmt_Init);
  auto init = handleStatement(initNode);
  if (init.Err) return {nullptr, init.Err};
  // Stays null for a loop without a condition, such as for {}, and is stored in PreCondition that
  // way.
  Ref<mast::Expression> condition;
  if (const goast::Node* cond = stmt.Child(Field::ForStmt_Cond)) {
    auto c = handleExpression(cond);
    if (c.Err) return {nullptr, c.Err};
    condition = c.Node;
  }
  auto post = handleStatement(stmt.Child(Field::ForStmt_Post));
  if (post.Err) return {nullptr, post.Err};
  const goast::Node* bodyNode = stmt.Child(Field::ForStmt_Body);
  if (bodyNode == nullptr) return {nullptr, nodeError(ErrUnknownNodeType, stmt)};
  auto body = handleStatementBlock(*bodyNode);
  if (body.Err) return {nullptr, body.Err};

  auto range = location(&stmt);
  auto loop = MakeNode<mast::StatementLoop>();
  loop->SetCompactFileRange(range);
  loop->PreCondition = condition;
  loop->Body = body.Node;
  // Post holds one statement. A post statement that translates to several nodes is packed into a
  // block with the loop's range, and one that gives none leaves Post unset.
  if (post.Node.size() == 1) {
    loop->Post = post.Node.front();
  } else if (!post.Node.empty()) {
    auto block = MakeNode<mast::StatementBlock>();
    block->SetCompactFileRange(range);
    block->List = std::move(post.Node);
    loop->Post = block;
  }
  // Unlike in if and switch, the wrapping block gets a range here, that of the init statement.
  return {withFront(std::move(init.Node), loop, location(initNode)), nullptr};
}

// Works in two passes: the clauses are translated with their expressions as written, then, if
// there is a tag, each expression is rewritten as a comparison with it. Without a tag the case
// expressions are conditions already and stay unchanged.
Handled<Ref<mast::Statement>> Transpiler::handleStatementSwitch(const goast::Node& stmt) {
  LocalBlock names(*this);
  auto init = handleStatement(stmt.Child(Field::SwitchStmt_Init));
  if (init.Err) return {nullptr, init.Err};
  Ref<mast::Expression> tag;
  if (const goast::Node* tagNode = stmt.Child(Field::SwitchStmt_Tag)) {
    auto t = handleExpression(tagNode);
    if (t.Err) return {nullptr, t.Err};
    tag = t.Node;
  }
  const goast::Node* body = stmt.Child(Field::SwitchStmt_Body);
  std::vector<Ref<mast::ClauseCase>> cases;
  for (const goast::Node* clause : body ? body->Children(Field::BlockStmt_List) : goast::NodeList{}) {
    if (!clause->Is(NodeKind::CaseClause)) return {nullptr, nodeError(ErrNotAClauseCase, stmt)};
    // Each clause is a scope of its own in Go, so two cases may declare the same name.
    LocalBlock clauseNames(*this);
    auto c = MakeNode<mast::ClauseCase>();
    c->SetCompactFileRange(location(clause));
    for (const goast::Node* e : clause->Children(Field::CaseClause_List)) {
      auto v = handleExpression(e);
      if (v.Err) return {nullptr, v.Err};
      // List is created with the first expression, so a default clause keeps it unset. The
      // rewriting below relies on this to skip it.
      if (!c->List) c->List.emplace();
      c->List->push_back(v.Node);
    }
    for (const goast::Node* s : clause->Children(Field::CaseClause_Body)) {
      auto list = handleStatement(s);
      if (list.Err) return {nullptr, list.Err};
      // The block is made for the first Go statement, even if that translates to nothing; its List
      // then stays unset. A clause without statements gets no Body at all.
      if (!c->Body) c->Body = MakeNode<mast::StatementBlock>();
      if (list.Node.empty()) continue;
      if (!c->Body->List) c->Body->List.emplace();
      c->Body->List->insert(c->Body->List->end(), list.Node.begin(), list.Node.end());
    }
    cases.push_back(c);
  }

  Statements front = std::move(init.Node);
  if (tag) {
    // The tag is evaluated once: anything but a name or a constant goes into a
    // temporary that every case compares with.
    Ref<mast::Expression> reference = tag;
    if (!mast::IsA<mast::Identifier>(*tag) && !mast::IsA<mast::Literal>(*tag)) {
      auto temporary = mast::TemporaryVariableWithoutType(Scope(), tag);
      if (temporary.err) return {nullptr, temporary.err};
      // The temporary follows the init statements, because the tag may use names they declare, as
      // in switch x := f(); x + 1 {}.
      front.push_back(temporary.declaration);
      reference = temporary.identifier;
    }
    for (auto& c : cases) {
      if (!c->List) continue;
      for (auto& e : *c->List) {
        auto equal = MakeNode<mast::ExpressionBinary>();
        equal->Operator = "==";
        // All comparisons share this one node, so changing it in place for one case would change
        // it for the others.
        equal->X = reference;
        equal->Y = e;
        // Replaces the list entry itself: with tag x, case 1, 2 becomes [x == 1, x == 2].
        e = equal;
      }
    }
  }
  auto s = MakeNode<mast::StatementSwitch>();
  s->SetCompactFileRange(location(&stmt));
  s->X = tag;
  if (!cases.empty()) s->Cases = std::move(cases);
  return {withFront(std::move(front), s), nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
