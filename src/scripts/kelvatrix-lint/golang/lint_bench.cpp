// Speed of the lint rules alone (`BM_LintRules/1` and `/8` over the loaded go/...,
// 191 files: 260 and 271 files/s at load 20, most of it the generic walker; eight
// workers hardly help on a loaded machine) and end to end (`BM_LintGoPackages`: 33 to
// 60 s a run at load 20 to 30, nearly all the helper's load from source; CPU per run
// 11.7 s in the helper, 4.9 s reading its answer, 0.5 s for the rules; peak 479 MiB
// in the program and 547 MiB in the helper).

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

ast::BuildContext BenchContext() {
  ast::BuildContext context;
  context.GOPATH = fs::temp_directory_path().string() + "/kvx-lint-bench-empty-gopath";
  context.Helper = std::make_shared<ast::GoHelper>(KVX_GOHELPER_PATH);
  return context;
}

Settings BenchSettings() {
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  return settings;
}

// GOROOT's go/... packages with their tests, the expansion's echo swallowed.
ProgramResult LoadGoPackages(const ast::BuildContext& context) {
  std::ostringstream sink;
  auto* old = std::cout.rdbuf(sink.rdbuf());
  ProgramResult loaded = LoadProgram(&context, {"go/..."}, {});
  std::cout.rdbuf(old);
  return loaded;
}

std::size_t LintedFiles(const Program& prog) {
  std::size_t files = 0;
  for (const auto& p : prog.LintedPackages()) files += p.Files.size();
  return files;
}

double CPUSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Loading and linting GOROOT's go/... packages with their tests: the helper's
// load and the 43 rule tasks per file. Counters: files per second of the whole
// run and of the rule walk alone; CPU seconds per run of the helper (its load),
// of this process while reading its answer, and of the rules; peak memory of this
// process and of the helper.
void BM_LintGoPackages(benchmark::State& state) {
  ast::BuildContext context = BenchContext();
  Settings settings = BenchSettings();
  std::size_t files = 0;
  double lintSeconds = 0, helperCPU = 0, readCPU = 0, rulesCPU = 0;
  for (auto _ : state) {
    double self0 = CPUSeconds(RUSAGE_SELF), children0 = CPUSeconds(RUSAGE_CHILDREN);
    ProgramResult loaded = LoadGoPackages(context);
    if (loaded.Err) {
      state.SkipWithError(loaded.Err->Text().c_str());
      return;
    }
    double self1 = CPUSeconds(RUSAGE_SELF);
    helperCPU += CPUSeconds(RUSAGE_CHILDREN) - children0;
    readCPU += self1 - self0;
    files = LintedFiles(loaded.Prog);
    auto start = std::chrono::steady_clock::now();
    LintResult r = lint(loaded.Prog, rules(), settings);
    lintSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rulesCPU += CPUSeconds(RUSAGE_SELF) - self1;
    benchmark::DoNotOptimize(r.Problems.size());
  }
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const double runs = static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(files);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["walk files/s"] = static_cast<double>(files) * runs / lintSeconds;
  state.counters["helper CPU s"] = helperCPU / runs;
  state.counters["read CPU s"] = readCPU / runs;
  state.counters["rules CPU s"] = rulesCPU / runs;
  state.counters["peak MiB"] = static_cast<double>(self.ru_maxrss) / 1024;
  state.counters["helper peak MiB"] = static_cast<double>(children.ru_maxrss) / 1024;
}
BENCHMARK(BM_LintGoPackages)->Unit(benchmark::kMillisecond)->Iterations(2);

// The 43 rules alone over the loaded go/... packages, with 1 and 8 workers.
void BM_LintRules(benchmark::State& state) {
  static const ProgramResult loaded = LoadGoPackages(BenchContext());
  if (loaded.Err) {
    state.SkipWithError(loaded.Err->Text().c_str());
    return;
  }
  Settings settings = BenchSettings();
  const auto workers = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    LintResult r = lint(loaded.Prog, rules(), settings, workers);
    benchmark::DoNotOptimize(r.Problems.size());
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(LintedFiles(loaded.Prog)),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LintRules)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
