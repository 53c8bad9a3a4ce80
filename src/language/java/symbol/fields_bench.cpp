// Translating one class of many fields, as `symbols` does: the work per field must
// not grow with the number of fields already declared.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "language/java/register.h"
#include "language/java/symbol/symbols.h"
#include "model/ast/dependency_reference.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/workspace.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::symbol {
namespace {

// A project with the one class Wide of `fields` fields (every fourth static, every
// third with an initializer) and one method.
struct WideClass {
  // Both stay empty when a temporary directory could not be made. The benchmark tests dir before
  // use, and the destructor removes only what was set.
  std::string dir, cache;
  explicit WideClass(int fields) {
    std::string pattern = "/tmp/kvx-java-fields-bench-XXXXXX";
    std::string cachePattern = "/tmp/kvx-java-fields-bench-cache-XXXXXX";
    // mkdtemp writes the final name into the buffer it is given, so each pattern holds the real
    // path afterwards.
    if (mkdtemp(pattern.data()) == nullptr || mkdtemp(cachePattern.data()) == nullptr) return;
    dir = pattern;
    cache = cachePattern;
    std::string source = "package wide;\n\npublic class Wide {\n";
    for (int i = 0; i < fields; ++i) {
      const std::string n = std::to_string(i);
      // The two remainders are independent: f0 is "static int f0 = 0", f1 is "int f1", f3 is "int
      // f3 = 3" and f4 is "static int f4".
      source += std::string("  ") + (i % 4 == 0 ? "static " : "") + "int f" + n + (i % 3 == 0 ? " = " + n : "") + ";\n";
    }
    // The method returns f1, so the class needs at least two fields to be valid Java.
    source += "\n  public int first() {\n    return f1;\n  }\n}\n";
    (void)osutils::MakeDirectories(dir + "/wide", 0700);
    (void)osutils::WriteFileAtomically(dir + "/wide/Wide.java", source, 0600);
  }
  ~WideClass() {
    if (!dir.empty()) (void)osutils::RemoveAll(dir);
    if (!cache.empty()) (void)osutils::RemoveAll(cache);
  }
};

// The shipped standard library, unpacked once as the installation would.
bool InstallStandardLibrary() {
  // A static local is initialized once per process, so the sizes share one unpacked library and
  // one registration. A failure is remembered too and not tried again.
  static const bool installed = [] {
    std::string pattern = "/tmp/kvx-java-fields-bench-install-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    const std::string cache = pattern + "/build/cache";
    // MakeDirectories returns an error, which is true on failure.
    if (osutils::MakeDirectories(cache + "/dependencies/java/stdlib", 0700)) return false;
    const std::string unzip =
        "unzip -q '" + std::string(KVX_STDLIB_JAVA_ARCHIVE) + "' -d '" + cache + "/dependencies/java/stdlib'";
    if (std::system(unzip.c_str()) != 0) return false;
    ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", cache.c_str(), 1);
    language::java::Register();
    return true;
  }();
  return installed;
}

void BM_SymbolsOfWideClass(benchmark::State& state) {
  WideClass wide(static_cast<int>(state.range(0)));
  // The library is unpacked only once the class directory exists; either failure skips the run
  // with a message.
  if (wide.dir.empty() || !InstallStandardLibrary()) {
    state.SkipWithError("no temporary directory or no standard library");
    return;
  }
  auto analyze = std::make_shared<model::AnalyzeContext>();
  analyze->Workspace =
      std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(wide.cache, wide.dir + "/").ForLanguage("java"));
  analyze->Workspace->Project->Configuration->Push();
  analyze->Workspace->Project->Configuration->Set(
      "Code.Dependencies", reflect::Any(model::config::DependencyReferences{std::make_shared<model::ast::DependencyReference>(
                               model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava))}));
  analyze->Workspace->Project->Configuration->Set("Code.DisableFetchingDependencies", reflect::Any(true));
  auto context = TranspilationContextForSymbols(analyze);
  // The workspace, configuration and context are built before the loop and so are not part of the
  // measured time.
  for (auto _ : state) {
    auto r = symbolsWithDependencies(context, {}, false, TranspilerModeDefault);
    if (r.Err) {
      state.SkipWithError(r.Err->Text().c_str());
      return;
    }
    // Keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(r.Packages);
  }
  state.SetComplexityN(state.range(0));
}
// Each size doubles the one before: work linear in the fields doubles the time per step, while a
// search through the earlier fields would come close to four times. One iteration per size means
// each context is used once.
BENCHMARK(BM_SymbolsOfWideClass)->Arg(17500)->Arg(35000)->Arg(70000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvatrix::language::java::symbol
