// Exploring a decision tree of depth 5 (32 leaves): paths per second and solver calls
// per path, with the real solver and with an instant scripted one, so that the
// engine's own cost stands apart from the solver's.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

constexpr int kDepth = 5;

// if x<depth> > 0 { ... } else { ... } down to returns of the leaf's number.
ast::Ref<ast::Statement> Tree(int depth, int leaf) {
  if (depth == kDepth) return Return({ast::MakeNode<ast::Literal>(ast::TypeInteger64, std::to_string(leaf))});
  auto s = ast::MakeNode<ast::StatementIf>();
  s->Condition = ast::MakeNode<ast::ExpressionBinary>("<", Id("x" + std::to_string(depth)),
                                                     ast::MakeNode<ast::Literal>(ast::TypeInteger64, "0"));
  s->Body = Block({Tree(depth + 1, leaf * 2)});
  s->Else = Block({Tree(depth + 1, leaf * 2 + 1)});
  return s;
}

// `solver` null: the real z3.
void Explore(benchmark::State& state, const std::function<std::shared_ptr<solver::Solver>()>& solver) {
  std::vector<ast::Ref<ast::Variable>> parameters;
  for (int i = 0; i < kDepth; ++i) parameters.push_back(Var("x" + std::to_string(i), ast::TypeInteger64));
  auto fn = Function("p/Tree", parameters, {ast::TypeInteger64}, {Tree(0, 0)});
  int64_t paths = 0, calls = 0, tests = 0;
  for (auto _ : state) {
    Context ctx{task::Background(), TestWorkspace(), SymbolOf(fn), solver ? solver() : nullptr};
    AnalyzeOutcome out = AnalyzeResult(ctx);
    if (out.Err || !out.Result || !out.Result->Metrics) {
      state.SkipWithError("analysis failed");
      return;
    }
    paths += out.Result->Metrics->Path.Generated;
    calls += out.Result->Metrics->Call.Solver;
    tests += static_cast<int64_t>(out.Result->Tests.size());
  }
  state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
  state.counters["solver calls/path"] = paths ? static_cast<double>(calls) / static_cast<double>(paths) : 0;
  state.counters["tests/run"] = static_cast<double>(tests) / static_cast<double>(state.iterations());
}
void BM_ExploreDecisionTreeZ3(benchmark::State& state) { Explore(state, nullptr); }

// Every query satisfiable at once, without values.
void BM_ExploreDecisionTreeScripted(benchmark::State& state) {
  Explore(state, [] { return std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()}); });
}

BENCHMARK(BM_ExploreDecisionTreeZ3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExploreDecisionTreeScripted)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::symbolicexecution
