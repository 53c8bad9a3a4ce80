#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "language/golang/ast/gohelper.h"

namespace kelvatrix::language::golang::ast {
namespace {

namespace fs = std::filesystem;

// Loading GOROOT/src/strings as a package created from its files: one run of the
// helper with parsing, type checking of it and its imports, and reading the answer.
void BM_LoadStrings(benchmark::State& state) {
  fs::path dir = fs::canonical("/usr/lib/go-1.19/src/strings");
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

}  // namespace
}  // namespace kelvatrix::language::golang::ast
