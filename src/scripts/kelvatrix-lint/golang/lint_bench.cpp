#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "scripts/kelvatrix-lint/golang/lint.h"
#include "scripts/kelvatrix-lint/golang/rules.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

namespace fs = std::filesystem;

// Loading and linting GOROOT's go/... packages with their tests: the helper's
// load and the 43 rule tasks per file. Counters: files per second of the whole
// run and of the rule walk alone, peak memory of this process and of the helper.
void BM_LintGoPackages(benchmark::State& state) {
  ast::BuildContext context;
  context.GOPATH = fs::temp_directory_path().string() + "/kvx-lint-bench-empty-gopath";
  context.Helper = std::make_shared<ast::GoHelper>(KVX_GOHELPER_PATH);
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  std::size_t files = 0;
  double lintSeconds = 0;
  for (auto _ : state) {
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    ProgramResult loaded = LoadProgram(&context, {"go/..."}, {});
    std::cout.rdbuf(old);
    if (loaded.Err) {
      state.SkipWithError(loaded.Err->Text().c_str());
      return;
    }
    files = 0;
    for (const auto& p : loaded.Prog.LintedPackages()) files += p.Files.size();
    auto start = std::chrono::steady_clock::now();
    LintResult r = lint(loaded.Prog, rules(), settings);
    lintSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(r.Problems.size());
  }
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["files"] = static_cast<double>(files);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["walk files/s"] = static_cast<double>(files) * static_cast<double>(state.iterations()) / lintSeconds;
  state.counters["peak MiB"] = static_cast<double>(self.ru_maxrss) / 1024;
  state.counters["helper peak MiB"] = static_cast<double>(children.ru_maxrss) / 1024;
}
BENCHMARK(BM_LintGoPackages)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
