#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "language/adapter.h"
#include "language/golang/ast/parse_paths_with_types.h"
#include "osutils/files.h"

namespace kelvatrix::language::golang::ast {
namespace {

// The typed loading of a small project that imports fmt: the import rounds, one
// load with types through the helper, and the problems.
void BM_ParsePathsWithTypesImportingFmt(benchmark::State& state) {
  char tmpl[] = "/tmp/kvx-bench-XXXXXX";
  std::string root = ::mkdtemp(tmpl);
  std::string file = root + "/src/hello/hello.go";
  (void)osutils::MakeDirectories(osutils::ParentDirectory(file), 0755);
  (void)osutils::WriteFileAtomically(
      file, "package hello\n\nimport \"fmt\"\n\nfunc Hi(n int) string { return fmt.Sprintf(\"%d\", n) }\n", 0644);
  BuildContext context = DefaultBuildContext(root);
  context.Helper = std::make_shared<const GoHelper>(KVX_GOHELPER_PATH);
  for (auto _ : state) {
    auto r = ParsePathsWithTypes(context, {root + "/src"}, ParserOptionIgnoreTestFiles);
    if (!r.Program || !r.Problems.empty()) {
      state.SkipWithError("loading failed");
      break;
    }
  }
  (void)osutils::RemoveAll(root);
}
BENCHMARK(BM_ParsePathsWithTypesImportingFmt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::language::golang::ast
