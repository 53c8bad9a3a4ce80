/*
 * Checks the JSON form of ProjectTestData: which fields are written, that reading gives back equal
 * data, and what null, missing keys and bad input do to a record that already holds values.
 * Writing goes through the reflection descriptor, while reading is tried both by a direct
 * UnmarshalJSON call and through that descriptor.
 */
#include <gtest/gtest.h>

#include "encoding/json.h"
#include "model/ast/json.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/test_data.h"
#include "model/test_data_test_support.h"

namespace kelvatrix::model {
namespace {

using testing::Id;

// Expected texts use the node's own encoder, so the tests fix only the record's keys and their
// order, not how a node is written.
std::string Node(const ast::Ref<ast::Expression>& e) { return ast::MarshalNodeJSON(e.raw()).bytes; }

TEST(ProjectTestDataJSON, WritesPresentFieldsOnly) {
  ProjectTestData d;
  EXPECT_EQ(encoding::JSONMarshal(d).bytes, "{}");
  d.Receiver = Id("r");
  d.Arguments.emplace({Id("a")});
  d.Globals.emplace();
  (*d.Globals)["g"] = Id("v");
  // Comments must leave no trace in the output, even when their key is a node that is written.
  d.Comments[d.Receiver.raw()] = "ignored";
  EXPECT_EQ(encoding::JSONMarshal(d).bytes, R"({"Receiver":)" + Node(d.Receiver) + R"(,"Arguments":[)" +
                                                Node((*d.Arguments)[0]) + R"(],"Globals":{"g":)" +
                                                Node((*d.Globals)["g"]) + "}}");
}

TEST(ProjectTestDataJSON, RoundTrip) {
  ProjectTestData d;
  d.Receiver = Id("r");
  d.Arguments.emplace({Id("a"), Id("b")});
  // A present but empty list is left out of the JSON and comes back absent, so the comparison also
  // relies on Compare treating the two as equal.
  d.ReturnArguments.emplace();
  d.Globals.emplace();
  (*d.Globals)["g"] = Id("v");
  std::string json = encoding::JSONMarshal(d).bytes;
  ProjectTestData back;
  ASSERT_EQ(back.UnmarshalJSON(json), nullptr);
  EXPECT_EQ(ProjectTestData::Compare(&d, &back), 0);
  // Through the descriptor, as records that hold test data read it.
  ProjectTestData viaDescriptor;
  ASSERT_EQ(encoding::JSONUnmarshal(json, &viaDescriptor), nullptr);
  EXPECT_EQ(ProjectTestData::Compare(&d, &viaDescriptor), 0);
}

// The three reads work on the same record in turn: {} changes nothing, a null receiver clears that
// field alone, and a bare null also clears the arguments that outlived the first two.
TEST(ProjectTestDataJSON, NullClearsEmptyObjectKeeps) {
  ProjectTestData d;
  d.Receiver = Id("r");
  d.Arguments.emplace({Id("a")});
  ASSERT_EQ(d.UnmarshalJSON("{}"), nullptr);
  EXPECT_TRUE(d.Receiver);
  EXPECT_TRUE(d.Arguments);
  ASSERT_EQ(d.UnmarshalJSON(R"({"Receiver":null,"Globals":{}})"), nullptr);
  EXPECT_FALSE(d.Receiver);
  EXPECT_FALSE(d.Globals);
  ASSERT_EQ(d.UnmarshalJSON("null"), nullptr);
  EXPECT_FALSE(d.Arguments);
}

TEST(ProjectTestDataJSON, Failures) {
  ProjectTestData d;
  // Fails while the outer object is being split, before any field is touched.
  Error syntax = d.UnmarshalJSON("{");
  ASSERT_NE(syntax, nullptr);

  // A type where an expression belongs: the receiver stays absent and the error is
  // wrapped with the key's text.
  std::string type = R"({"nodeType":"TypeReference","Name":"T"})";
  // Set beforehand so that the check below proves the failed read cleared it.
  d.Receiver = Id("r");
  Error receiver = d.UnmarshalJSON(R"({"Receiver":)" + type + "}");
  ASSERT_NE(receiver, nullptr);
  EXPECT_FALSE(d.Receiver);
  EXPECT_NE(dynamic_cast<const InternalError*>(receiver.get()), nullptr);

  // A global of the wrong kind gives the decoder's own error, unwrapped.
  Error global = d.UnmarshalJSON(R"({"Globals":{"g":)" + type + "}}");
  ASSERT_NE(global, nullptr);
  // Error texts carry a stack trace that depends on where the error arose, so only the part before
  // it is compared.
  auto firstLine = [](const Error& e) { return e->Text().substr(0, e->Text().find("\nStacktrace")); };
  EXPECT_EQ(firstLine(global), firstLine(ast::UnmarshalJSONExpression(type).err));
  // Both must unwrap to the same inner error, which an extra wrapping layer would break.
  EXPECT_EQ(global->Unwrap(), ast::UnmarshalJSONExpression(type).err->Unwrap());
}

}  // namespace
}  // namespace kelvatrix::model
