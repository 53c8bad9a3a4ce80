// Parse and read throughput of the typed Java grammar tree on OpenJDK sources
// (scripts/setup installs them): one large file (Character.java) and java/util whole.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/parse.h"
#include "language/treesitter/runtime.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// The sources matching `pattern` in the OpenJDK source archive, unpacked once.
std::vector<std::string> Sources(const std::string& pattern) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/kvx-java-bench-XXXXXX";
  std::vector<std::string> out;
  if (mkdtemp(dir) == nullptr) return out;
  // The quotes keep the shell from expanding the pattern; unzip matches it itself, and its "*"
  // also crosses slashes, so subpackages are included.
  std::string cmd = "unzip -q -o /usr/lib/jvm/openjdk-17/lib/src.zip '" + pattern + "' -d " + dir;
  // If unzip fails, the list stays empty and Run skips the benchmark with a message.
  if (std::system(cmd.c_str()) == 0) {
    (void)osutils::Walk(dir, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) {
      // The length test comes first, so that size() - 5 cannot wrap around.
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

const std::vector<std::string>& Character() {
  // The library may call a benchmark function several times to settle its iteration count; the
  // static keeps the archive from being unpacked each time.
  static auto s = Sources("java.base/java/lang/Character.java");
  return s;
}
const std::vector<std::string>& JavaUtil() {
  static auto s = Sources("java.base/java/util/*");
  return s;
}

// Measures either the bare parser or ParseSource. The sources are loaded before the timed loop
// starts, so unpacking does not count.
void Run(benchmark::State& state, const std::vector<std::string>& sources, bool read) {
  if (sources.empty()) {
    state.SkipWithError("OpenJDK sources missing: run scripts/setup");
    return;
  }
  size_t bytes = 0;
  for (const auto& s : sources) bytes += s.size();
  kelvatrix::language::treesitter::Parser parser(JavaLanguage());
  for (auto _ : state) {
    for (const auto& s : sources) {
      if (read) {
        // ParseSource takes its text by value, so this figure includes a copy of the source and
        // the escape translation besides building the typed tree.
        benchmark::DoNotOptimize(ParseSource(s));
      } else {
        auto tree = parser.ParseString(s);
        benchmark::DoNotOptimize(tree.RootNode());
      }
    }
  }
  // One iteration covers all sources, so the total is their summed size times the iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ParseOnlyCharacter(benchmark::State& state) { Run(state, Character(), false); }
void BM_ParseAndReadCharacter(benchmark::State& state) { Run(state, Character(), true); }
void BM_ParseOnlyJavaUtil(benchmark::State& state) { Run(state, JavaUtil(), false); }
void BM_ParseAndReadJavaUtil(benchmark::State& state) { Run(state, JavaUtil(), true); }

BENCHMARK(BM_ParseOnlyCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnlyJavaUtil)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadJavaUtil)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
