// Throughput of parse, read and transpile together on java/util of the OpenJDK sources
// (scripts/setup installs them); parse_bench has parse and read alone.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// Measures how fast a fixed set of Java sources goes through ParseSourceAsCompilationUnit. The
// sources are unpacked into a temporary directory, read into memory and the directory is removed,
// so the timed loop touches no source files. A failed unpacking leaves the list empty, which the
// benchmark reports as an error instead of timing nothing.
std::vector<std::string> JavaUtilSources() {
  char dir[] = "/tmp/kvx-java-transpile-bench-XXXXXX";
  std::vector<std::string> out;
  if (mkdtemp(dir) == nullptr) return out;
  std::string cmd = "unzip -q -o /usr/lib/jvm/openjdk-17/lib/src.zip 'java.base/java/util/*' -d " + std::string(dir);
  if (std::system(cmd.c_str()) == 0) {
    (void)osutils::Walk(dir, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) {
      if (!e && !isDir && path.size() > 5 && path.compare(path.size() - 5, 5, ".java") == 0) {
        osutils::ReadFileResult r = osutils::ReadFile(path);
        if (!r.Err) out.push_back(std::move(r.Bytes));
      }
      return kelvatrix::Error();
    });
  }
  (void)osutils::RemoveAll(dir);
  return out;
}

// The static is filled on the first call and kept for the process, even when it came out empty, so
// later runs do not unpack again.
const std::vector<std::string>& JavaUtil() {
  static auto s = JavaUtilSources();
  return s;
}

void BM_ParseReadAndTranspileJavaUtil(benchmark::State& state) {
  const auto& sources = JavaUtil();
  if (sources.empty()) {
    state.SkipWithError("OpenJDK sources missing: run scripts/setup");
    return;
  }
  // Summed once for a single pass over the sources; multiplying by the iteration count later gives
  // the total processed.
  size_t bytes = 0;
  for (const auto& s : sources) bytes += s.size();
  size_t problems = 0;
  for (auto _ : state) {
    for (const auto& s : sources) {
      CompilationUnitResult r = ParseSourceAsCompilationUnit(s);
      problems += r.Problems.size();
      benchmark::DoNotOptimize(r.File);
    }
  }
  // Problems are totalled over all iterations, so a single one marks the run as failed.
  if (problems != 0) state.SkipWithError("java/util did not convert cleanly");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(sources.size());
}

BENCHMARK(BM_ParseReadAndTranspileJavaUtil)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
