// The cost of one solver call (spawn, solve, read) for a trivial script: the
// baseline for work on solver speed.

#include <benchmark/benchmark.h>

#include "executil/sigpipe.h"
#include "solver/z3.h"

namespace kelvatrix::solver {
namespace {

const char* const trivialScript =
    "(set-option :produce-models true)\n"
    "(declare-const x (_ BitVec 32))\n"
    "(assert (= x #x0000000a))\n"
    "(check-sat)\n"
    "(get-value (x))\n"
    "(get-model)\n";

void BM_Z3SolveAndRead(benchmark::State& state) {
  executil::IgnoreSigpipe();
  Z3CommandLine();  // the one-time probe stays out of the measurement
  Z3 z3(10);
  for (auto _ : state) {
    ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, trivialScript);
    if (r.Err || !r.Sat) {
      state.SkipWithError(r.Err ? r.Err->Text().c_str() : "unsatisfiable");
      break;
    }
    benchmark::DoNotOptimize(r.Values);
  }
}
BENCHMARK(BM_Z3SolveAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::solver
