#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "language/golang/ast/gohelper.h"

namespace kelvatrix::language::golang::ast {
namespace {

namespace fs = std::filesystem;

// Loading GOROOT/src/strings as a package created from its files: one run of the
// helper with parsing, type checking of it and its imports, and reading the answer.
void BM_LoadStrings(benchmark::State& state) {
  fs::path dir = fs::canonical(std::string(kvxGoRoot()) + "/src/strings");
  PackageSpec spec{"strings", {}};
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.ends_with(".go") && !name.ends_with("_test.go")) spec.Files.push_back(e.path().string());
  }
  std::sort(spec.Files.begin(), spec.Files.end());
  GoHelper h(KVX_GOHELPER_PATH);
  LoadRequest req{dir.parent_path().parent_path().string(), "", {spec}};
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto r = h.Load(req);
    if (r.Err || r.Packages.empty()) {
      state.SkipWithError(r.Err ? r.Err->Text().c_str() : "no package");
      return;
    }
    nodes = 0;
    for (const auto& f : r.Packages[0].Files) {
      Inspect(f->Root(), [&](const Node&) {
        ++nodes;
        return true;
      });
    }
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LoadStrings)->Unit(benchmark::kMillisecond);

// One parse of a source given with its bytes: a helper run, its answer and the tree
// built from it, for a source nested `depth` levels deep.
void ParseSource(benchmark::State& state, const std::string& src) {
  GoHelper h(KVX_GOHELPER_PATH);
  std::vector<SourceSpec> sources{SourceSpec{"/mem/nested.go", {src.begin(), src.end()}}};
  for (auto _ : state) {
    auto r = h.Parse({}, sources);
    if (r.Err || r.Files.size() != 1 || r.Files[0]->Root() == nullptr) {
      state.SkipWithError(r.Err ? r.Err->Text().substr(0, 200).c_str() : "no tree");
      return;
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_ParseNestedParentheses(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  ParseSource(state, "package p\nvar x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\n");
}
BENCHMARK(BM_ParseNestedParentheses)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ParseNestedSliceTypes(benchmark::State& state) {
  std::string src = "package p\nvar x ";
  for (int64_t i = 0; i < state.range(0); ++i) src += "[]";
  ParseSource(state, src + "int\n");
}
BENCHMARK(BM_ParseNestedSliceTypes)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same answer for a flat source of n declarations: size without depth.
void BM_ParseWideSource(benchmark::State& state) {
  std::string src = "package p\n";
  for (int64_t i = 0; i < state.range(0); ++i) src += "var v" + std::to_string(i) + " = []int{1, 2}\n";
  ParseSource(state, src);
}
BENCHMARK(BM_ParseWideSource)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::language::golang::ast
