/*
 * Checks the reading of whole solver answers, from the result line to the merged table of values.
 * Inline answers pin down single rules such as precedence and malformed input, while answers kept
 * in testdata files cover larger output with lets, arrays and datatypes. Values are compared in
 * their one-line notation, so a difference anywhere in a tree shows. Failing answers must also
 * leave `sat` false, even when their first line says "sat".
 */
#include "parser/smtlibv2/output.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "parser/smtlibv2/errors.h"

namespace kelvatrix::parser {
namespace {

// `KVX_SOURCE_DIR` has to be defined by the build. A fatal assertion cannot be used in a function
// that returns a value, so a missing file is reported and reading goes on with empty text.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/src/parser/smtlibv2/testdata/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The marker sets a name without a value apart from one whose value is wrong, and avoids the
// exception `at` would throw.
std::string value(const SMTLibv2Output& out, const std::string& name) {
  auto it = out.values.find(name);
  return it == out.values.end() ? "<missing>" : ItemString(it->second);
}

TEST(ParseSMTLibv2Output, QuotedNamesReadAsTheNamesThemselves) {
  SMTLibv2Output out = ParseSMTLibv2Output(
      "sat\n((|a b_0| (|@TBox<int32,string22>| #x00000000))\n (x_0 #x01))\n(\n"
      "  (define-fun |a b_0| () Any\n    (|@TBox<int32,string22>| #x00000007))\n)\n");
  // The message is evaluated only when the assertion fails, that is when `err` is not null, so the
  // dereference is never reached on success.
  ASSERT_EQ(out.err, nullptr) << out.err->Text();
  // The get-value answer ends in 0 and the model in 7. Reading 7 shows that the quoted name was
  // matched between the two groups, with the bars gone from both.
  EXPECT_EQ(value(out, "a b_0"), "(@TBox<int32,string22> #x00000007)");
  EXPECT_EQ(value(out, "x_0"), "#x01");
  EXPECT_EQ(out.mappings.count("a b_0"), 1u);
}

TEST(ParseSMTLibv2Output, CapturedValuesAndModel) {
  SMTLibv2Output out = ParseSMTLibv2Output(fixture("values_and_model.out"));
  ASSERT_EQ(out.err, nullptr) << out.err->Text();
  EXPECT_TRUE(out.sat);
  EXPECT_EQ(value(out, "x"), "#x0000000b");
  EXPECT_EQ(value(out, "y"), "true");
  EXPECT_EQ(value(out, "s"), "\"a\"\"b\\n\"");  // undecoded, the bare backslash kept
  ASSERT_EQ(out.mappings.size(), 3u);
  // The stored list starts at the parameters: the keyword and the name are no longer in it.
  EXPECT_EQ(ItemString(out.mappings.at("x")), "(() (_ BitVec 32) #x0000000b)");
}

TEST(ParseSMTLibv2Output, CapturedUnsatWithFollowUpErrors) {
  // The error lines after "unsat" must not turn the answer into a failure.
  SMTLibv2Output out = ParseSMTLibv2Output(fixture("unsat.out"));
  EXPECT_EQ(out.err, nullptr);
  EXPECT_FALSE(out.sat);
  EXPECT_TRUE(out.values.empty());
}

TEST(ParseSMTLibv2Output, CapturedTimeoutAndUnknown) {
  SMTLibv2Output timeout = ParseSMTLibv2Output(fixture("timeout.out"));
  EXPECT_TRUE(ContainsError(timeout.err, ErrTimeout));
  SMTLibv2Output unknown = ParseSMTLibv2Output(fixture("unknown.out"));
  EXPECT_TRUE(ContainsError(unknown.err, ErrResultUnknown));
  EXPECT_FALSE(unknown.sat);
}

TEST(ParseSMTLibv2Output, CapturedLetBoundModel) {
  SMTLibv2Output out = ParseSMTLibv2Output(fixture("let_model.out"));
  ASSERT_EQ(out.err, nullptr) << out.err->Text();
  const std::string q =
      "(mkPointer true #x00000007 (@TPair (mkPointer false #x00000000 invalidAny) "
      "(mkPointer false #x00000000 invalidAny)))";
  EXPECT_EQ(value(out, "q"), q);
  // The text of q appears twice because printing writes a subtree out in full wherever it occurs,
  // shared or not.
  EXPECT_EQ(value(out, "p"), "(mkPointer true #x00000001 (@TPair " + q + " " + q + "))");
}

TEST(ParseSMTLibv2Output, CapturedArrayAndDatatypeModels) {
  SMTLibv2Output store = ParseSMTLibv2Output(fixture("array_store.out"));
  ASSERT_EQ(store.err, nullptr) << store.err->Text();
  // Stores nest from the inside out: the constant array of #x00 first gets #x07 at index 3, then
  // #x05 at index 1.
  EXPECT_EQ(value(store, "a"),
            "(store (store ((as const (Array (_ BitVec 64) (_ BitVec 8))) #x00) #x0000000000000003 #x07) "
            "#x0000000000000001 #x05)");
  SMTLibv2Output datatypes = ParseSMTLibv2Output(fixture("datatype_model.out"));
  ASSERT_EQ(datatypes.err, nullptr) << datatypes.err->Text();
  EXPECT_EQ(value(datatypes, "p"), "(mkPointer true #x00000001 (@TPoint #x00000001 #x00000002))");
  SMTLibv2Output lambda = ParseSMTLibv2Output(fixture("lambda_let.out"));
  ASSERT_EQ(lambda.err, nullptr) << lambda.err->Text();
  EXPECT_EQ(lambda.values.at("a")[0].Text(), "lambda");
  EXPECT_EQ(ItemString(lambda.values.at("a")).find("a!"), std::string::npos);  // lets resolved
}

TEST(ParseSMTLibv2Output, ResultLines) {
  struct Case {
    const char* output;
    bool sat;
    Error err;
  };
  // An error line is ignored after "unsat" but fails the answer after "sat" or as the first line.
  // Letter case does not matter and the newline is optional, yet a trailing space makes the header
  // unknown. A null error marks the cases that must succeed.
  const Case cases[] = {
      {"unsat\n(error \"line 1 column 1: model is not available\")\n(error \"x\")\n", false, nullptr},
      {"SAT\n", true, nullptr},
      {"sat", true, nullptr},
      {"sat\n", true, nullptr},
      {"sat \n", false, ErrResultHeaderNotFound},
      {"", false, ErrResultHeaderNotFound},
      {"timeout\n", false, ErrTimeout},
      {"Unknown\n", false, ErrResultUnknown},
      {"sat\n(error \"line 3 column 1: unknown constant\")\n", false, ErrErroredFormula},
      {"(error \"x\")\nsat\n", false, ErrErroredFormula},
      {"sat\nno group here", false, ErrExpectedGroup},
  };
  for (const auto& c : cases) {
    SMTLibv2Output out = ParseSMTLibv2Output(c.output);
    EXPECT_EQ(out.sat, c.sat) << c.output;
    if (c.err) {
      EXPECT_TRUE(ContainsError(out.err, c.err)) << c.output << ": " << (out.err ? out.err->Text() : "no error");
      // The tables are checked on failure only, since the contract promises them empty there.
      EXPECT_TRUE(out.values.empty() && out.mappings.empty());
    } else {
      EXPECT_EQ(out.err, nullptr) << c.output;
    }
  }
}

TEST(ParseSMTLibv2Output, ValuesWithoutModel) {
  // With no second group `mappings` stays empty and the get-value answers are kept as they are.
  SMTLibv2Output out = ParseSMTLibv2Output("sat\n((x #x0000000a) (y true))");
  ASSERT_EQ(out.err, nullptr);
  EXPECT_EQ(value(out, "x"), "#x0000000a");
  EXPECT_EQ(value(out, "y"), "true");
  EXPECT_TRUE(out.mappings.empty());
}

TEST(ParseSMTLibv2Output, ModelDefinitionsWin) {
  // The two answers for x differ on purpose, 0a against 0b, so the result tells which one was
  // used.
  SMTLibv2Output out = ParseSMTLibv2Output(
      "sat\n((x #x0000000a) (y true))\n"
      "((define-fun x () (_ BitVec 32) #x0000000b) (define-fun y () Bool true))");
  ASSERT_EQ(out.err, nullptr);
  EXPECT_EQ(value(out, "x"), "#x0000000b");
  EXPECT_EQ(out.mappings.size(), 2u);
}

TEST(ParseSMTLibv2Output, ConstantLeftOutOfTheModelKeepsItsValue) {
  // z has a value but no definition, so the merge has to skip it rather than drop it or fail.
  SMTLibv2Output out = ParseSMTLibv2Output(
      "sat\n((x #x0000000a) (z #x00000003))\n((define-fun x () (_ BitVec 32) #x0000000b))");
  ASSERT_EQ(out.err, nullptr);
  EXPECT_EQ(value(out, "x"), "#x0000000b");
  EXPECT_EQ(value(out, "z"), "#x00000003");
}

TEST(ParseSMTLibv2Output, MalformedPairsAndDefinitions) {
  struct Case {
    const char* output;
    Error err;
  };
  // The first three break the values group, the next three the definitions: a leading `model` word
  // is itself taken for a definition, four elements are one short, and a name must be a text. The
  // last three are cut short; the open quote swallows the parentheses after it, so the string is
  // reported and not the group.
  const Case cases[] = {
      {"sat\n((x 1 2))", ErrNotAKeyValuePair},
      {"sat\n(x)", ErrNotAKeyValuePair},
      {"sat\n(((x) 1))", ErrKeyIsNotAString},
      {"sat\n((x 1))\n(model (define-fun x () Int 1))", ErrNotAFunction},
      {"sat\n((x 1))\n((define-fun x () Int))", ErrNotAFunction},
      {"sat\n((x 1))\n((define-fun (x) () Int 1))", ErrNotAFunction},
      {"sat\n((x (f 1)", ErrExpectedGroup},
      {"sat\n((s \"abc))", ErrSMTLibv2IllFormedString},
      {"sat\n((x 1))\n((define-fun x () Int 1)", ErrExpectedGroup},
  };
  for (const auto& c : cases) {
    SMTLibv2Output out = ParseSMTLibv2Output(c.output);
    EXPECT_TRUE(ContainsError(out.err, c.err)) << c.output << ": " << (out.err ? out.err->Text() : "no error");
    // Holds also where the values were read without error and only the model failed.
    EXPECT_FALSE(out.sat);
  }
}

TEST(ParseSMTLibv2Output, FirstPairOfANameWins) {
  // Opposite to the model, where a later definition replaces an earlier one.
  SMTLibv2Output out = ParseSMTLibv2Output("sat\n((x 1) (x 2))");
  EXPECT_EQ(value(out, "x"), "1");
}

}  // namespace
}  // namespace kelvatrix::parser
