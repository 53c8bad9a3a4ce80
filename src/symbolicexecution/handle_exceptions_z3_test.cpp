// Exceptions on Java-shaped trees explored with the real solver: caught and uncaught
// throws, finally blocks on every way out, and catch clauses of several types.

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

ast::Ref<ast::TypeReference> Ref(const std::string& name) { return ast::MakeNode<ast::TypeReference>(name); }
ast::Ref<ast::TypeStruct> Class(const std::string& name, const std::string& super = "") {
  auto c = ast::MakeNode<ast::TypeStruct>();
  c->Name = name;
  // Java keeps the inherited part as an object of its own.
  if (!super.empty()) c->Inherits = std::vector<ast::Ref<ast::Type>>{ast::MakeNode<ast::TypePointer>(Ref(super))};
  c->Declarations = std::vector<ast::Ref<ast::Declaration>>{};
  return c;
}
ast::Ref<ast::Statement> ThrowNew(const std::string& type) {
  auto n = ast::MakeNode<ast::New>();
  n->Type = Ref(type);
  auto t = ast::MakeNode<ast::Throw>();
  t->Expression = n;
  return t;
}
ast::Ref<ast::Catch> CatchOf(std::vector<std::string> types, std::vector<ast::Ref<ast::Statement>> body) {
  auto c = ast::MakeNode<ast::Catch>();
  c->Exception = Var("e", Ref(types.front()));
  c->Types.emplace();
  for (const auto& t : types) c->Types->push_back(Ref(t));
  c->Body = Block(std::move(body));
  return c;
}
ast::Ref<ast::Try> TryOf(std::vector<ast::Ref<ast::Statement>> body, std::vector<ast::Ref<ast::Catch>> catches,
                         std::vector<ast::Ref<ast::Statement>> finally) {
  auto t = ast::MakeNode<ast::Try>();
  t->Body = Block(std::move(body));
  if (!catches.empty()) t->Catch = std::move(catches);
  if (!finally.empty()) t->Finally = Block(std::move(finally));
  return t;
}
ast::Ref<ast::Expression> Assign(const std::string& name, ast::Ref<ast::Expression> value) {
  return Bin("=", Id(name), std::move(value));
}

// Places a node on a line of the package's only file.
template <class T>
ast::Ref<T> OnLine(ast::Ref<T> node, uint64_t line) {
  auto at = [](uint64_t l, uint64_t c) { return ast::location::CompactFileLocation(((1ull << 48) | (l << 24) | c) + 1); };
  node->SetCompactFileRange({at(line, 1), at(line, 30)});
  return node;
}

// The symbol with a file set that holds its file, so that ranges decode.
std::shared_ptr<model::AnalyzeSymbol> Located(const ast::Ref<ast::Function>& fn,
                                              std::vector<ast::Ref<ast::Declaration>> declarations) {
  auto symbol = SymbolOf(fn, std::move(declarations));
  symbol->Symbol->Packages.at("p")->FileSet.Add("p/f.kvxtest");
  return symbol;
}

std::vector<ast::Ref<ast::Declaration>> Exceptions() {
  return {Class("p/Ex"), Class("p/Sub", "p/Ex"), Class("p/Other", "p/Ex")};
}

// int F(long x) { long r = 0; try { if (x > 0) throw new Sub(); r = 1; }
//   catch (<caught> e) { r = 2; } finally { r = r + 10; } return r; }
ast::Ref<ast::Function> Guarded(const std::string& caught) {
  return Function("p/F", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                  {Declare("r", ast::TypeInteger64, I64("0")),
                   TryOf({OnLine(If(Bin(">", Id("x"), I64("0")), {ThrowNew("p/Sub")}), 7), Assign("r", I64("1"))},
                         {CatchOf({caught}, {Assign("r", I64("2"))})},
                         {Assign("r", Bin("+", Id("r"), I64("10")))}),
                   Return({Id("r")})});
}

TEST(HandleExceptionsZ3, CaughtSubtypeRunsItsClauseThenFinally) {
  types::Result r = AnalyzeOK(Located(Guarded("p/Ex"), Exceptions()));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  ASSERT_EQ(r.Tests.size(), 2u);
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    return std::vector<std::string>{std::stoll(in.arguments.at(0)) > 0 ? "12" : "11"};
  });
}

TEST(HandleExceptionsZ3, UncaughtExceptionRunsFinallyAndBecomesTheTestsProblem) {
  types::Result r = AnalyzeOK(Located(Guarded("p/Other"), Exceptions()));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  std::size_t thrown = 0;
  for (const auto& test : r.Tests) {
    ASSERT_TRUE(test->Data.Arguments && test->Result);
    int64_t x = std::stoll(ValueText(test->Data.Arguments->front()));
    if (test->Result->Problems.empty()) {
      EXPECT_LE(x, 0);
      continue;
    }
    ++thrown;
    EXPECT_GT(x, 0);
    const auto& problem = test->Result->Problems.front();
    EXPECT_NE(problem->Message.find("p/Sub"), std::string::npos) << problem->Message;
    // The generated throw has no range: its if statement's is the origin.
    EXPECT_EQ(problem->Location.Start.Line, 7) << problem->Location.Start.Line;
  }
  EXPECT_EQ(thrown, 1u);
}

// int H(long x) { try { return x; } finally { x = 0; } }
// int F(long x) { if (H(x) == 5) return 1; return 0; }: the value returned inside the
// try reaches the call after the finally block.
TEST(HandleExceptionsZ3, ReturnInsideTryRunsFinallyAndKeepsItsValue) {
  auto h = Function("p/H", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                    {TryOf({Return({Id("x")})}, {}, {Assign("x", I64("0"))}), Return({I64("-1")})});
  auto f = Function("p/F", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                    {If(Bin("==", ast::MakeNode<ast::Call>(Id("p/H"), std::nullopt,
                                                           std::vector<ast::Ref<ast::Expression>>{Id("x")}),
                            I64("5")),
                        {Return({I64("1")})}),
                     Return({I64("0")})});
  types::Result r = AnalyzeOK(SymbolOf(f, {h}));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  EXPECT_EQ(r.Tests.size(), 2u);
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    return std::vector<std::string>{std::stoll(in.arguments.at(0)) == 5 ? "1" : "0"};
  });
}

// long L(long x) { long r = 0; long i = 0; while (i < 4) { i++;
//   try { if (i == 2) continue; if (i == 3) break; } finally { r = r + x; } } return r; }
// The finally block runs on the way out of continue and break: r is 3 * x.
TEST(HandleExceptionsZ3, BreakAndContinueInsideTryRunFinallyFirst) {
  auto loop = ast::MakeNode<ast::StatementLoop>();
  loop->PreCondition = Bin("<", Id("i"), I64("4"));
  loop->Body = Block({ast::MakeNode<ast::ExpressionUnary>("x++", Id("i")),
                      TryOf({If(Bin("==", Id("i"), I64("2")), {ast::MakeNode<ast::StatementBranch>("continue")}),
                             If(Bin("==", Id("i"), I64("3")), {ast::MakeNode<ast::StatementBranch>("break")})},
                            {}, {Assign("r", Bin("+", Id("r"), Id("x")))})});
  auto f = Function("p/L", {Var("x", ast::TypeInteger8)}, {ast::TypeInteger8},
                    {Declare("r", ast::TypeInteger8, ast::MakeNode<ast::Literal>(ast::TypeInteger8, "0")),
                     Declare("i", ast::TypeInteger64, I64("0")), loop, Return({Id("r")})});
  types::Result r = AnalyzeOK(SymbolOf(f));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  ASSERT_FALSE(r.Tests.empty());
  for (const auto& test : r.Tests) {
    ASSERT_TRUE(test->Result && test->Data.Arguments);
    if (!test->Result->Problems.empty()) continue;  // an overflow of r = r + x
    int64_t x = std::stoll(ValueText(test->Data.Arguments->front()));
    ASSERT_TRUE(test->Result->Data.ReturnArguments);
    EXPECT_EQ(ValueText(test->Result->Data.ReturnArguments->front()), std::to_string(static_cast<int8_t>(3 * x)));
  }
}

// long F(long x) { long r = 0; try { if (x > 0) throw new Sub(); if (x < -5) throw new OfOther(); r = 1; }
//   catch (Unrelated | Other e) { r = 2; } catch (Ex e) { r = 3; } return r; }: the
// clause of two types takes an exception of its second type and passes on others.
TEST(HandleExceptionsZ3, CatchOfTwoTypesTakesAnExceptionOfEither) {
  auto f = Function("p/F", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                    {Declare("r", ast::TypeInteger64, I64("0")),
                     TryOf({OnLine(If(Bin(">", Id("x"), I64("0")), {ThrowNew("p/Sub")}), 3),
                            OnLine(If(Bin("<", Id("x"), I64("-5")), {ThrowNew("p/OfOther")}), 4), Assign("r", I64("1"))},
                           {CatchOf({"p/Unrelated", "p/Other"}, {Assign("r", I64("2"))}), CatchOf({"p/Ex"}, {Assign("r", I64("3"))})}, {}),
                     Return({Id("r")})});
  auto declarations = Exceptions();
  declarations.push_back(Class("p/OfOther", "p/Other"));
  declarations.push_back(Class("p/Unrelated"));
  types::Result r = AnalyzeOK(Located(f, declarations));
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  ASSERT_EQ(r.Tests.size(), 3u);
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    int64_t x = std::stoll(in.arguments.at(0));
    return std::vector<std::string>{x > 0 ? "3" : x < -5 ? "2" : "1"};
  });
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
