/*
 * Runs four functions, built as syntax trees, through AnalyzeOK and holds each result against a
 * table row. A row pairs the symbol with a twin, a lambda that computes the same outputs from the
 * input texts, and with the exact argument and global texts expected. The loop checks problems and
 * the number of tests before it reads the inputs, then leaves the outputs to ExpectTestsMatchTwin.
 */
#include "symbolicexecution/analyze.h"

#include <gtest/gtest.h>

#include "symbolicexecution/analysis_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Straight-line functions solved by the real solver: one test each, with the
// preferred inputs 0 and the outputs of the C++ twin.
TEST(AnalyzeResultZ3, StraightLineFunctionsGiveOneTestEach) {
  auto copy = Function("p/copy", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                       {Declare("y", ast::TypeInteger64, Id("x")), Return({Id("y")})});
  auto swap = Function("p/swap", {Var("a", ast::TypeInteger64), Var("b", ast::TypeInteger64)},
                       {ast::TypeInteger64, ast::TypeInteger64}, {Return({Id("b"), Id("a")})});
  auto global = Var("p/counter", ast::TypeInteger64);
  global->Modifier = ast::ModifierStatic;
  auto read = Function("p/read", {}, {ast::TypeInteger64}, {Return({Id("p/counter")})});
  // Widening keeps the number, so this function's twin returns the argument's text unchanged.
  auto widen = Function("p/widen", {Var("x", ast::TypeInteger8)}, {ast::TypeInteger32},
                        {Return({ast::MakeNode<ast::ExpressionCast>(Id("x"), ast::TypeInteger32)})});

  struct Case {
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    Twin twin;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> globals;
  } cases[] = {
      {SymbolOf(copy), [](const TwinInputs& in) { return std::vector{in.arguments[0]}; }, {"0"}, {}},
      {SymbolOf(swap), [](const TwinInputs& in) { return std::vector{in.arguments[1], in.arguments[0]}; }, {"0", "0"}, {}},
      {SymbolOf(read, {global}), [](const TwinInputs& in) { return std::vector{in.globals.at("p/counter")}; }, {},
       {{"p/counter", "0"}}},
      {SymbolOf(widen), [](const TwinInputs& in) { return std::vector{in.arguments[0]}; }, {"0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol->Symbol->Function->Name);
    types::Result r = AnalyzeOK(c.symbol);
    EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
    // An assertion, since the lines below index Tests[0]; a failure here also ends the remaining
    // cases.
    ASSERT_EQ(r.Tests.size(), 1u);
    TwinInputs in;
    // Absent arguments or globals leave the containers empty, which is what the rows with {}
    // expect.
    if (r.Tests[0]->Data.Arguments) {
      for (const auto& a : *r.Tests[0]->Data.Arguments) in.arguments.push_back(ValueText(a));
    }
    if (r.Tests[0]->Data.Globals) {
      for (const auto& [n, v] : *r.Tests[0]->Data.Globals) in.globals[n] = ValueText(v);
    }
    EXPECT_EQ(in.arguments, c.arguments);
    EXPECT_EQ(in.globals, c.globals);
    ExpectTestsMatchTwin(r, c.twin);
    ASSERT_TRUE(r.Metrics);
    // Without a branch there is a single path, and it closes with a test case.
    EXPECT_EQ(r.Metrics->Path.Generated, 1);
    EXPECT_EQ(r.Metrics->Path.Closed.Test.Case, 1);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
