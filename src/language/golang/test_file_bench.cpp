// Writing Go test files in packages of many files: what the package scope costs.
// Every iteration works in a fresh package (nothing read before), and the counter
// "helper_runs" is the number of Go helper runs per iteration.

#include <benchmark/benchmark.h>

#include "language/golang/adapter.h"
#include "language/golang/unittest/styles_test_support.h"
#include "language/test_file.h"
#include "model/config/store.h"
#include "model/test_generation.h"

namespace kelvatrix::language::golang {
namespace {

using namespace unittest::testing;

// A package "wide" of `files` files f0.go ... with one function each, and a context
// over it.
struct WidePackage {
  GoPath gopath;
  std::string dataPath;
  model::AnalyzeContext context;

  explicit WidePackage(int files) {
    for (int i = 0; i < files; ++i) {
      const std::string n = std::to_string(i);
      gopath.Write("wide/f" + n + ".go", "package wide\n\nvar v" + n + " = " + n + "\n\nfunc F" + n +
                                            "(x int) int {\n\tif x < " + n + " {\n\t\treturn -x\n\t}\n\treturn x\n}\n");
    }
    dataPath = gopath.Root() + "/src/wide/";
    auto ws = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(gopath.Root() + "/cache", dataPath));
    ws->Project->Configuration->Push();
    ws->Project->Configuration->Set("TestGeneration.UnitTestStyle", model::UnitTestStyle{"table-driven-kelvatrix"});
    context.Workspace = ws;
  }

  // Two tests of Fi, as the engine finds them.
  AnalyzeTests TestsOf(int i) const {
    const std::string n = std::to_string(i);
    auto f = FunctionSymbol("wide", "F" + n, {Param("x", ast::TypeInt())}, {Param("", ast::TypeInt())}, nullptr,
                            "f" + n + ".go");
    return {TestOf(f, 1, {{Int("-1000")}, {{Int("1000")}}}), TestOf(f, 2, {{Int("1000")}, {{Int("1000")}}})};
  }
};

// The tests of one function written into its test file.
void BM_WriteTestsOfOneFunction(benchmark::State& state) {
  Helper();
  std::uint64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WidePackage p(static_cast<int>(state.range(0)));
    const std::uint64_t before = ast::GoHelper::Runs();
    state.ResumeTiming();
    auto written = WriteUnitTest(p.context, *DefaultAdapter(), p.TestsOf(0));
    state.PauseTiming();
    runs += ast::GoHelper::Runs() - before;
    if (written.Err) {
      state.SkipWithError(written.Err->Text().substr(0, 200).c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.counters["helper_runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriteTestsOfOneFunction)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// One test file per file of the package, as a run over the whole package writes them.
void BM_WriteTestsOfEveryFile(benchmark::State& state) {
  Helper();
  std::uint64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WidePackage p(static_cast<int>(state.range(0)));
    const std::uint64_t before = ast::GoHelper::Runs();
    state.ResumeTiming();
    for (int i = 0; i < state.range(0); ++i) {
      auto written = WriteUnitTest(p.context, *DefaultAdapter(), p.TestsOf(i));
      if (written.Err) {
        state.SkipWithError(written.Err->Text().substr(0, 200).c_str());
        return;
      }
    }
    state.PauseTiming();
    runs += ast::GoHelper::Runs() - before;
    state.ResumeTiming();
  }
  state.counters["helper_runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriteTestsOfEveryFile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvatrix::language::golang
