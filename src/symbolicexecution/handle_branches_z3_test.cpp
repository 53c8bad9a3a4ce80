// Functions with branches and run-time failures explored with the real solver: one
// test per branch and per open error goal, checked against Go semantics.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::Expression> Un(const std::string& op, ast::Ref<ast::Expression> x) {
  return ast::MakeNode<ast::ExpressionUnary>(op, std::move(x));
}
ast::Ref<ast::ClauseCase> Clause(std::vector<ast::Ref<ast::Expression>> list, std::vector<ast::Ref<ast::Statement>> body) {
  auto c = ast::MakeNode<ast::ClauseCase>();
  if (!list.empty()) c->List = std::move(list);
  c->Body = Block(std::move(body));
  return c;
}
ast::Ref<ast::Expression> Int(const ast::Ref<ast::TypePrimitive>& t, const std::string& v) {
  return ast::MakeNode<ast::Literal>(t, v);
}

// What a twin run gives: the results, or the name of the failure.
struct Outcome {
  std::vector<std::string> results;
  std::string failure;
};
using FailingTwin = std::function<Outcome(const std::vector<int64_t>& arguments, std::set<int>& branches)>;

struct Case {
  std::string name;
  std::shared_ptr<model::AnalyzeSymbol> symbol;
  FailingTwin twin;
  std::size_t tests;
  std::set<int> branches;  // every branch the twin knows
};

// Each plain test's outputs equal the twin's; each problem test makes the twin fail
// the same way; all tests together run every branch.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  types::Result r = AnalyzeOK(c.symbol);
  EXPECT_EQ(r.Tests.size(), c.tests);
  std::set<int> ran;
  for (const auto& test : r.Tests) {
    std::vector<int64_t> args;
    if (test->Data.Arguments) {
      for (const auto& a : *test->Data.Arguments) args.push_back(std::stoll(ValueText(a)));
    }
    Outcome o = c.twin(args, ran);
    std::vector<std::string> problems, got;
    if (test->Result) {
      for (const auto& p : test->Result->Problems) problems.push_back(p->Message);
      if (test->Result->Data.ReturnArguments) {
        for (const auto& v : *test->Result->Data.ReturnArguments) got.push_back(ValueText(v));
      }
    }
    if (o.failure.empty()) {
      EXPECT_EQ(problems, std::vector<std::string>{});
      EXPECT_EQ(got, o.results);
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{o.failure});
    }
  }
  EXPECT_EQ(ran, c.branches);
}

template <class T>
std::string Text(T v) {
  return std::to_string(v);
}

TEST(HandleBranchesZ3, FunctionsGiveOneTestPerBranchAndErrorGoal) {
  auto i64 = ast::TypeInteger64;
  auto i32 = ast::TypeInteger32;
  // func Abs(x int) int { if x < 0 { return -x }; return x }
  auto abs = Function("p/Abs", {Var("x", i64)}, {i64},
                      {If(Bin("<", Id("x"), Int(i64, "0")), {Return({Un("-", Id("x"))})}), Return({Id("x")})});
  // func Max(a, b int) int { if a > b { return a }; return b }
  auto max = Function("p/Max", {Var("a", i64), Var("b", i64)}, {i64},
                      {If(Bin(">", Id("a"), Id("b")), {Return({Id("a")})}), Return({Id("b")})});
  // func Div(a, b int32) int32 { return a / b }
  auto div = Function("p/Div", {Var("a", i32), Var("b", i32)}, {i32}, {Return({Bin("/", Id("a"), Id("b"))})});
  // func Both(a, b int) int { if a > 0 && b > 0 { return 1 }; return 0 }
  auto both = Function("p/Both", {Var("a", i64), Var("b", i64)}, {i64},
                       {If(Bin("&&", Bin(">", Id("a"), Int(i64, "0")), Bin(">", Id("b"), Int(i64, "0"))),
                           {Return({Int(i64, "1")})}),
                        Return({Int(i64, "0")})});
  // func Either(a, b int) int { if a > 0 || b > 0 { return 1 }; return 0 }
  auto either = Function("p/Either", {Var("a", i64), Var("b", i64)}, {i64},
                         {If(Bin("||", Bin(">", Id("a"), Int(i64, "0")), Bin(">", Id("b"), Int(i64, "0"))),
                             {Return({Int(i64, "1")})}),
                          Return({Int(i64, "0")})});

  // func Sw(x int) int { switch { default: return 0; case x == 1: fallthrough; case x == 2, x == 3: return 2 } }
  auto sw = ast::MakeNode<ast::StatementSwitch>();
  sw->Cases = std::vector<ast::Ref<ast::ClauseCase>>{
      Clause({}, {Return({Int(i64, "0")})}),
      Clause({Bin("==", Id("x"), Int(i64, "1"))}, {ast::MakeNode<ast::StatementBranch>("fallthrough")}),
      Clause({Bin("==", Id("x"), Int(i64, "2")), Bin("==", Id("x"), Int(i64, "3"))}, {Return({Int(i64, "2")})})};
  auto switched = Function("p/Sw", {Var("x", i64)}, {i64}, {sw});
  // func Shl(x int32, n int64) int32 { return x << n }: a negative count panics.
  auto shl = Function("p/Shl", {Var("x", i32), Var("n", i64)}, {i32},
                      {Return({Bin("<<", Id("x"), ast::MakeNode<ast::ExpressionCast>(Id("n"), i32))})});

  constexpr int64_t minInt64 = std::numeric_limits<int64_t>::min();
  Case cases[] = {
      {"Abs", SymbolOf(abs),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         if (a[0] < 0) {
           b.insert(1);
           if (a[0] == minInt64) return {{}, "overflow of negation"};
           return {{Text(-a[0])}, ""};
         }
         b.insert(2);
         return {{Text(a[0])}, ""};
       },
       3, {1, 2}},
      {"Max", SymbolOf(max),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         b.insert(a[0] > a[1] ? 1 : 2);
         return {{Text(a[0] > a[1] ? a[0] : a[1])}, ""};
       },
       2, {1, 2}},
      {"Div", SymbolOf(div),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         auto x = static_cast<int32_t>(a[0]), y = static_cast<int32_t>(a[1]);
         if (y == 0) return {{}, "divide by zero"};
         if (x == std::numeric_limits<int32_t>::min() && y == -1) return {{}, "overflow of division"};
         b.insert(1);
         return {{Text(x / y)}, ""};
       },
       3, {1}},
      {"Both", SymbolOf(both),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         if (!(a[0] > 0)) b.insert(1);
         else b.insert(a[1] > 0 ? 3 : 2);
         return {{a[0] > 0 && a[1] > 0 ? "1" : "0"}, ""};
       },
       3, {1, 2, 3}},
      {"Either", SymbolOf(either),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         if (a[0] > 0) b.insert(1);
         else b.insert(a[1] > 0 ? 2 : 3);
         return {{a[0] > 0 || a[1] > 0 ? "1" : "0"}, ""};
       },
       3, {1, 2, 3}},
      {"Sw", SymbolOf(switched),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         int64_t x = a[0];
         b.insert(x == 1 ? 1 : x == 2 ? 2 : x == 3 ? 3 : 0);
         return {{x >= 1 && x <= 3 ? "2" : "0"}, ""};
       },
       4, {0, 1, 2, 3}},
      {"Shl", SymbolOf(shl),
       [](const std::vector<int64_t>& a, std::set<int>& b) -> Outcome {
         if (a[1] < 0) return {{}, "negative shift amount"};
         b.insert(1);
         auto x = static_cast<uint32_t>(a[0]);
         return {{Text(a[1] >= 32 ? 0 : static_cast<int32_t>(x << a[1]))}, ""};
       },
       2, {1}},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// The test's argument values as the twin reads them: a literal's text, the element
// texts of a composite (none for nil), the pointee of "&" of a literal.
struct Argument {
  bool nil = false;
  std::string text;
  std::vector<std::string> elements;
};
Argument ArgumentOf(const ast::Ref<ast::Expression>& a) {
  Argument out;
  if (!a || ast::IsA<ast::Nil>(*a)) {
    out.nil = true;
  } else if (auto c = ast::As<ast::LiteralComposite>(a)) {
    if (c->Values) {
      for (const auto& v : *c->Values) out.elements.push_back(ValueText(v));
    }
  } else if (auto u = ast::As<ast::ExpressionUnary>(a)) {
    // "&" of an object: the text of its first field.
    auto object = ast::As<ast::LiteralComposite>(u->X);
    auto field = object && object->Values && !object->Values->empty()
                     ? ast::As<ast::ExpressionFieldValue>(object->Values->front())
                     : nullptr;
    out.text = field ? ValueText(field->Value) : object ? "0" : ValueText(u->X);
  } else {
    out.text = ValueText(a);
  }
  return out;
}

// func At(s []int, i int) int { return s[i] } and
// func Deref(p *P) int { q := *p; return q.v } with type P struct { v int }:
// a nil collection or pointer, an index out of range and a valid access. Each plain
// test's result is the twin's, each problem test makes the twin fail the same way.
TEST(HandleBranchesZ3, IndexingASliceAndDereferencingAPointerExploreTheirFailures) {
  auto i64 = ast::TypeInteger64;
  auto slice = ast::MakeNode<ast::TypeArray>(i64, ast::TypeInteger64, uint64_t{0});
  auto at = Function("p/At", {Var("s", slice), Var("i", i64)}, {i64},
                     {Return({ast::MakeNode<ast::ExpressionIndex>(Id("s"), Id("i"))})});
  auto object = ast::MakeNode<ast::TypeStruct>();
  object->Name = "p/P";
  object->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("v", i64)};
  auto p = ast::MakeNode<ast::TypeReference>("p/P");
  auto field = ast::MakeNode<ast::ExpressionSelect>();
  field->Element = Id("q");
  field->Selector = "v";
  auto deref = Function("p/Deref", {Var("p", ast::MakeNode<ast::TypePointer>(p))}, {i64},
                        {Declare("q", p, Un("*", Id("p"))), Return({field})});
  // func Put(m map[int64]int64) int64 { m[1] = 2; return 0 }: writing a nil map panics,
  // reading one does not.
  auto map = ast::MakeNode<ast::TypeMap>(i64, i64);
  auto put = Function("p/Put", {Var("m", map)}, {i64},
                      {Bin("=", ast::MakeNode<ast::ExpressionIndex>(Id("m"), Int(i64, "1")), Int(i64, "2")),
                       Return({Int(i64, "0")})});
  using Twin = std::function<Outcome(const std::vector<Argument>&)>;
  struct Case {
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    std::multiset<std::string> problems;
    Twin twin;
  } cases[] = {
      // Go indexes a nil slice as an empty one: out of range, no nil dereference.
      {SymbolOf(at), {"", "index out of range", "index out of range"},
       [](const std::vector<Argument>& a) -> Outcome {
         if (a[0].nil) return {{}, "index out of range"};
         int64_t i = std::stoll(a[1].text);
         if (i < 0 || i >= static_cast<int64_t>(a[0].elements.size())) return {{}, "index out of range"};
         return {{a[0].elements[static_cast<std::size_t>(i)]}, ""};
       }},
      {SymbolOf(deref, {object}), {"", "nil dereference"},
       [](const std::vector<Argument>& a) -> Outcome {
         if (a[0].nil) return {{}, "nil dereference"};
         return {{a[0].text}, ""};
       }},
      {SymbolOf(put), {"", "assignment to entry in nil map"},
       [](const std::vector<Argument>& a) -> Outcome {
         if (a[0].nil) return {{}, "assignment to entry in nil map"};
         return {{"0"}, ""};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol->Symbol->Function->Name);
    types::Result r = AnalyzeOK(c.symbol);
    EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
    std::multiset<std::string> problems;
    for (const auto& test : r.Tests) {
      ASSERT_TRUE(test->Result && test->Data.Arguments);
      std::vector<Argument> arguments;
      for (const auto& a : *test->Data.Arguments) arguments.push_back(ArgumentOf(a));
      std::string p;
      for (const auto& problem : test->Result->Problems) p += problem->Message;
      problems.insert(p);
      Outcome o = c.twin(arguments);
      EXPECT_EQ(p, o.failure);
      if (o.failure.empty()) {
        ASSERT_TRUE(test->Result->Data.ReturnArguments);
        std::vector<std::string> got;
        for (const auto& v : *test->Result->Data.ReturnArguments) got.push_back(ValueText(v));
        EXPECT_EQ(got, o.results);
      }
    }
    EXPECT_EQ(problems, c.problems);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// An assertion gives the violation test and the main path; an unsupported node after
// it closes the main path without a test.
TEST(HandleBranchesZ3, AssertionGivesTheViolationAndTheMainPath) {
  auto i64 = ast::TypeInteger64;
  auto check = ast::MakeNode<ast::StatementAssert>();
  check->Condition = Bin(">", Id("x"), Int(i64, "0"));
  auto plain = Function("p/Check", {Var("x", i64)}, {}, {check});
  auto check2 = ast::MakeNode<ast::StatementAssert>();
  check2->Condition = Bin(">", Id("x"), Int(i64, "0"));
  auto unsupported = Function("p/CheckThenUnsupported", {Var("x", i64)}, {},
                              {check2, ast::MakeNode<ast::Unsupported>()});
  struct Case {
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    std::size_t plainTests;
  } cases[] = {{SymbolOf(plain), 1}, {SymbolOf(unsupported), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol->Symbol->Function->Name);
    types::Result r = AnalyzeOK(c.symbol);
    EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
    std::size_t violations = 0, plainTests = 0;
    for (const auto& test : r.Tests) {
      ASSERT_TRUE(test->Result && test->Data.Arguments && test->Data.Arguments->size() == 1);
      int64_t x = std::stoll(ValueText(test->Data.Arguments->front()));
      if (test->Result->Problems.empty()) {
        ++plainTests;
        EXPECT_GT(x, 0);
      } else {
        ++violations;
        EXPECT_LE(x, 0);
      }
    }
    EXPECT_EQ(violations, 1u);
    EXPECT_EQ(plainTests, c.plainTests);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

// An inner branch that contradicts its outer one is reported once as unreachable
// code, however many paths reach it; its possible sibling still gets its test.
TEST(HandleBranchesZ3, ImpossibleInnerBranchIsReportedOnceAsUnreachable) {
  auto i64 = ast::TypeInteger64;
  // func In(x int) int { if x > 0 { if x < 0 { return 1 }; return 2 }; return 3 }
  auto nested = Function("p/In", {Var("x", i64)}, {i64},
                         {If(Bin(">", Id("x"), Int(i64, "0")),
                             {If(Bin("<", Id("x"), Int(i64, "0")), {Return({Int(i64, "1")})}), Return({Int(i64, "2")})}),
                          Return({Int(i64, "3")})});
  // The same inner branch behind a split that both sides pass: two paths meet it, and
  // each side of the first split needs its own test.
  auto twice = Function("p/In2", {Var("x", i64), Var("y", i64)}, {i64},
                        {If(Bin(">", Id("y"), Int(i64, "0")), {}),
                         If(Bin(">", Id("x"), Int(i64, "0")),
                            {If(Bin("<", Id("x"), Int(i64, "0")), {Return({Int(i64, "1")})}), Return({Int(i64, "2")})}),
                         Return({Int(i64, "3")})});
  struct Case {
    std::shared_ptr<model::AnalyzeSymbol> symbol;
    std::multiset<std::string> results;
  } cases[] = {{SymbolOf(nested), {"2", "3"}}, {SymbolOf(twice), {"2", "3", "3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol->Symbol->Function->Name);
    types::Result r = AnalyzeOK(c.symbol);
    std::vector<std::string> problems = ProblemTexts(r);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("unreachable code"), std::string::npos) << problems[0];
    std::multiset<std::string> results;
    for (const auto& test : r.Tests) {
      ASSERT_TRUE(test->Result && test->Result->Data.ReturnArguments);
      results.insert(ValueText(test->Result->Data.ReturnArguments->front()));
    }
    EXPECT_EQ(results, c.results);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
