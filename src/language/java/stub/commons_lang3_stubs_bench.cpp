// Time and peak memory of turning commons-lang3 3.14.0's sources (the sources JAR the
// set-up keeps in its Maven repository) into stubs and translating those stubs, with
// the installed Java standard library as the preloaded dependency, beside javac's
// parse and attribution of the same sources.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "language/java/symbol/dependency_from_source.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/language/language.h"
#include "language/java/symbol/bench_corpus_support.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

namespace mast = model::ast;

// The unpacked library and the standard library, removed when the benchmarks end.
struct Corpus {
  std::string dir;
  std::string sources;  // commons-lang3's source tree
  std::string cache;    // the workspace's cache
  std::vector<mast::DependencyPtr> dependencies;
  int files = 0;
  std::string err;
  ~Corpus() {
    if (!dir.empty()) (void)osutils::RemoveAll(dir);
    ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  }
};

const Corpus& CommonsLang3() {
  static const Corpus corpus = [] {
    Corpus c;
    std::string pattern = "/tmp/kvx-java-stub-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      c.err = "cannot create a scratch directory";
      return c;
    }
    c.dir = pattern;
    c.sources = c.dir + "/sources";
    c.cache = c.dir + "/cache";
    const std::string jar = std::string(kvxMavenRepository()) +
                            "/org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0-sources.jar";
    const std::string installed = c.dir + "/install/build/cache";
    const std::string stdlib = installed + "/dependencies/java/stdlib";
    const std::string unzip = "unzip -q '" + jar + "' 'org/*' -d '" + c.sources + "' && unzip -q '" +
                              std::string(KVX_STDLIB_JAVA_ARCHIVE) + "' -d '" + stdlib + "'";
    if (osutils::MakeDirectories(stdlib, 0700) || std::system(unzip.c_str()) != 0) {
      c.err = "commons-lang3 sources or the standard library missing: run scripts/setup";
      return c;
    }
    ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
    auto loaded = mast::LoadFromCache(mast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava),
                                      c.cache);
    if (loaded.Err) {
      c.err = loaded.Err->Text();
      return c;
    }
    c.dependencies = {loaded.Dependency};
    c.files = testing::CountJavaFiles(c.sources);
    return c;
  }();
  return corpus;
}

// Stubbing and translating the stubs, as the first run over a project with this
// library does.
void BM_StubAndTranslateCommonsLang3(benchmark::State& state) {
  const auto& corpus = CommonsLang3();
  if (!corpus.err.empty()) {
    state.SkipWithError(corpus.err.c_str());
    return;
  }
  std::size_t problems = 0;
  std::size_t packages = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string stubs = corpus.dir + "/stubs" + std::to_string(run++) + "/";
    StubsResult stubbed = generateStubsWithDependencies(corpus.cache, corpus.dependencies, corpus.sources + "/",
                                                        stubs, nullptr);
    if (stubbed.Err) {
      state.SkipWithError(stubbed.Err->Text().c_str());
      return;
    }
    SaveSymbolsResult saved = saveSymbols(corpus.cache, corpus.dependencies, stubs, "commons-lang3");
    if (saved.Err) {
      state.SkipWithError(saved.Err->Text().c_str());
      return;
    }
    problems = stubbed.Problems.size() + saved.Problems.size();
    packages = saved.Packages.size();
    benchmark::DoNotOptimize(saved.Packages);
    state.PauseTiming();
    (void)osutils::RemoveAll(stubs);
    state.ResumeTiming();
  }
  state.counters["files"] = corpus.files;
  state.counters["packages"] = static_cast<double>(packages);
  state.counters["problems"] = static_cast<double>(problems);
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_SELF);
}

// javac's parse and attribution of the same sources, as the measure to compare with.
void BM_JavacAttributesCommonsLang3(benchmark::State& state) {
  const auto& corpus = CommonsLang3();
  if (!corpus.err.empty()) {
    state.SkipWithError(corpus.err.c_str());
    return;
  }
  const std::string out = corpus.dir + "/javac";
  const std::string javac = "cd '" + corpus.sources + "' && find org -name '*.java' > files.txt && " +
                            "javac -proc:none -XDshould-stop.ifNoError=FLOW -nowarn -d '" + out +
                            "' @files.txt > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(javac.c_str()) != 0) {
      state.SkipWithError("javac failed");
      break;
    }
  }
  state.counters["files"] = corpus.files;
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_CHILDREN);
}

BENCHMARK(BM_StubAndTranslateCommonsLang3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JavacAttributesCommonsLang3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelvatrix::language::java::symbol
