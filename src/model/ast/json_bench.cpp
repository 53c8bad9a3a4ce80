/*
 * Measures how the time to read a nested syntax tree from JSON grows with its depth. The text is
 * built once outside the timed loop, and the fit against a linear curve would show a reader that
 * goes over nested texts again.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "model/ast/json.h"

namespace kelvatrix::model::ast {
namespace {

// A chain of unary expressions `depth` levels deep (about 70 bytes per level).
void BM_NodeJSONDepth(benchmark::State& state) {
  const auto depth = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"nodeType":"Expression","nodeKind":"Unary","Operator":"!","X":)";
  text += R"({"nodeType":"Identifier","Name":"x"})";
  text += std::string(depth, '}');
  for (auto _ : state) {
    auto d = UnmarshalJSON(text);
    if (d.err) state.SkipWithError(d.err->Text().substr(0, 200).c_str());
    benchmark::DoNotOptimize(d);
  }
  state.SetComplexityN(depth);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// The deepest run stays 10 levels below the limit, since a deeper tree would give an error instead
// of a time.
BENCHMARK(BM_NodeJSONDepth)->Arg(250)->Arg(500)->Arg(1000)->Arg(kMaxJSONNodeDepth - 10)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::model::ast
