// Time and peak memory of translating the signatures and the bodies of java/util (121
// files of the OpenJDK 17 sources that scripts/setup installs, with java/lang/Object
// and Enum), beside javac's parse, attribution and flow of the same files.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "language/java/symbol/bench_corpus_support.h"
#include "language/java/symbol/symbols.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/workspace.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::symbol {
namespace {

// The unpacked sources, removed when the benchmarks end.
struct Corpus {
  std::string dir;
  std::string root;   // the directory with java/util and java/lang below it
  std::string cache;  // the workspace's cache
  int files = 0;
  ~Corpus() {
    if (!dir.empty()) (void)osutils::RemoveAll(dir);
    if (!cache.empty()) (void)osutils::RemoveAll(cache);
  }
};

std::string TemporaryDirectory(const char* name) {
  std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
  return mkdtemp(pattern.data()) == nullptr ? "" : pattern;
}

const Corpus& JavaUtil() {
  static const Corpus corpus = [] {
    Corpus c;
    c.dir = TemporaryDirectory("kvx-java-symbol-bench");
    c.cache = TemporaryDirectory("kvx-java-symbol-bench-cache");
    if (c.dir.empty() || c.cache.empty()) return c;
    std::string unzip = "unzip -q -o /usr/lib/jvm/openjdk-17/lib/src.zip 'java.base/java/util/*' "
                        "java.base/java/lang/Object.java java.base/java/lang/Enum.java -x 'java.base/java/util/*/*' -d " +
                        c.dir;
    if (std::system(unzip.c_str()) != 0) return c;
    c.root = c.dir + "/java.base";
    c.files = testing::CountJavaFiles(c.root + "/java/util");
    return c;
  }();
  return corpus;
}

// The project alone, without configured dependencies.
std::shared_ptr<model::AnalyzeContext> JavaUtilContext(const Corpus& corpus) {
  auto analyze = std::make_shared<model::AnalyzeContext>();
  analyze->Workspace = std::make_shared<model::Workspace>(
      model::NewWorkspaceForDataPath(corpus.cache, corpus.root + "/").ForLanguage("java"));
  analyze->Workspace->Project->Configuration->Push();
  analyze->Workspace->Project->Configuration->Set("Code.Dependencies",
                                                  reflect::Any(model::config::DependencyReferences{}));
  return analyze;
}

void TranslateJavaUtil(benchmark::State& state, bool bodies) {
  const auto& corpus = JavaUtil();
  if (corpus.files == 0) {
    state.SkipWithError("OpenJDK sources missing: run scripts/setup");
    return;
  }
  auto analyze = JavaUtilContext(corpus);
  auto context = bodies ? TranspilationContextForSymbols(analyze) : TranspilationContextForSignatures(analyze);
  std::size_t problems = 0;
  for (auto _ : state) {
    auto r = symbolsWithDependencies(context, {}, false, TranspilerModeDefault);
    if (r.Err) {
      state.SkipWithError(r.Err->Text().c_str());
      return;
    }
    problems = r.Problems.size();
    benchmark::DoNotOptimize(r.Packages);
  }
  state.counters["files"] = corpus.files;
  state.counters["problems"] = static_cast<double>(problems);
  // The process's peak so far: the bodies run after the signatures.
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_SELF);
}

void BM_SignaturesOfJavaUtil(benchmark::State& state) { TranslateJavaUtil(state, false); }
void BM_BodiesOfJavaUtil(benchmark::State& state) { TranslateJavaUtil(state, true); }

// javac's parse, attribution and flow of the same files, as the measure to compare with.
void BM_JavacAttributesJavaUtil(benchmark::State& state) {
  const auto& corpus = JavaUtil();
  if (corpus.files == 0) {
    state.SkipWithError("OpenJDK sources missing: run scripts/setup");
    return;
  }
  const std::string out = TemporaryDirectory("kvx-java-symbol-bench-javac");
  const std::string javac = "cd " + corpus.root + " && javac -proc:none -XDshould-stop.ifNoError=FLOW -nowarn " +
                            "--patch-module java.base=. -d " + out + " java/util/*.java > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(javac.c_str()) != 0) {
      state.SkipWithError("javac failed");
      break;
    }
  }
  (void)osutils::RemoveAll(out);
  state.counters["files"] = corpus.files;
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_CHILDREN);
}

BENCHMARK(BM_SignaturesOfJavaUtil)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BodiesOfJavaUtil)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JavacAttributesJavaUtil)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelvatrix::language::java::symbol
