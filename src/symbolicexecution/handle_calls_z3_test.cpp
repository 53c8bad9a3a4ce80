// Calls explored with the real solver: the callee's body runs on the path, recursion
// is bounded, calls on mocked parameters record fresh variables, static initializers
// run before the body.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::Call> CallOf(ast::Ref<ast::Expression> callee, std::vector<ast::Ref<ast::Expression>> arguments) {
  auto c = ast::MakeNode<ast::Call>();
  c->Function = std::move(callee);
  if (!arguments.empty()) c->Arguments = std::move(arguments);
  return c;
}
ast::Ref<ast::Expression> Select(ast::Ref<ast::Expression> element, const std::string& selector) {
  auto s = ast::MakeNode<ast::ExpressionSelect>();
  s->Element = std::move(element);
  s->Selector = selector;
  return s;
}

std::multiset<std::string> Results(const types::Result& r) {
  std::multiset<std::string> out;
  for (const auto& test : r.Tests) {
    if (test->Result && test->Result->Data.ReturnArguments && !test->Result->Data.ReturnArguments->empty()) {
      out.insert(ValueText(test->Result->Data.ReturnArguments->front()));
    } else {
      out.insert("<none>");
    }
  }
  return out;
}

// func Pick(x int) int { if x > 5 { return 7 }; return 3 }
// func F(x int) int { if Pick(x) == 7 { return 1 }; return 0 }
TEST(HandleCallsZ3, HelperBodyRunsOnThePathAndItsValuesComeBack) {
  auto pick = Function("p/Pick", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                       {If(Bin(">", Id("x"), I64("5")), {Return({I64("7")})}), Return({I64("3")})});
  auto f = Function("p/F", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                    {If(Bin("==", CallOf(Id("p/Pick"), {Id("x")}), I64("7")), {Return({I64("1")})}),
                     Return({I64("0")})});
  types::Result r = AnalyzeOK(SymbolOf(f, {pick}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  EXPECT_EQ(Results(r), (std::multiset<std::string>{"0", "1"}));
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    return std::vector<std::string>{std::stoll(in.arguments.at(0)) > 5 ? "1" : "0"};
  });
}

// func Rec(n int) int { return Rec(n) }
TEST(HandleCallsZ3, RecursionStopsAtTheLimit) {
  auto rec = Function("p/Rec", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64}, {});
  rec->Body = Block({Return({CallOf(Id("p/Rec"), {Id("n")})})});
  types::Result r = AnalyzeOK(SymbolOf(rec));
  std::vector<std::string> problems = ProblemTexts(r);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("test generation stopped because the maximum recursion depth was reached"),
            std::string::npos)
      << problems[0];
  EXPECT_TRUE(r.Tests.empty());
}

// type I interface { Get() int }; func F(i I) int { if i.Get() > 3 { return 1 }; return 0 }
TEST(HandleCallsZ3, CallOnAMockedParameterRecordsFreshResults) {
  auto iface = ast::MakeNode<ast::TypeStruct>();
  iface->Name = "p/I";
  iface->Modifier = ast::Modifier(ast::ModifierInterface | ast::ModifierAbstract);
  auto get = Function("p/I//Get", {}, {ast::TypeInteger64}, {});
  get->Receiver = Var("i", ast::MakeNode<ast::TypeReference>("p/I"));
  get->Modifier = ast::ModifierAbstract;
  get->Body = nullptr;
  iface->Declarations = std::vector<ast::Ref<ast::Declaration>>{get};
  auto f = Function("p/F", {Var("i", ast::MakeNode<ast::TypeReference>("p/I"))}, {ast::TypeInteger64},
                    {If(Bin(">", CallOf(Select(Id("i"), "Get"), {}), I64("3")), {Return({I64("1")})}),
                     Return({I64("0")})});
  types::Result r = AnalyzeOK(SymbolOf(f, {iface}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  EXPECT_EQ(Results(r), (std::multiset<std::string>{"0", "1"}));
  for (const auto& test : r.Tests) {
    ASSERT_TRUE(test->Data.Arguments && test->Data.Arguments->size() == 1);
    auto mock = ast::As<ast::Mock>(test->Data.Arguments->front());
    ASSERT_TRUE(mock) << ast::NodeText(test->Data.Arguments->front().raw());
    ASSERT_TRUE(mock->Calls && mock->Calls->size() == 1);
    const auto& call = mock->Calls->front();
    EXPECT_EQ(call->MethodName, "p/I//Get");
    ASSERT_TRUE(call->ReturnArguments && call->ReturnArguments->size() == 1);
    int64_t got = std::stoll(ValueText(call->ReturnArguments->front()));
    std::string want = got > 3 ? "1" : "0";
    EXPECT_EQ(ValueText(test->Result->Data.ReturnArguments->front()), want);
  }
}

// class C { static int g; static { g = 5 } static int F() { return g } }: the global
// is set by the initializer on every path, so it is no input and no output.
TEST(HandleCallsZ3, GlobalSetOnlyByAStaticInitializerIsNeitherInputNorOutput) {
  auto cls = ast::MakeNode<ast::TypeStruct>();
  cls->Name = "p/C";
  auto g = Var("p/C//g", ast::TypeInteger64);
  g->Modifier = ast::ModifierStatic;
  auto init = Function("p/C//<clinit>", {}, {}, {Bin("=", Id("p/C//g"), I64("5"))});
  init->Modifier = ast::Modifier(ast::ModifierInitializer | ast::ModifierStatic);
  auto f = Function("p/C//F", {}, {ast::TypeInteger64}, {Return({Id("p/C//g")})});
  f->Modifier = ast::ModifierStatic;
  cls->Declarations = std::vector<ast::Ref<ast::Declaration>>{g, init, f};
  types::Result r = AnalyzeOK(SymbolOf(f, {cls}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  ASSERT_EQ(r.Tests.size(), 1u);
  EXPECT_EQ(Results(r), std::multiset<std::string>{"5"});
  const auto& test = r.Tests.front();
  EXPECT_TRUE(!test->Data.Globals || test->Data.Globals->empty());
  EXPECT_TRUE(!test->Result->Data.Globals || test->Result->Data.Globals->empty());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::TypePointer> PtrTo(const std::string& name) {
  return ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(name));
}

// A method and its classes: class A { int M() { return 1 } }, class B extends A
// { int M() { return 2 } }.
struct Classes {
  ast::Ref<ast::TypeStruct> a, b;
};
Classes Hierarchy(bool abstractA, bool abstractM = false) {
  auto a = ast::MakeNode<ast::TypeStruct>();
  a->Name = "p/A";
  auto ma = Function("p/A//M", {}, {ast::TypeInteger64}, {Return({I64("1")})});
  ma->Receiver = Var("this", PtrTo("p/A"));
  if (abstractA) a->Modifier = ast::ModifierAbstract;
  if (abstractM) {
    ma->Modifier = ast::ModifierAbstract;
    ma->Body = nullptr;
  }
  a->Declarations = std::vector<ast::Ref<ast::Declaration>>{ma};
  auto b = ast::MakeNode<ast::TypeStruct>();
  b->Name = "p/B";
  b->Inherits = std::vector<ast::Ref<ast::Type>>{ast::MakeNode<ast::TypeReference>("p/A")};
  auto mb = Function("p/B//M", {}, {ast::TypeInteger64}, {Return({I64("2")})});
  mb->Receiver = Var("this", PtrTo("p/B"));
  b->Declarations = std::vector<ast::Ref<ast::Declaration>>{mb};
  return {a, b};
}

// func F(a *A) int { return a.M() }
TEST(HandleCallsZ3, OverrideChosenByTheSolverRuns) {
  Classes c = Hierarchy(true);
  auto f = Function("p/F", {Var("a", PtrTo("p/A"))}, {ast::TypeInteger64},
                    {If(Bin("==", Id("a"), ast::MakeNode<ast::Nil>()), {Return({I64("0")})}),
                     Return({CallOf(Select(Id("a"), "M"), {})})});
  types::Result r = AnalyzeOK(SymbolOf(f, {c.a, c.b}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  // The solver picks one dynamic type for the call; the method of that type runs.
  EXPECT_EQ(Results(r), (std::multiset<std::string>{"0", "1"}));
}

// The same call when A's method is abstract and the solver keeps A: no code runs.
TEST(HandleCallsZ3, AbstractCalleeWithoutAMockIsUnsupported) {
  Classes c = Hierarchy(true, true);
  auto f = Function("p/F", {Var("a", PtrTo("p/A"))}, {ast::TypeInteger64},
                    {If(Bin("==", Id("a"), ast::MakeNode<ast::Nil>()), {Return({I64("0")})}),
                     Return({CallOf(Select(Id("a"), "M"), {})})});
  Context ctx{task::Background(), TestWorkspace(), SymbolOf(f, {c.a, c.b}), nullptr};
  AnalyzeOutcome out = AnalyzeTimed(ctx);
  ASSERT_TRUE(out.Result);
  std::vector<std::string> problems = ProblemTexts(*out.Result);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("unsupported access"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
