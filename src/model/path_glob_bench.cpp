#include <benchmark/benchmark.h>

#include <string>

#include "model/path_glob.h"

namespace kelvatrix::model {
namespace {

std::string Repeat(std::string_view s, int64_t n) {
  std::string out;
  for (int64_t i = 0; i < n; ++i) out += s;
  return out;
}

// n brace groups against a text that matches all but its last byte: every group has
// two ways on, which an expansion would multiply.
void BM_GlobBraceGroups(benchmark::State& state) {
  std::string pattern = Repeat("{a,b}", state.range(0));
  std::string text = Repeat("a", state.range(0) - 1) + "z";
  for (auto _ : state) {
    auto r = GlobMatch(pattern, text);
    if (r.err || r.matched) state.SkipWithError("unexpected match");
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlobBraceGroups)->RangeMultiplier(4)->Range(16, 1024)->Complexity(benchmark::oN);

// A path of n segments against "**" between fixed segments, brace groups inside.
void BM_GlobDoubleStarPath(benchmark::State& state) {
  std::string pattern = "src/**/{x,y,z}/**/{a,b}*.go";
  std::string path = "src/" + Repeat("d/", state.range(0)) + "x/e/bc.go";
  for (auto _ : state) {
    auto r = GlobMatch(pattern, path);
    if (r.err || !r.matched) state.SkipWithError("no match");
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlobDoubleStarPath)->RangeMultiplier(2)->Range(128, 2048)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::model
