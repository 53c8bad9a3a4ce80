/*
 * Runs the table-driven style from symbols and test data to finished Go text. Most cases build a
 * symbol, pass tests or skeleton requests to Write and compare the returned text, in whole or in
 * part. Where positions matter, they are checked by cutting the text at them, so an offset that is
 * off by one shows up as a wrong piece of code.
 */
#include "language/golang/unittest/test_style_table_driven.h"

#include <gtest/gtest.h>

#include "language/golang/unittest/styles_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::golang::unittest {
namespace {

using namespace testing;
namespace m = model::ast;
using m::testing::Root;

// Has to equal the style name NewTestStyler compares against, or no styler is made.
constexpr const char* kStyle = "table-driven-kelvatrix";

// Two tests of the same symbol must share one function, with a single struct and closure and two
// calls.
TEST(TestStyleTableDriven, WorkedExampleAddWithTwoTests) {
  auto g = NewGenerator("p");
  auto add = AddSymbol();
  // The braces hold the arguments first, then the expected results: 1 and 2 give 3, -1 and 1 give
  // 0.
  auto w = Write("package p\n", true, g,
                 {TestOf(add, 1, {{Int("1"), Int("2")}, {{Int("3")}}}), TestOf(add, 2, {{Int("-1"), Int("1")}, {{Int("0")}}})},
                 kStyle);
  // Compares the whole text, so that the import block and the empty lines are pinned too: one
  // stands between the closure and the first call, none between the two calls.
  EXPECT_EQ(w.text,
            "package p\n"
            "\n"
            "import (\n"
            "\t\"github.com/stretchr/testify/assert\"\n"
            "\t\"testing\"\n"
            ")\n"
            "\n"
            "func TestKelvatrixAdd(t *testing.T) {\n"
            "\ttype testCase struct {\n"
            "\t\tName string\n"
            "\n"
            "\t\tA int\n"
            "\t\tB int\n"
            "\n"
            "\t\tExpectedInt int\n"
            "\t}\n"
            "\n"
            "\tvalidate := func(t *testing.T, tc *testCase) {\n"
            "\t\tt.Run(tc.Name, func(t *testing.T) {\n"
            "\t\t\tactualInt := Add(tc.A, tc.B)\n"
            "\n"
            "\t\t\tassert.Equal(t, tc.ExpectedInt, actualInt)\n"
            "\t\t})\n"
            "\t}\n"
            "\n"
            "\tvalidate(t, &testCase{\n"
            "\t\tA: 1,\n"
            "\t\tB: 2,\n"
            "\n"
            "\t\tExpectedInt: 3,\n"
            "\t})\n"
            "\tvalidate(t, &testCase{\n"
            "\t\tA: -1,\n"
            "\t\tB: 1,\n"
            "\n"
            "\t\tExpectedInt: 0,\n"
            "\t})\n"
            "}\n");
  ASSERT_EQ(w.positions.size(), 2u);
  for (const auto& p : w.positions) {
    std::string code = Cut(w.text, p.Begin, p.End);
    EXPECT_TRUE(code.starts_with("validate(t, &testCase{\n")) << code;
    EXPECT_TRUE(code.ends_with("})")) << code;
    // The cursor must start directly behind the literal's opening brace.
    EXPECT_TRUE(Cut(w.text, p.Begin, p.CursorBegin).ends_with("&testCase{"));
  }
}

// Checks how results are named when they have no name, share a type, have names, or are of a
// composite type.
TEST(TestStyleTableDriven, NamesOfFieldsAndResults) {
  auto g = NewGenerator("p");
  struct Case {
    std::vector<m::Ref<m::Variable>> results;
    std::string fields;
  };
  // Two unnamed ints are numbered from 1, while int and error need no number. An array node of
  // length 0 is rendered as []int here and is therefore named Slice.
  std::vector<Case> cases = {
      {{Param("", ast::TypeInt()), Param("", ast::TypeError())}, "ExpectedInt int\n\t\tExpectedError error"},
      {{Param("", ast::TypeInt()), Param("", ast::TypeInt())}, "ExpectedInt1 int\n\t\tExpectedInt2 int"},
      {{Param("sum", ast::TypeInt()), Param("err", ast::TypeError())}, "ExpectedSum int\n\t\tExpectedErr error"},
      {{Param("", m::MakeNode<m::TypeArray>(ast::TypeInt(), m::TypeInteger64, uint64_t{0}))}, "ExpectedSlice []int"},
      {{Param("", m::MakeNode<m::TypeMap>(ast::TypeInt(), ast::TypeInt()))}, "ExpectedMap map[int]int"},
  };
  for (const auto& c : cases) {
    auto s = FunctionSymbol("p", "F", {}, c.results);
    auto w = Write("package p\n", true, g, {SkeletonOf(s)}, kStyle);
    // gofmt aligns the field types; compare with single blanks.
    std::string text;
    for (char ch : w.text) {
      if (!(ch == ' ' && !text.empty() && text.back() == ' ')) text += ch;
    }
    // The closing brace is part of the pattern, so an extra field after the expected ones would
    // fail the check.
    EXPECT_NE(text.find("\t\tName string\n\n\t\t" + c.fields + "\n\t}"), std::string::npos) << w.text;
    // A skeleton request still ends in one call, with an empty literal for the developer to fill
    // in.
    EXPECT_NE(w.text.find("\tvalidate(t, &testCase{})\n}"), std::string::npos) << w.text;
  }
}

// The receiver becomes a field named after its type, Counter, although its variable is called c.
TEST(TestStyleTableDriven, MethodOnPointerReceiver) {
  auto g = NewGenerator("p");
  auto counter = m::testing::ClassWith("p/Counter", {m::testing::Var("N", ast::TypeInt())});
  g->Scope.Add(counter->Name, counter);
  auto inc = FunctionSymbol("p", "Counter//Inc", {Param("n", ast::TypeInt())}, {},
                            Param("c", m::testing::Ptr(m::testing::TRef("p/Counter"))));
  // Builds the receiver value &Counter{N: 1} as a composite literal under a unary & expression.
  auto before = m::MakeNode<m::LiteralComposite>();
  before->Type = m::testing::TRef("p/Counter");
  auto field = m::MakeNode<m::ExpressionFieldValue>();
  field->Field = "N";
  field->Value = Int("1");
  before->Values = std::vector<m::Ref<m::Expression>>{field};
  auto receiver = m::MakeNode<m::ExpressionUnary>();
  receiver->Operator = "&";
  receiver->X = before;
  auto w = Write("package p\n", true, g, {TestOf(inc, 1, {{Int("2")}, std::vector<m::Ref<m::Expression>>{}, receiver})}, kStyle);
  // Receiver and parameter are separate groups, hence the empty line between two single fields.
  // The method has no results, so no expected field follows.
  EXPECT_NE(w.text.find("\t\tName string\n\n\t\tCounter *Counter\n\n\t\tN int\n\t}"), std::string::npos) << w.text;
  EXPECT_NE(w.text.find("\t\t\ttc.Counter.Inc(tc.N)\n"), std::string::npos) << w.text;
  EXPECT_NE(w.text.find("\tvalidate(t, &testCase{\n\t\tCounter: &Counter{N: 1},\n\n\t\tN: 2,\n\t})"), std::string::npos)
      << w.text;
}

// The developer's closure takes myCase by value, so the added literal must use that type name and
// carry no &. His comment and his call have to stay as they were.
TEST(TestStyleTableDriven, AppendsToAnExistingTestFunction) {
  const std::string existing =
      "package p\n\nimport \"testing\"\n\n"
      "func TestAdd(t *testing.T) {\n"
      "\ttype myCase struct{ A, B, ExpectedInt int }\n"
      "\tvalidate := func(t *testing.T, tc myCase) {\n"
      "\t\tif Add(tc.A, tc.B) != tc.ExpectedInt {\n"
      "\t\t\tt.Fail()\n"
      "\t\t}\n"
      "\t}\n"
      "\t// the developer's case\n"
      "\tvalidate(t, myCase{A: 1, B: 1, ExpectedInt: 2})\n"
      "}\n";
  auto g = NewGenerator("p");
  auto w = Write(existing, false, g, {TestOf(AddSymbol(), 1, {{Int("1"), Int("2")}, {{Int("3")}}})}, kStyle);
  EXPECT_NE(w.text.find("\t// the developer's case\n\tvalidate(t, myCase{A: 1, B: 1, ExpectedInt: 2})\n"
                        "\tvalidate(t, myCase{\n\t\tA: 1,\n\t\tB: 2,\n\n\t\tExpectedInt: 3,\n\t})\n}\n"),
            std::string::npos)
      << w.text;
  // The body now holds two validate calls, but just the one added here may be reported.
  ASSERT_EQ(w.positions.size(), 1u);
  EXPECT_TRUE(Cut(w.text, w.positions[0].Begin, w.positions[0].End).starts_with("validate(t, myCase{\n\t\tA: 1,"));
}

// A function with the right name but no validate closure cannot be extended: a test with data gets
// an error, a skeleton request is dropped quietly.
TEST(TestStyleTableDriven, UnrecognisedExistingFunction) {
  const std::string existing =
      "package p\n\nimport \"testing\"\n\nfunc TestAdd(t *testing.T) {\n\tt.Log(\"mine\")\n}\n";
  auto g = NewGenerator("p");
  auto made = NewTestStyler(existing, false, g, kStyle, Helper());
  ASSERT_EQ(made.Err, nullptr);
  EXPECT_EQ(Root(made.Styler->AddTest(TestOf(AddSymbol(), 1, {{Int("1"), Int("2")}, {{Int("3")}}}))),
            ErrValidateFunctionNotFound);
  // A skeleton adds nothing rather than a second TestAdd.
  auto g2 = NewGenerator("p");
  auto w = Write(existing, false, g2, {SkeletonOf(AddSymbol())}, kStyle);
  // The source is already formatted, so text that was left alone must come back unchanged.
  EXPECT_EQ(w.text, existing);
}

}  // namespace
}  // namespace kelvatrix::language::golang::unittest
