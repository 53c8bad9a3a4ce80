/*
 * Measures what forking a path costs, and how long the default scheduler takes to accept and hand
 * out many paths. The long path and the queued paths are built before the timed loops, so their
 * construction stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/scheduler.h"

namespace kelvatrix::symbolicexecution {
namespace {

PathRef largePath() {
  auto p = Path::NewPath(testing::EngineScope());
  for (int i = 0; i < 200; ++i) p->AddVariable("v" + std::to_string(i), ast::TypeInteger32);
  auto c = ast::MakeNode<ast::Identifier>("c");
  // One shared node is enough, because each call still adds its own link to the condition or the
  // trail.
  for (int i = 0; i < 2000; ++i) p->AddConstraint(c);
  for (int i = 0; i < 1000; ++i) p->Cover(c, coverage::NodeCoverageTrue);
  return p;
}

// A fork: the clone, and on it the first write of a version and a constraint.
void BM_ClonePath(benchmark::State& state) {
  auto p = largePath();
  auto c = ast::MakeNode<ast::Identifier>("c");
  for (auto _ : state) {
    auto clone = p->Clone();
    clone->SetVariable("v7");
    clone->AddConstraint(c);
    benchmark::DoNotOptimize(clone);
  }
}
BENCHMARK(BM_ClonePath);

// The clone alone, before either side writes.
void BM_ClonePathOnly(benchmark::State& state) {
  auto p = largePath();
  for (auto _ : state) benchmark::DoNotOptimize(p->Clone());
}
BENCHMARK(BM_ClonePathOnly);

void BM_PriorityQueue10000Paths(benchmark::State& state) {
  std::vector<PathRef> paths;
  for (int i = 0; i < 10000; ++i) {
    auto p = Path::NewPath(testing::EngineScope());
    p->metrics.LoopOpen();
    // Gives the paths 0 to 6 iterations, so their metrics differ: i = 13 gets 6, i = 14 none.
    for (int k = 0; k < i % 7; ++k) p->metrics.LoopIteration();
    paths.push_back(p);
  }
  for (auto _ : state) {
    // A new scheduler per round is part of the measured time, as is draining it until no path
    // comes back.
    auto q = defaultScheduler(nullptr, paths.front()->scope, nullptr);
    for (const auto& p : paths) q->AddPath(p);
    while (auto p = q->NextPath()) benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PriorityQueue10000Paths)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::symbolicexecution
