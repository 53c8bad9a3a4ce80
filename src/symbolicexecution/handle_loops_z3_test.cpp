// Loops explored with the real solver: a fork per iteration up to the loop limit, the
// goals of loop coverage, and simple loops that ask the solver for iteration counts.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "log/captured_log_test_support.h"
#include "model/ast/predefined.h"
#include "strconv/quote.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"
#include "symbolicexecution/engine_limits.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::Expression> Inc(const std::string& name) { return ast::MakeNode<ast::ExpressionUnary>("x++", Id(name)); }
ast::Ref<ast::StatementLoop> Loop(ast::Ref<ast::Expression> pre, std::vector<ast::Ref<ast::Statement>> body,
                                  std::vector<ast::Ref<ast::Statement>> post = {}) {
  auto l = ast::MakeNode<ast::StatementLoop>();
  l->PreCondition = std::move(pre);
  l->Body = Block(std::move(body));
  if (!post.empty()) l->Post = Block(std::move(post));
  return l;
}

types::Result Analyze(const std::shared_ptr<model::AnalyzeSymbol>& symbol, bool loopCoverage) {
  Context ctx{task::Background(), TestWorkspace({{"TestGeneration.LoopCoverage", reflect::Any(loopCoverage)}}), symbol,
              nullptr};
  AnalyzeOutcome out = AnalyzeTimed(ctx);
  EXPECT_FALSE(out.Err) << out.Err->Text();
  return out.Result ? *out.Result : types::Result{};
}

std::vector<int64_t> Returned(const types::Result& r) {
  std::vector<int64_t> out;
  for (const auto& test : r.Tests) {
    EXPECT_TRUE(test->Result && test->Result->Data.ReturnArguments);
    if (test->Result && test->Result->Data.ReturnArguments) {
      out.push_back(std::stoll(ValueText(test->Result->Data.ReturnArguments->front())));
    }
  }
  return out;
}

// Lowers the loop limit for one test, so that reaching it takes few solver calls.
struct LoopLimit {
  int64_t saved = ExecutionMaxLoopDepth.exchange(4);
  ~LoopLimit() { ExecutionMaxLoopDepth = saved; }
};

// func Up(n int) int { i := 0; for i < n { i++ }; if i == 10 { return 1 }; return 0 }:
// the goal i == 10 lies beyond the loop limit, so exploration runs into it at the
// fifth start of the body.
TEST(HandleLoopsZ3, SymbolicConditionForksPerIterationUntilTheLoopLimit) {
  LoopLimit limit;
  auto up = Function("p/Up", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64},
                     {Declare("i", ast::TypeInteger64, I64("0")), Loop(Bin("<", Id("i"), Id("n")), {Inc("i")}),
                      If(Bin("==", Id("i"), I64("10")), {Return({I64("1")})}), Return({I64("0")})});
  types::Result r = Analyze(SymbolOf(up), false);
  std::vector<std::string> problems = ProblemTexts(r);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("test generation stopped because the maximum loop depth was reached"), std::string::npos)
      << problems[0];
  // Leaving at once and after iterations return 0; nothing reaches 10.
  for (int64_t v : Returned(r)) EXPECT_EQ(v, 0);
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    int64_t n = std::stoll(in.arguments.at(0)), i = 0;
    while (i < n) ++i;
    return std::vector<std::string>{i == 10 ? "1" : "0"};
  });
}

// func Count(n int) int { i := 0; for i < n { i++ }; return i } with loop coverage:
// skipped, entered once and entered twice each give a test.
TEST(HandleLoopsZ3, LoopCoverageCoversSkippedEnteredAndEnteredTwice) {
  auto count = Function("p/Count", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64},
                        {Declare("i", ast::TypeInteger64, I64("0")), Loop(Bin("<", Id("i"), Id("n")), {Inc("i")}),
                         Return({Id("i")})});
  types::Result on = Analyze(SymbolOf(count), true);
  EXPECT_EQ(ProblemTexts(on), std::vector<std::string>{});
  std::vector<int64_t> returned = Returned(on);
  EXPECT_EQ(std::multiset<int64_t>(returned.begin(), returned.end()), (std::multiset<int64_t>{0, 1, 2}));
  ASSERT_TRUE(on.Metrics);
  EXPECT_EQ(on.Metrics->Optimized.Loops.Optimized + on.Metrics->Optimized.Loops.NonOptimized, 0);

  // Without it, entering the loop is the only goal of the loop itself; the log says
  // that the paths of more iterations got no test, and which setting asks for them.
  log::testing::CapturedLog captured;
  log::SetVerbose(true);
  types::Result off = Analyze(SymbolOf(count), false);
  log::SetVerbose(false);
  returned = Returned(off);
  EXPECT_EQ(std::set<int64_t>(returned.begin(), returned.end()).count(0), 1u);
  EXPECT_LE(returned.size(), 2u);
  EXPECT_NE(captured.Text().find("p/Count: every statement and branch is covered, so "), std::string::npos)
      << captured.Text();
  EXPECT_NE(captured.Text().find("TestGeneration.LoopCoverage asks for loops run zero, one and more times"),
            std::string::npos);

  // Without --verbose the remark is left out.
  log::testing::CapturedLog quiet;
  (void)Analyze(SymbolOf(count), false);
  EXPECT_EQ(quiet.Text().find("every statement and branch"), std::string::npos) << quiet.Text();
}

// func Firsts(n int) int { c, first := 0, true; for i := 0; i < n; i++ { if first { c++ }; first = false }; return c }:
// `first` is false only in the second iteration, which no statement needs; the branch
// on the plain boolean is a goal both ways all the same, and then the remark holds.
TEST(HandleLoopsZ3, APlainBooleanBranchInALoopIsTakenBothWays) {
  auto assignFalse = Bin("=", Id("first"), ast::DefaultConstantFalse());
  auto firsts = Function("p/Firsts", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64},
                         {Declare("c", ast::TypeInteger64, I64("0")),
                          Declare("first", ast::TypeBoolean, ast::DefaultConstantTrue()),
                          Declare("i", ast::TypeInteger64, I64("0")),
                          Loop(Bin("<", Id("i"), Id("n")), {If(Id("first"), {Inc("c")}), assignFalse}, {Inc("i")}),
                          Return({Id("c")})});
  log::testing::CapturedLog captured;
  log::SetVerbose(true);
  types::Result r = Analyze(SymbolOf(firsts), false);
  log::SetVerbose(false);
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  std::set<std::string> sides;
  for (const auto& test : r.Tests) {
    ASSERT_TRUE(test->Data.Arguments);
    int64_t n = std::stoll(ValueText(test->Data.Arguments->front()));
    if (n >= 1) sides.insert("true");
    if (n >= 2) sides.insert("false");
  }
  EXPECT_EQ(sides, (std::set<std::string>{"true", "false"}));
  ExpectTestsMatchTwin(r, [](const TwinInputs& in) {
    return std::vector<std::string>{std::stoll(in.arguments.at(0)) >= 1 ? "1" : "0"};
  });
  EXPECT_NE(captured.Text().find("p/Firsts: every statement and branch is covered, so "), std::string::npos)
      << captured.Text();

  // `if first || i == 3`: the true side of `first` alone is no goal, so no claim.
  auto either = Function("p/Either", {Var("n", ast::TypeInteger64)}, {ast::TypeInteger64},
                         {Declare("c", ast::TypeInteger64, I64("0")),
                          Declare("first", ast::TypeBoolean, ast::DefaultConstantTrue()),
                          Declare("i", ast::TypeInteger64, I64("0")),
                          Loop(Bin("<", Id("i"), Id("n")),
                               {If(Bin("||", Id("first"), Bin("==", Id("i"), I64("3"))), {Inc("c")}),
                                Bin("=", Id("first"), ast::DefaultConstantFalse())},
                               {Inc("i")}),
                          Return({Id("c")})});
  log::testing::CapturedLog withOr;
  log::SetVerbose(true);
  (void)Analyze(SymbolOf(either), false);
  log::SetVerbose(false);
  EXPECT_EQ(withOr.Text().find("every statement and branch"), std::string::npos) << withOr.Text();
}

// func Find(s string, c byte) int { for i := 0; i < len(s); i++ { if s[i] == c { return i } }; return -1 }
ast::Ref<ast::Function> FindFunction() {
  return Function("p/Find", {Var("s", ast::TypeString64WithUTF8), Var("c", ast::TypeCharacterUnsigned8)},
                  {ast::TypeInteger64},
                  {Declare("i", ast::TypeInteger64, I64("0")),
                   Loop(Bin("<", Id("i"), ast::MakeNode<ast::ExpressionUnary>("len", Id("s"))),
                        {If(Bin("==", ast::MakeNode<ast::ExpressionIndex>(Id("s"), Id("i")), Id("c")),
                            {Return({Id("i")})})},
                        {Inc("i")}),
                   Return({I64("-1")})});
}

// String values come as their text with Go escapes, characters as numbers.
std::vector<std::string> FindTwin(const TwinInputs& in) {
  auto s = strconv::Unquote("\"" + in.arguments.at(0) + "\"");
  EXPECT_TRUE(s) << in.arguments.at(0);
  std::size_t at = (s ? *s : "").find(static_cast<char>(std::stoi(in.arguments.at(1))));
  return {at == std::string::npos ? "-1" : std::to_string(at)};
}

TEST(HandleLoopsZ3, SearchByIndexRunsAsASimpleLoop) {
  types::Result r = Analyze(SymbolOf(FindFunction()), false);
  EXPECT_EQ(ProblemTexts(r), std::vector<std::string>{});
  ASSERT_TRUE(r.Metrics);
  EXPECT_EQ(r.Metrics->Optimized.Loops.Optimized, 1);
  EXPECT_EQ(r.Metrics->Optimized.Loops.NonOptimized, 0);
  std::vector<int64_t> returned = Returned(r);
  EXPECT_EQ(std::set<int64_t>(returned.begin(), returned.end()), (std::set<int64_t>{-1, 0}));
  ExpectTestsMatchTwin(r, FindTwin);

  // With loop coverage no loop is simple.
  types::Result covered = Analyze(SymbolOf(FindFunction()), true);
  ASSERT_TRUE(covered.Metrics);
  EXPECT_EQ(covered.Metrics->Optimized.Loops.Optimized, 0);
  ExpectTestsMatchTwin(covered, FindTwin);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
