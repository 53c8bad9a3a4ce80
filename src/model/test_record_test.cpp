/*
 * Checks when tests and results fit a symbol, and how a test of default values is put together.
 * Most cases use the symbol from Method(), which needs a receiver, two arguments and one return
 * value, and start from a record that fits or is empty before changing one thing. The builder is
 * driven by callbacks that count their calls, so the expected values depend on the order in which
 * it asks.
 */
#include "model/test_record.h"

#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/symbol.h"

namespace kelvatrix::model {
namespace {

// The type is left unset, so the default value callbacks receive a null type for these variables.
ast::Ref<ast::Variable> Var(std::string name) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = std::move(name);
  return v;
}

// A method with one parameter and one result, using one global.
std::shared_ptr<Symbol> Method() {
  auto s = std::make_shared<Symbol>();
  s->Function = ast::MakeNode<ast::Function>();
  s->Function->Name = "p/T//m";
  s->Function->Receiver = Var("t");
  s->Function->Parameters.emplace({Var("a")});
  s->Function->Returns.emplace({Var("r")});
  s->GlobalUsages.emplace({Var("g")});
  return s;
}

// A list of n null entries, enough where only the count matters. Values(0) is present but empty,
// which is not the same as an absent list.
ast::List<ast::Ref<ast::Expression>> Values(std::size_t n) {
  return ast::List<ast::Ref<ast::Expression>>(std::vector<ast::Ref<ast::Expression>>(n));
}

// A real node, unlike a null reference, so it counts as a present receiver.
ast::Ref<ast::Expression> Nil() { return ast::MakeNode<ast::Nil>(); }

ProjectTest FittingTest() {
  ProjectTest t;
  t.Data.Receiver = Nil();
  // One for the used global and one for the parameter of Method().
  t.Data.Arguments = Values(2);
  return t;
}

TEST(ProjectTestVerify, Shape) {
  auto scope = ast::Scope::NewScope();
  auto symbol = Method();
  EXPECT_EQ(FittingTest().Verify(scope, symbol.get()), nullptr);

  struct Case {
    const char* name;
    std::function<void(ProjectTest&)> change;
  };
  // Each entry breaks a single rule of the shape, so a pass can't be owed to another mismatch.
  const Case cases[] = {
      {"no receiver", [](ProjectTest& t) { t.Data.Receiver = nullptr; }},
      {"one argument short", [](ProjectTest& t) { t.Data.Arguments = Values(1); }},
      {"empty return list", [](ProjectTest& t) { t.Data.ReturnArguments = Values(0); }},
      {"type arguments without parameters",
       [](ProjectTest& t) { t.Data.TypeArguments.emplace({ast::Ref<ast::Type>()}); }},
  };
  for (const Case& c : cases) {
    ProjectTest t = FittingTest();
    c.change(t);
    EXPECT_TRUE(ContainsError(t.Verify(scope, symbol.get()), ErrMalformedData)) << c.name;
  }
  // A missing symbol has to come back as an error, not be dereferenced.
  EXPECT_TRUE(ContainsError(FittingTest().Verify(scope, nullptr), ErrMalformedData));

  auto function = Method();
  // The reverse of the "no receiver" case: now the test has a receiver and the symbol has none.
  function->Function->Receiver = nullptr;
  EXPECT_TRUE(ContainsError(FittingTest().Verify(scope, function.get()), ErrMalformedData));
}

TEST(ProjectTestResultVerify, ReturnValuesOrProblems) {
  auto scope = ast::Scope::NewScope();
  auto symbol = Method();
  ProjectTestResult r;
  // The empty result has 0 return values where the symbol declares 1. The partial check below
  // skips that count.
  EXPECT_TRUE(ContainsError(r.Verify(scope, symbol.get()), ErrNoReturnArgumentDataAndNoProblem));
  EXPECT_EQ(r.VerifyPartial(scope, symbol.get()), nullptr);

  auto problem = std::make_shared<AnalyzeProblem>();
  r.Problems.push_back(problem);
  // A problem without a message does not explain the missing value. The result shares the problem,
  // so setting its message next changes the outcome without adding it again.
  EXPECT_TRUE(ContainsError(r.Verify(scope, symbol.get()), ErrNoReturnArgumentDataAndNoProblem));
  problem->Message = "index out of range";
  EXPECT_EQ(r.Verify(scope, symbol.get()), nullptr);

  ProjectTestResult withValue;
  withValue.Data.ReturnArguments = Values(1);
  EXPECT_EQ(withValue.Verify(scope, symbol.get()), nullptr);
  // Arguments after the call: one for each argument of the test, or none at all.
  withValue.Data.Arguments = Values(2);
  (*withValue.Data.Arguments)[1] = Nil();
  EXPECT_EQ(withValue.Verify(scope, symbol.get()), nullptr);
  withValue.Data.Arguments = Values(1);
  EXPECT_TRUE(ContainsError(withValue.Verify(scope, symbol.get()), ErrMalformedData));
  withValue.Data.Arguments = Values(0);
  // An empty list is still a present one, and the partial check relaxes return values, not
  // arguments.
  EXPECT_TRUE(ContainsError(withValue.VerifyPartial(scope, symbol.get()), ErrMalformedData));

  // A test passes its result's check on: non-partial for Verify, partial otherwise.
  ProjectTest t = FittingTest();
  // An empty result fails the full check and passes the partial one, which shows which of the two
  // the test called.
  t.Result = std::make_shared<ProjectTestResult>();
  EXPECT_TRUE(ContainsError(t.Verify(scope, symbol.get()), ErrNoReturnArgumentDataAndNoProblem));
  EXPECT_EQ(t.VerifyPartial(scope, symbol.get()), nullptr);
}

TEST(DefaultValueTestForSymbol, DefaultsThenZeroValues) {
  auto scope = ast::Scope::NewScope();
  auto symbol = Method();
  auto bound = ast::MakeNode<ast::TypeReference>();
  bound->Name = "Number";
  auto parameter = ast::MakeNode<ast::TypeGenericParameter>();
  parameter->Name = "T";
  parameter->Extends = bound;
  // The bound of the type parameter is what the built test should carry as its type argument.
  symbol->Function->TypeParameters.emplace({parameter});
  auto a = ast::MakeNode<ast::Identifier>();
  a->Name = "default";
  auto zero = ast::MakeNode<ast::Identifier>();
  zero->Name = "zero";
  // The calls come as 1 for the receiver, 2 for the parameter and 3 for the return value, so a
  // failure on call 2 hits the parameter.
  int calls = 0;
  // The second value (the parameter) has no default: the zero value stands in.
  DefaultValueFunction defaults = [&](ast::Scope&, const ast::Ref<ast::Type>&) {
    ++calls;
    DefaultValueOutcome o;
    // Added on the failing call too, to show that its problem is not lost when the zero value is
    // used.
    o.problems.push_back(NewError("problem " + std::to_string(calls)));
    if (calls == 2) {
      o.err = NewError("no default");
    } else {
      o.value = a;
    }
    return o;
  };
  ZeroValueFunction zeros = [&](const ast::Ref<ast::Type>&) { return std::pair<ast::Ref<ast::Expression>, Error>{zero, nullptr}; };

  DefaultValueTest r = DefaultValueTestForSymbol(scope, symbol, defaults, zeros);
  ASSERT_EQ(r.err, nullptr);
  ASSERT_TRUE(r.test);
  // One problem from each of the three calls, the failed one included.
  EXPECT_EQ(r.problems.size(), 3u);
  EXPECT_EQ(r.test->Data.Receiver, ast::Ref<ast::Expression>(a));
  ASSERT_TRUE(r.test->Data.Arguments);
  EXPECT_EQ((*r.test->Data.Arguments)[0], ast::Ref<ast::Expression>(zero));
  ASSERT_TRUE(r.test->Data.TypeArguments);
  EXPECT_EQ((*r.test->Data.TypeArguments)[0], ast::Ref<ast::Type>(bound));
  ASSERT_TRUE(r.test->Result);
  EXPECT_EQ(r.test->Result->Data.ReturnArguments->size(), 1u);
  // The result must not point back to its test.
  EXPECT_FALSE(r.test->Result->Test);
  EXPECT_TRUE(r.test->IsZeroValueTest());

  // When the zero value fails too, there is no test, but the problems come back.
  calls = 0;
  ZeroValueFunction failing = [](const ast::Ref<ast::Type>&) {
    return std::pair<ast::Ref<ast::Expression>, Error>{nullptr, NewError("no zero value")};
  };
  // The receiver succeeds on call 1. On call 2 both the default and the zero value fail, so the
  // return value is never asked for and two problems remain.
  r = DefaultValueTestForSymbol(scope, symbol, defaults, failing);
  EXPECT_EQ(r.test, nullptr);
  ASSERT_NE(r.err, nullptr);
  EXPECT_EQ(r.err->Text(), "no zero value");
  EXPECT_EQ(r.problems.size(), 2u);
}

}  // namespace
}  // namespace kelvatrix::model
