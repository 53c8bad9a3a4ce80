// Solver processes and wall time of one function with k sequential branches, and of
// a loop whose counter the path fixes, with the real solver: what a condition costs.

#include <benchmark/benchmark.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

ast::Ref<ast::Statement> Increment(const std::string& name) {
  return Bin("=", Id(name), Bin("+", Id(name), I64("1")));
}

// func Branches(x0, ..., xk-1 int64) int64 { r := 0; if x0 < 0 { r = r + 1 }; ...; return r }
ast::Ref<ast::Function> Branches(int k) {
  std::vector<ast::Ref<ast::Variable>> parameters;
  std::vector<ast::Ref<ast::Statement>> body{Declare("r", ast::TypeInteger64, I64("0"))};
  for (int i = 0; i < k; ++i) {
    const std::string x = "x" + std::to_string(i);
    parameters.push_back(Var(x, ast::TypeInteger64));
    body.push_back(If(Bin("<", Id(x), I64("0")), {Increment("r")}));
  }
  body.push_back(Return({Id("r")}));
  return Function("p/Branches", parameters, {ast::TypeInteger64}, body);
}

// func Count(x int64) int64 { r := 0; for i := 0; i < k; i++ { if x > i { r = r + 1 } }; return r }
ast::Ref<ast::Function> Count(int k) {
  auto loop = ast::MakeNode<ast::StatementLoop>();
  loop->PreCondition = Bin("<", Id("i"), I64(std::to_string(k)));
  loop->Body = Block({If(Bin(">", Id("x"), Id("i")), {Increment("r")})});
  loop->Post = Block({ast::MakeNode<ast::ExpressionUnary>("x++", Id("i"))});
  return Function("p/Count", {Var("x", ast::TypeInteger64)}, {ast::TypeInteger64},
                  {Declare("r", ast::TypeInteger64, I64("0")), Declare("i", ast::TypeInteger64, I64("0")), loop,
                   Return({Id("r")})});
}

void Explore(benchmark::State& state, const ast::Ref<ast::Function>& fn) {
  int64_t calls = 0, tests = 0;
  for (auto _ : state) {
    Context ctx{task::Background(), TestWorkspace(), SymbolOf(fn), nullptr};
    AnalyzeOutcome out = AnalyzeResult(ctx);
    if (out.Err || !out.Result || !out.Result->Metrics) {
      state.SkipWithError("analysis failed");
      return;
    }
    calls += out.Result->Metrics->Call.Solver;
    tests += static_cast<int64_t>(out.Result->Tests.size());
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["solver processes/run"] = static_cast<double>(calls) / runs;
  state.counters["tests/run"] = static_cast<double>(tests) / runs;
}

void BM_SequentialBranchesZ3(benchmark::State& state) { Explore(state, Branches(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_SequentialBranchesZ3)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CountedLoopZ3(benchmark::State& state) { Explore(state, Count(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_CountedLoopZ3)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::symbolicexecution
