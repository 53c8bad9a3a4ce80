// Spawns per second of `z3 -version` through the runner, from a process with a
// small heap and with a 1 GiB heap whose pages are all touched. The fork/exec
// baseline shows what copying the page tables of a large parent costs.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include "executil/run.h"

namespace kelvatrix::executil {
namespace {

constexpr std::size_t kLargeHeap = std::size_t{1} << 30;

// Holds a touched 1 GiB heap for the benchmarks that ask for one.
struct LargeHeap {
  LargeHeap() : bytes(new char[kLargeHeap]) { std::memset(bytes.get(), 1, kLargeHeap); }
  std::unique_ptr<char[]> bytes;
};

void SpawnZ3(benchmark::State& state) {
  std::unique_ptr<LargeHeap> heap;
  if (state.range(0) != 0) heap = std::make_unique<LargeHeap>();
  for (auto _ : state) {
    Command cmd;
    cmd.Cmd = {"z3", "-version"};
    cmd.Capture = true;
    RunResult r = Run(cmd);
    if (r.Err) state.SkipWithError(r.Err->Text().c_str());
    benchmark::DoNotOptimize(r.Result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) != 0 ? "1 GiB heap" : "small heap");
}
BENCHMARK(SpawnZ3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ForkExecZ3Baseline(benchmark::State& state) {
  std::unique_ptr<LargeHeap> heap;
  if (state.range(0) != 0) heap = std::make_unique<LargeHeap>();
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execlp("z3", "z3", "-version", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) != 0 ? "1 GiB heap" : "small heap");
}
BENCHMARK(ForkExecZ3Baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::executil
