/*
 * Builds syntax trees in one expression, so that a test body reads much like the code it stands
 * for. The builders nest: expressions go into statements, statements into blocks, and a block into
 * a function. Empty argument lists leave the node's list unset instead of setting an empty one,
 * which matters where an unset list has its own meaning.
 */
#pragma once
// Test support: short builders of statement trees for control-flow tests.

#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/predefined.h"

namespace kelvatrix::model::ast::flow::testing {

inline Ref<Identifier> Id(const std::string& name) { return MakeNode<Identifier>(name); }
// The literal is typed as an integer whatever the text says.
inline Ref<Literal> Lit(const std::string& value) { return MakeNode<Literal>(TypeInteger, value); }
inline Ref<ExpressionBinary> Bin(const std::string& op, const Ref<Expression>& x, const Ref<Expression>& y) {
  return MakeNode<ExpressionBinary>(op, x, y);
}
inline Ref<ExpressionUnary> Un(const std::string& op, const Ref<Expression>& x) {
  return MakeNode<ExpressionUnary>(op, x);
}
inline Ref<StatementBlock> Blk(std::vector<Ref<Statement>> list = {}) {
  auto b = MakeNode<StatementBlock>();
  if (!list.empty()) b->List = std::move(list);
  return b;
}
// A null `other` means that the if statement has no else.
inline Ref<StatementIf> If(const Ref<Expression>& c, const Ref<Statement>& body, const Ref<Statement>& other = nullptr) {
  return MakeNode<StatementIf>(c, body, other);
}
inline Ref<StatementReturn> Ret(std::vector<Ref<Expression>> values = {}) {
  auto r = MakeNode<StatementReturn>();
  if (!values.empty()) r->Returns = std::move(values);
  return r;
}
// Without values the clause's List stays unset, which is how the tests write a default clause.
inline Ref<ClauseCase> Case(std::vector<Ref<Expression>> values, const Ref<StatementBlock>& body) {
  auto c = MakeNode<ClauseCase>();
  if (!values.empty()) c->List = std::move(values);
  c->Body = body;
  return c;
}
inline Ref<StatementSwitch> Switch(const Ref<Expression>& x, std::vector<Ref<ClauseCase>> cases) {
  auto s = MakeNode<StatementSwitch>();
  s->X = x;
  if (!cases.empty()) s->Cases = std::move(cases);
  return s;
}
inline Ref<Call> CallOf(const Ref<Expression>& fn, std::vector<Ref<Expression>> args = {}) {
  auto c = MakeNode<Call>();
  c->Function = fn;
  if (!args.empty()) c->Arguments = std::move(args);
  return c;
}
// The function is not added to a scope; a test that wants it found by name does that itself.
inline Ref<Function> Fn(const std::string& name, const Ref<StatementBlock>& body) {
  auto f = MakeNode<Function>();
  f->Name = name;
  f->Body = body;
  return f;
}

}  // namespace kelvatrix::model::ast::flow::testing
