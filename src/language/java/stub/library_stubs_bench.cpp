// Time and peak memory of turning a library's sources (its sources JAR in the kept
// Maven repository) into stubs and translating those stubs, with the installed Java
// standard library as the preloaded dependency, beside javac's parse and attribution
// of the same sources (-proc:none, stopped after flow analysis). commons-lang3 comes
// with the set-up; scripts/bench-library-translation fetches spring-web and
// hibernate-core and runs each library in a process of its own, since the peak is the
// process's. Beside the time: the sources' and the stubs' bytes and lines and the
// translated declarations, the sizes to compare the time with (a file count hides how
// large the files are), and the CPU time of each of the two steps.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "language/java/symbol/bench_corpus_support.h"
#include "language/java/symbol/dependency_from_source.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/ast/nodes.h"
#include "model/language/language.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

namespace mast = model::ast;

struct Library {
  const char* name;
  const char* jar;  // below the Maven repository
};

const Library kLibraries[] = {
    {"commons-lang3", "org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0-sources.jar"},
    {"spring-web", "org/springframework/spring-web/6.2.12/spring-web-6.2.12-sources.jar"},
    {"hibernate-core", "org/hibernate/orm/hibernate-core/6.6.33.Final/hibernate-core-6.6.33.Final-sources.jar"},
};

// The unpacked library and the standard library, removed when the benchmarks end.
struct Corpus {
  std::string dir;
  std::string sources;  // the library's source tree
  std::string cache;    // the workspace's cache
  std::vector<mast::DependencyPtr> dependencies;
  int files = 0;
  testing::JavaSourceSize size;
  std::string err;
  ~Corpus() {
    if (!dir.empty()) (void)osutils::RemoveAll(dir);
    ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  }
};

const Corpus& Unpacked(const Library& library) {
  static std::map<std::string, Corpus> corpora;
  auto [it, fresh] = corpora.try_emplace(library.name);
  Corpus& c = it->second;
  if (!fresh) return c;
  std::string pattern = "/tmp/kvx-java-stub-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    c.err = "cannot create a scratch directory";
    return c;
  }
  c.dir = pattern;
  c.sources = c.dir + "/sources";
  c.cache = c.dir + "/cache";
  const std::string jar = std::string(kvxMavenRepository()) + "/" + library.jar;
  if (osutils::KindOfFile(jar).Kind != osutils::FileKind::Regular) {
    c.err = jar + " missing: run scripts/bench-library-translation, or scripts/setup for commons-lang3";
    return c;
  }
  const std::string installed = c.dir + "/install/build/cache";
  const std::string stdlib = installed + "/dependencies/java/stdlib";
  const std::string unzip = "unzip -q '" + jar + "' '*.java' -x 'module-info.java' -d '" + c.sources +
                            "' && unzip -q '" + std::string(KVX_STDLIB_JAVA_ARCHIVE) + "' -d '" + stdlib + "'";
  if (osutils::MakeDirectories(stdlib, 0700) || std::system(unzip.c_str()) != 0) {
    c.err = "cannot unpack " + jar + " or the standard library";
    return c;
  }
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
  auto loaded =
      mast::LoadFromCache(mast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava), c.cache);
  if (loaded.Err) {
    c.err = loaded.Err->Text();
    return c;
  }
  c.dependencies = {loaded.Dependency};
  c.size = testing::MeasureJavaFiles(c.sources);
  c.files = c.size.files;
  return c;
}

// Stubbing and translating the stubs, as the first run over a project with this
// library does.
void BM_StubAndTranslate(benchmark::State& state, const Library& library) {
  const auto& corpus = Unpacked(library);
  if (!corpus.err.empty()) {
    state.SkipWithError(corpus.err.c_str());
    return;
  }
  std::size_t problems = 0;
  std::size_t packages = 0;
  std::size_t declarations = 0;
  testing::JavaSourceSize stubSize;
  double stubbing = 0;
  double translating = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string stubs = corpus.dir + "/stubs" + std::to_string(run++) + "/";
    const double start = testing::CPUSeconds();
    StubsResult stubbed =
        generateStubsWithDependencies(corpus.cache, corpus.dependencies, corpus.sources + "/", stubs, nullptr);
    if (stubbed.Err) {
      state.SkipWithError(stubbed.Err->Text().c_str());
      return;
    }
    const double stubbed_at = testing::CPUSeconds();
    SaveSymbolsResult saved = saveSymbols(corpus.cache, corpus.dependencies, stubs, library.name);
    if (saved.Err) {
      state.SkipWithError(saved.Err->Text().c_str());
      return;
    }
    stubbing += stubbed_at - start;
    translating += testing::CPUSeconds() - stubbed_at;
    problems = stubbed.Problems.size() + saved.Problems.size();
    packages = saved.Packages.size();
    benchmark::DoNotOptimize(saved.Packages);
    state.PauseTiming();
    declarations = 0;
    for (const auto& [path, package] : saved.Packages) {
      if (package && package->Declarations) declarations += package->Declarations->size();
    }
    stubSize = testing::MeasureJavaFiles(stubs);
    (void)osutils::RemoveAll(stubs);
    state.ResumeTiming();
  }
  const double runs = std::max(run, 1);
  state.counters["files"] = corpus.files;
  state.counters["src_MB"] = corpus.size.bytes / 1e6;
  state.counters["src_klines"] = corpus.size.lines / 1e3;
  state.counters["stub_MB"] = stubSize.bytes / 1e6;
  state.counters["stub_klines"] = stubSize.lines / 1e3;
  state.counters["decls"] = static_cast<double>(declarations);
  state.counters["stub_cpu_s"] = stubbing / runs;
  state.counters["translate_cpu_s"] = translating / runs;
  state.counters["packages"] = static_cast<double>(packages);
  state.counters["problems"] = static_cast<double>(problems);
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_SELF);
}

// javac's parse and attribution of the same sources, as the measure to compare with;
// KVX_BENCH_JAVAC_CLASSPATH gives the library's own dependencies. Types of optional
// dependencies left off the class path are errors (exit status 1), after which javac
// still attributes every file as it would without them.
void BM_JavacAttributes(benchmark::State& state, const Library& library) {
  const auto& corpus = Unpacked(library);
  if (!corpus.err.empty()) {
    state.SkipWithError(corpus.err.c_str());
    return;
  }
  const char* classpath = std::getenv("KVX_BENCH_JAVAC_CLASSPATH");
  const std::string out = corpus.dir + "/javac";
  const std::string javac = "cd '" + corpus.sources + "' && find . -name '*.java' > files.txt && " +
                            "javac -proc:none -XDshould-stop.ifNoError=FLOW -XDshould-stop.ifError=FLOW -nowarn -d '" + out + "' " +
                            (classpath && *classpath ? "-cp '" + std::string(classpath) + "' " : std::string()) +
                            "@files.txt > javac.log 2>&1; test $? -le 1";
  const double before = testing::CPUSeconds(RUSAGE_CHILDREN);
  int runs = 0;
  for (auto _ : state) {
    if (std::system(javac.c_str()) != 0) {
      state.SkipWithError("javac failed (see javac.log)");
      break;
    }
    ++runs;
  }
  state.counters["files"] = corpus.files;
  state.counters["cpu_s"] = (testing::CPUSeconds(RUSAGE_CHILDREN) - before) / std::max(runs, 1);
  state.counters["peak_MB"] = testing::PeakMegabytes(RUSAGE_CHILDREN);
}

const int kRegistered = [] {
  for (const Library& library : kLibraries) {
    const int iterations = std::string(library.name) == "commons-lang3" ? 3 : 1;
    benchmark::RegisterBenchmark((std::string("BM_StubAndTranslate/") + library.name).c_str(), BM_StubAndTranslate,
                                 library)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    benchmark::RegisterBenchmark((std::string("BM_JavacAttributes/") + library.name).c_str(), BM_JavacAttributes,
                                 library)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
  }
  return 0;
}();

}  // namespace
}  // namespace kelvatrix::language::java::symbol
