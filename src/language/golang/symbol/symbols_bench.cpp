#include <benchmark/benchmark.h>
#include <malloc.h>

#include "language/golang/ast/parse_paths_with_types.h"
#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

// The packages below gopath, loaded once with the build tree's Go helper.
goast::LoadingResult LoadGopath(const testing::TemporaryDirectory& gopath) {
  goast::SetDefaultGoHelper(std::make_shared<const goast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120)));
  return goast::ParsePathsWithTypes(goast::DefaultBuildContext(gopath.Path()), {gopath.Path()},
                                    ParserOptionIgnoreTestFiles);
}

// The package p of the source, loaded once.
goast::LoadingResult LoadPackage(const testing::TemporaryDirectory& gopath, const std::string& source) {
  gopath.Write("src/p/p.go", source);
  return LoadGopath(gopath);
}

// The translation of the loaded package p, once per iteration.
void TranslateRepeatedly(benchmark::State& state, const testing::TemporaryDirectory& gopath,
                         const goast::LoadingResult& loaded) {
  if (!loaded.Program) {
    state.SkipWithError("no program");
    return;
  }
  testing::TemporaryDirectory cache;
  auto context = testing::ContextFor(gopath.Path(), cache.Path());
  auto tc = TranspilationContextForSymbols(context);
  std::size_t functions = 0;
  for (auto _ : state) {
    auto r = SymbolsWithLoader(&tc, false, [&](Transpiler&) -> Loader { return [&] { return loaded; }; });
    if (r.Err || !r.Result) {
      state.SkipWithError(r.Err ? r.Err->Text().c_str() : "no result");
      return;
    }
    functions = r.Result->Packages.at("p")->Declarations->size();
  }
  state.counters["functions"] = static_cast<double>(functions);
}

// The translation alone (loaded once): signatures, bodies, type inference,
// verification and folding of a package of 200 functions with branches.
void BM_TranslateLoadedPackage(benchmark::State& state) {
  testing::TemporaryDirectory gopath;
  std::string src = "package p\n";
  for (int i = 0; i < 200; ++i) {
    std::string n = std::to_string(i);
    src += "\nfunc F" + n + "(x, y int) int {\n\tif z := x + " + n + "; z < y {\n\t\treturn z * 2\n\t} else if x > y {\n"
           "\t\treturn -x\n\t}\n\tx = x << 3\n\treturn x + y\n}\n";
  }
  TranslateRepeatedly(state, gopath, LoadPackage(gopath, src));
}
BENCHMARK(BM_TranslateLoadedPackage)->Unit(benchmark::kMillisecond);

// The same for a package of 40 files of 50 functions, whose bodies are translated
// file by file side by side: real time, since the work is on other threads.
void BM_TranslateLoadedPackageOfManyFiles(benchmark::State& state) {
  testing::TemporaryDirectory gopath;
  for (int file = 0; file < 40; ++file) {
    std::string src = "package p\n";
    for (int i = file * 50; i < (file + 1) * 50; ++i) {
      std::string n = std::to_string(i);
      src += "\nfunc F" + n + "(x int, s string) int {\n\tif x > " + n + " {\n\t\treturn len(s) + x\n\t}\n\treturn x - " +
             n + "\n}\n";
    }
    gopath.Write("src/p/f" + std::to_string(file) + ".go", src);
  }
  TranslateRepeatedly(state, gopath, LoadGopath(gopath));
}
BENCHMARK(BM_TranslateLoadedPackageOfManyFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

uint64_t HeapBytes() {
  struct mallinfo2 info = ::mallinfo2();
  return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}

// The heap that the symbols of one file of n small functions hold, in their bodies,
// coverage structures and line tables: linear in n ("KiBPerFunction" stays flat),
// since the functions share their file's line table.
void BM_SymbolsMemoryOfOneFile(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  testing::TemporaryDirectory gopath, cache;
  std::string src = "package p\n";
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    src += "\nfunc F" + k + "(a int) int {\n\tif a > " + k + " {\n\t\treturn 1\n\t}\n\treturn 2\n}\n";
  }
  auto loaded = LoadPackage(gopath, src);
  if (!loaded.Program) {
    state.SkipWithError("no program");
    return;
  }
  auto context = testing::ContextFor(gopath.Path(), cache.Path());
  auto tc = TranspilationContextForSymbols(context);
  double held = 0;
  for (auto _ : state) {
    uint64_t before = HeapBytes();
    auto r = SymbolsWithLoader(&tc, true, [&](Transpiler&) -> Loader { return [&] { return loaded; }; });
    if (r.Err || !r.Result) {
      state.SkipWithError(r.Err ? r.Err->Text().c_str() : "no result");
      return;
    }
    held = static_cast<double>(HeapBytes() - before);
  }
  state.counters["MiB"] = held / (1024 * 1024);
  state.counters["KiBPerFunction"] = held / 1024 / n;
}
BENCHMARK(BM_SymbolsMemoryOfOneFile)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
