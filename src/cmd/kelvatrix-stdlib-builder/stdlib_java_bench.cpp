// Loading the installed Java standard library: the archive unpacked below a second
// root, then every package read and decoded, as the first Java analysis of a run
// does. Each iteration loads a fresh record (the registry keeps loaded ones): the
// unpacked version directory is renamed to a new version first.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/language/language.h"
#include "osutils/files.h"

namespace kelvatrix {
namespace {

void BM_LoadInstalledJavaStandardLibrary(benchmark::State& state) {
  std::string dir = "/tmp/kvx-stdlib-bench-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("cannot create a scratch directory");
    return;
  }
  const std::string installed = dir + "/install/build/cache";
  const std::string stdlib = installed + "/dependencies/java/stdlib";
  const std::string unzip = "unzip -q '" + std::string(KVX_STDLIB_JAVA_ARCHIVE) + "' -d '" + stdlib + "'";
  if (osutils::MakeDirectories(stdlib, 0700) || std::system(unzip.c_str()) != 0) {
    state.SkipWithError("cannot unpack the archive");
    (void)osutils::RemoveAll(dir);
    return;
  }
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
  int64_t packages = 0;
  int run = 0;
  std::string previous = "@dev";
  for (auto _ : state) {
    state.PauseTiming();
    const std::string version = "@bench" + std::to_string(run++);
    if (std::rename((stdlib + "/" + previous).c_str(), (stdlib + "/" + version).c_str()) != 0) {
      state.SkipWithError("cannot rename the version directory");
      break;
    }
    previous = version;
    const auto reference = model::ast::NewDependencyReference("stdlib", version, model::language::LanguageJava);
    state.ResumeTiming();
    auto loaded = model::ast::LoadFromCache(reference, dir + "/workspace-cache");
    if (loaded.Err) {
      state.SkipWithError(loaded.Err->Text().c_str());
      break;
    }
    auto read = loaded.Dependency->Packages();
    if (read.Err) {
      state.SkipWithError(read.Err->Text().c_str());
      break;
    }
    packages += static_cast<int64_t>(read.Packages.size());
  }
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  model::ast::SetDependencyCacheDirectoryAlternativePath("");
  (void)osutils::RemoveAll(dir);
  state.counters["packages"] = benchmark::Counter(static_cast<double>(packages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadInstalledJavaStandardLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix
