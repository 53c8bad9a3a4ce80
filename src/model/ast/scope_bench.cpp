// Cost of cloning a scope (the engine clones one per forked path) and of lookups.

#include <benchmark/benchmark.h>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {
namespace {

// A scope of `levels` levels with `names` names each.
Scope Filled(int levels, int names) {
  Scope s = Scope::NewScope();
  for (int l = 0; l < levels; ++l) {
    if (l > 0) s.Push();
    for (int n = 0; n < names; ++n) s.Add("p/name" + std::to_string(l) + "_" + std::to_string(n), TypeInteger32);
  }
  return s;
}

void BM_Clone(benchmark::State& state) {
  Scope s = Filled(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    Scope c = s.Clone();
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_Clone)->Args({4, 10})->Args({8, 1000})->Args({16, 10000});

void BM_CloneThenWrite(benchmark::State& state) {
  Scope s = Filled(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    Scope c = s.Clone();
    c.Push();
    c.Add("fresh", TypeInteger32);  // a new level: no copy of the shared ones
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CloneThenWrite)->Args({8, 1000});

void BM_LookupOutermost(benchmark::State& state) {
  int levels = static_cast<int>(state.range(0));
  Scope s = Filled(levels, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(s.Get("p/name0_500"));
}
BENCHMARK(BM_LookupOutermost)->Arg(4)->Arg(16);

void BM_LookupInnermost(benchmark::State& state) {
  Scope s = Filled(static_cast<int>(state.range(0)), 1000);
  std::string name = "p/name" + std::to_string(state.range(0) - 1) + "_500";
  for (auto _ : state) benchmark::DoNotOptimize(s.Get(name));
}
BENCHMARK(BM_LookupInnermost)->Arg(4)->Arg(16);

void BM_LookupMiss(benchmark::State& state) {
  Scope s = Filled(static_cast<int>(state.range(0)), 1000);
  for (auto _ : state) benchmark::DoNotOptimize(s.Get("p/absent"));
}
BENCHMARK(BM_LookupMiss)->Arg(16);

}  // namespace
}  // namespace kelvatrix::model::ast
