/*
 * Measures how fast Parse gets through a large recorded trace and how much memory the process
 * needs. BigTrace supplies the file, and the benchmark parses it from start to end in a single
 * iteration.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "osutils/temporary_directory_test.h"
#include "trace/internal/parse.h"

namespace kelvatrix::trace::internal {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kTraceBytes = 100'000'000;

// A trace of at least 100 MB from a garbage-heavy Go program, made once per machine
// in the temporary directory (it is never committed).
std::string BigTrace() {
  const std::string path = (fs::temp_directory_path() / "kvx-trace-bench-100mb.trace").string();
  std::error_code ec;
  // `file_size` returns the largest value on failure, which would pass the size test; `ec` rules
  // that out.
  if (fs::file_size(path, ec) >= kTraceBytes && !ec) return path;
  const std::string program =
      std::string(KVX_SOURCE_DIR) + "/src/trace/internal/testdata/garbage_stream.go";
  // Written under another name and renamed when complete, so an interrupted recording is not taken
  // for a finished one.
  const std::string partial = path + ".partial";
  auto r = osutils::testing::RunShell("go run " + osutils::testing::ShellQuote(program) + " " +
                                      osutils::testing::ShellQuote(partial) + " " +
                                      std::to_string(kTraceBytes) + " 2>&1");
  if (r.Status != 0) return "";
  fs::rename(partial, path, ec);
  return ec ? "" : path;
}

// Parse throughput over the whole pipeline, reading the file through a 4096-byte
// buffered stream as the trace command does.
void BM_ParseGarbageHeavyTrace(benchmark::State& state) {
  const std::string path = BigTrace();
  if (path.empty()) {
    state.SkipWithError("cannot record the trace (go run failed)");
    return;
  }
  const auto bytes = static_cast<double>(fs::file_size(path));
  std::size_t events = 0;
  for (auto _ : state) {
    std::ifstream in;
    char buffer[4096];
    // Set before `open`: whether a buffer given later takes effect depends on the library.
    in.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    in.open(path, std::ios::binary);
    ParseResult r = Parse(in);
    if (r.Err) {
      state.SkipWithError(r.Err->Text().c_str());
      return;
    }
    events = r.Events.size();
    benchmark::DoNotOptimize(r.Events.data());
  }
  // `ru_maxrss` is the peak of the whole process so far, in KiB on Linux, hence the division by
  // 1024 below.
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["MB"] = bytes / 1e6;
  state.counters["events"] = static_cast<double>(events);
  // The flag multiplies by the iterations before dividing by the time, so the figure for one pass
  // is given here.
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["Mevents/s"] =
      benchmark::Counter(static_cast<double>(events) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak MiB"] = static_cast<double>(self.ru_maxrss) / 1024;
}
BENCHMARK(BM_ParseGarbageHeavyTrace)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvatrix::trace::internal
