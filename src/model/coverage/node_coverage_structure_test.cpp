/*
 * Checks the coverage tree by building small syntax trees by hand and comparing a text form of the
 * result. Helpers create nodes and give them ranges, Build runs the function under test without an
 * expander, and Text and R write the actual and expected ranges in the same format. Nodes not
 * wrapped in Placed keep no position, which is how the tests form implicit blocks.
 */
#include "model/coverage/node_coverage_structure.h"

#include <gtest/gtest.h>

#include "model/ast/location/compact_file_location.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::coverage {
namespace {

namespace location = ast::location;

// Takes start line, start column, end line and end column, the same order as R, so a node's range
// and its expected text can be written with the same four numbers.
location::CompactFileRange At(int64_t l1, int64_t c1, int64_t l2, int64_t c2) {
  return {location::NewCompactFileLocationRaw(0, l1, c1), location::NewCompactFileLocationRaw(0, l2, c2)};
}

// Sets the range on the node itself and returns the same reference, so it can wrap a creation in
// one expression.
template <class T>
ast::Ref<T> Placed(ast::Ref<T> n, location::CompactFileRange r) {
  n->SetCompactFileRange(r);
  return n;
}

// The value carries the minus sign while the range given by the caller does not, which is the
// mismatch that the widening handles.
ast::Ref<ast::Literal> Negative(location::CompactFileRange r) {
  auto l = ast::MakeNode<ast::Literal>();
  l->Type = ast::TypeInteger32;
  l->Value = "-5";
  return Placed(l, r);
}

// Uses one range for the name, the entry and the whole declaration and sets no value, so its
// structure is that range nested three deep.
ast::Ref<ast::StatementDeclaration> Declaration(std::string name, location::CompactFileRange r) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name.emplace({name});
  d->NameLocation.emplace({r});
  d->Location.emplace({r});
  return Placed(d, r);
}

// Leaves the block without position; callers add one with Placed where they need a positioned
// block.
ast::Ref<ast::StatementBlock> Block(std::vector<ast::Ref<ast::Statement>> list) {
  auto b = ast::MakeNode<ast::StatementBlock>();
  b->List = std::move(list);
  return b;
}

std::string R(int64_t l1, int64_t c1, int64_t l2, int64_t c2) {
  return location::Range{{l1, c1}, {l2, c2}}.String();
}

// The statement tree as text: range, then the children in brackets.
std::string Text(const std::shared_ptr<location::Statement>& s) {
  // An absent statement gets its own word, so it can't be mistaken for a statement without
  // children, which prints as its bare range.
  if (!s) return "absent";
  std::string out = s->Location.String();
  if (s->Statements) {
    out += "[";
    for (std::size_t i = 0; i < s->Statements->size(); ++i) out += (i ? " " : "") + Text((*s->Statements)[i]);
    out += "]";
  }
  return out;
}

// Errors come back as text with a prefix, so an unexpected one shows up in the failed comparison.
std::string Build(const ast::Ref<ast::Node>& n) {
  auto scope = ast::Scope::NewScope();
  StructureResult r = NodeCoverageStructure(scope, n, nullptr);
  if (r.err) return "error: " + r.err->Text();
  return Text(r.statement);
}

TEST(NodeCoverageStructure, PositionsMakeStatements) {
  auto id = Placed(ast::MakeNode<ast::Identifier>(), At(2, 3, 2, 4));
  EXPECT_EQ(Build(id), R(2, 3, 2, 4));

  // Without position a node passes its only positioned child through.
  auto binary = ast::MakeNode<ast::ExpressionBinary>();
  binary->Operator = "+";
  binary->X = id;
  // The binary expression adds no level of its own: the text equals that of the identifier alone.
  EXPECT_EQ(Build(binary), Build(id));

  // A block without position at the top has nothing coverable.
  EXPECT_EQ(Build(Block({id})), "absent");
}

TEST(NodeCoverageStructure, NegativeLiteralsWidenUnlessNegated) {
  auto literal = Negative(At(3, 5, 3, 6));
  std::string own = R(3, 5, 3, 6);
  // The start column moves from 5 to 4 and the end stays; the literal's own range remains as the
  // child.
  EXPECT_EQ(Build(literal), R(3, 4, 3, 6) + "[" + own + "]");

  // The unary already starts at column 4, so the expected text is the same as above. A second
  // widening would add another level.
  auto unary = Placed(ast::MakeNode<ast::ExpressionUnary>(), At(3, 4, 3, 6));
  unary->Operator = "-";
  unary->X = Negative(At(3, 5, 3, 6));
  EXPECT_EQ(Build(unary), R(3, 4, 3, 6) + "[" + own + "]");
}

TEST(NodeCoverageStructure, ImplicitBlockBeforeASwitch) {
  // A function rather than a shared node, so each of the two trees gets a switch of its own.
  auto sw = [] { return Placed(ast::MakeNode<ast::StatementSwitch>(), At(5, 2, 7, 2)); };
  std::string swText = R(5, 2, 7, 2);
  std::string outer = R(4, 1, 8, 1);

  // The outer block has a position, so the rule for root blocks does not apply and the inner block
  // is treated as implicit. The declaration disappears because of its name prefix.
  auto temporary = Placed(Block({Block({Declaration("_kelvatrixT0", At(5, 9, 5, 10)), sw()})}), At(4, 1, 8, 1));
  EXPECT_EQ(Build(temporary), outer + "[" + swText + "]");

  auto ordinary = Placed(Block({Block({Declaration("x", At(5, 9, 5, 10)), sw()})}), At(4, 1, 8, 1));
  std::string decl = R(5, 9, 5, 10);
  // The ordinary declaration moves into the switch as its first child, although its range 5:9 to
  // 5:10 comes from outside the switch's list of children.
  EXPECT_EQ(Build(ordinary), outer + "[" + swText + "[" + decl + "[" + decl + "[" + decl + "]]]]");
}

// The last statement has a position and a structure of its own, yet its kind is none of those an
// implicit block may end in, so the whole build fails and returns no statement.
TEST(NodeCoverageStructure, ImplicitBlockEndingInAnAssignmentIsUnsupported) {
  auto assign = Placed(ast::MakeNode<ast::ExpressionBinary>(), At(5, 2, 5, 8));
  assign->Operator = "=";
  auto block = Placed(Block({Block({Declaration("x", At(5, 9, 5, 10)), assign})}), At(4, 1, 8, 1));
  auto scope = ast::Scope::NewScope();
  // Calls the function directly, since the check needs the error value and not its text.
  StructureResult r = NodeCoverageStructure(scope, block, nullptr);
  EXPECT_TRUE(ContainsError(r.err, ErrUnsupportedASTNode));
  EXPECT_EQ(r.statement, nullptr);
}

}  // namespace
}  // namespace kelvatrix::model::coverage
