// Exploring a search loop over a string with the real solver, as a simple loop (one
// count query per batch of iterations) and with loop coverage (a fork per iteration):
// solver calls per run and paths per second.

#include <benchmark/benchmark.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;


// func Find(s string, c byte) int { for i := 0; i < len(s); i++ { if s[i] == c { return i } }; return -1 }
ast::Ref<ast::Function> Find() {
  auto zero = ast::MakeNode<ast::Literal>(ast::TypeInteger64, "0");
  auto loop = ast::MakeNode<ast::StatementLoop>();
  loop->PreCondition = Bin("<", Id("i"), ast::MakeNode<ast::ExpressionUnary>("len", Id("s")));
  auto found = ast::MakeNode<ast::StatementIf>();
  found->Condition = Bin("==", ast::MakeNode<ast::ExpressionIndex>(Id("s"), Id("i")), Id("c"));
  found->Body = Block({Return({Id("i")})});
  loop->Body = Block({found});
  loop->Post = Block({ast::MakeNode<ast::ExpressionUnary>("x++", Id("i"))});
  return Function("p/Find", {Var("s", ast::TypeString64WithUTF8), Var("c", ast::TypeCharacterUnsigned8)},
                  {ast::TypeInteger64},
                  {Declare("i", ast::TypeInteger64, zero), loop,
                   Return({ast::MakeNode<ast::Literal>(ast::TypeInteger64, "-1")})});
}

void BM_ExploreSearchLoopZ3(benchmark::State& state) {
  bool loopCoverage = state.range(0) != 0;
  auto fn = Find();
  int64_t paths = 0, calls = 0, tests = 0;
  for (auto _ : state) {
    Context ctx{task::Background(), TestWorkspace({{"TestGeneration.LoopCoverage", reflect::Any(loopCoverage)}}),
                SymbolOf(fn), nullptr};
    AnalyzeOutcome out = AnalyzeResult(ctx);
    if (out.Err || !out.Result || !out.Result->Metrics) {
      state.SkipWithError("analysis failed");
      return;
    }
    paths += out.Result->Metrics->Path.Generated;
    calls += out.Result->Metrics->Call.Solver;
    tests += static_cast<int64_t>(out.Result->Tests.size());
  }
  double runs = static_cast<double>(state.iterations());
  state.SetLabel(loopCoverage ? "loop coverage" : "simple loop");
  state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
  state.counters["solver calls/run"] = static_cast<double>(calls) / runs;
  state.counters["tests/run"] = static_cast<double>(tests) / runs;
}
BENCHMARK(BM_ExploreSearchLoopZ3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::symbolicexecution
