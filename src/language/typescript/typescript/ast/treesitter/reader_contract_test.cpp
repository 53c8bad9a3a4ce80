// The reader contract on nodes that a parse of valid TypeScript never hands a reader:
// each kind's reader is given a node of another kind, as a reader "still makes its own
// kind of record from that node".

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "language/typescript/typescript/ast/treesitter/dump.h"
#include "language/typescript/typescript/ast/treesitter/errors.h"
#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/typescript/typescript/ast/treesitter/unmarshal_gen.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {
namespace {

namespace rt = kelvatrix::language::treesitter;

// The first node of `type` in pre-order.
TSNode Find(TSNode node, std::string_view type) {
  // The node is tested before its children, so an outer match wins over a nested one. Unnamed
  // children are searched too, which lets a test ask for "+".
  if (type == ts_node_type(node)) return node;
  for (uint32_t i = 0; i < ts_node_child_count(node); ++i) {
    TSNode found = Find(ts_node_child(node, i), type);
    if (!ts_node_is_null(found)) return found;
  }
  // A zeroed TSNode has a null id, which is what ts_node_is_null tests; the loop above relies on
  // it to go on to the next sibling.
  return TSNode{};
}

// Holds one parsed source and an Unmarshaller with its cursor on the root, so that a test can hand
// a node to a reader of its choice and then look at the errors and extra nodes it left.
struct Reading {
  explicit Reading(std::string text) : source(std::move(text)), parser(TypeScriptLanguage()) {
    // Uses the member source, as the parameter text has already been moved from.
    tree = parser.ParseString(source);
    u.emplace(source);
    u->cursor.emplace(tree.RootNode());
  }
  TSNode Node(std::string_view type) { return Find(tree.RootNode(), type); }
  std::string Errors() const {
    std::string out;
    for (const auto& e : u->errors) {
      out += (out.empty() ? "" : "; ") + e->Reason->Text() + " " + e->Type + " '" + e->Content + "'";
    }
    return out;
  }
  std::string source;
  rt::Parser parser;
  rt::Tree tree;
  std::optional<Unmarshaller> u;
};

// The node has the fields left, operator and right, yet one error is expected, not three, and no
// record comes back.
TEST(TypeScriptReaderContract, AnUnknownFieldNameGivesNoRecordAndOneErrorAgainstTheNode) {
  Reading r("a + b;");
  EXPECT_EQ(UnmarshalBreakStatement(*r.u, r.Node("binary_expression")), nullptr);
  EXPECT_EQ(r.Errors(), "unknown field name binary_expression 'a + b'");
}

// The child that does not fit is the identifier a, but the error carries the type and text of the
// node around it. The record survives with its tokens.
TEST(TypeScriptReaderContract, AnUnacceptedNamedChildIsReportedAgainstTheParent) {
  Reading r("(a);");
  auto rec = UnmarshalArrayType(*r.u, r.Node("parenthesized_expression"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(Shape(rec.get()), "ArrayType{Token: ['(' ')']}");
  EXPECT_EQ(r.Errors(), "unknown node type parenthesized_expression '(a)'");
}

// Operands and operator all sit in fields, so nothing is left for the token list either and the
// record is empty.
TEST(TypeScriptReaderContract, FieldChildrenOfAKindWithoutFieldsAreDroppedSilently) {
  Reading r("a + b;");
  auto rec = UnmarshalArguments(*r.u, r.Node("binary_expression"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(Shape(rec.get()), "Arguments{}");
  EXPECT_EQ(r.Errors(), "");
}

// Both a and b are expressions for the same slot, and b replaces a without an error. Tokens go to
// a list, so all three stay.
TEST(TypeScriptReaderContract, ASingleUnnamedSlotKeepsTheLastAcceptedChild) {
  Reading r("f(a, b);");
  auto rec = UnmarshalAwaitExpression(*r.u, r.Node("arguments"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(Shape(rec.get()), "AwaitExpression{Expression: Identifier\"b\", Token: ['(' ',' ')']}");
  EXPECT_EQ(r.Errors(), "");
}

TEST(TypeScriptReaderContract, ANamedChildOfATokensOnlyKindBecomesAToken) {
  Reading r("f(a);");
  auto rec = UnmarshalBreakStatement(*r.u, r.Node("arguments"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(Shape(rec.get()), "BreakStatement{Token: ['(' 'a' ')']}");
  EXPECT_EQ(r.Errors(), "");
}

// The leaf's value is the node's whole source text, so the comment stays inside it and is not
// collected as an extra node.
TEST(TypeScriptReaderContract, ALeafReaderTakesAnyNodesText) {
  Reading r("f(a /* c */);");
  auto rec = UnmarshalIdentifier(*r.u, r.Node("arguments"));
  EXPECT_EQ(rec->Value, "(a /* c */)");
  EXPECT_TRUE(r.u->extraNodes.empty());
  EXPECT_EQ(r.Errors(), "");
}

// A node outside the family gives null without an error: a binary expression is no statement, and
// this is no pattern.
TEST(TypeScriptReaderContract, DispatchersReadTheirFamiliesOnlyAndRecordNothingElse) {
  Reading r("a + this;");
  EXPECT_EQ(UnmarshalStatement(*r.u, r.Node("binary_expression")), nullptr);
  EXPECT_EQ(Shape(UnmarshalExpression(*r.u, r.Node("identifier")).get()), "Identifier\"a\"");
  EXPECT_EQ(UnmarshalPattern(*r.u, r.Node("this")), nullptr);
  EXPECT_EQ(Shape(UnmarshalNode(*r.u, r.Node("+")).get()), "'+'");
  EXPECT_EQ(r.Errors(), "");
}

// A comment goes to ExtraNodes, while a hash-bang line is a record in Nodes, so the statement
// after it is at index 1.
TEST(TypeScriptReaderContract, CommentsAndHashBangLinesAtTheTop) {
  auto comment = ParseSource("// only\n");
  EXPECT_TRUE(comment->Nodes.empty() && comment->Errors.empty());
  ASSERT_EQ(comment->ExtraNodes.size(), 1u);
  EXPECT_EQ(Shape(comment->ExtraNodes[0].get()), "Comment\"// only\"");

  auto bang = ParseSource("#!/usr/bin/env node\nx;\n");
  EXPECT_TRUE(bang->Errors.empty() && bang->ExtraNodes.empty());
  ASSERT_EQ(bang->Nodes.size(), 2u);
  EXPECT_EQ(Shape(bang->Nodes[0].get()), "HashBangLine\"#!/usr/bin/env node\"");
  EXPECT_EQ(bang->SourceForNode(*bang->Nodes[1]), "x;");
}

}  // namespace
}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
