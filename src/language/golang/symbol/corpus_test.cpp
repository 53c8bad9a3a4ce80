#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <utility>

#include "language/golang/symbol/translation_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::golang::symbol {
namespace {

namespace fs = std::filesystem;

// The loader's answer for one load of the given packages by the helper: the created
// packages with their files and errors.
goast::LoadingResult LoadBatch(const std::string& gopath, const std::vector<goast::PackageSpec>& specs) {
  goast::LoadingResult out;
  for (const auto& s : specs) out.Packages[s.Path] = s.Files;
  goast::GoHelper helper(KVX_GOHELPER_PATH, std::chrono::minutes(10));
  auto loaded = helper.Load(goast::LoadRequest{gopath, "", specs});
  if (loaded.Err) {
    out.Problems.push_back(loaded.Err);
    return out;
  }
  out.Program = goast::NewProgram();
  for (const auto& p : loaded.Packages) {
    if (!p.Initial) continue;
    auto info = std::make_shared<goast::PackageInfo>();
    info->Path = p.Path;
    info->Name = p.Name;
    info->Types = loaded.Types;
    info->Files = p.Files;
    info->Errors = p.Errors;
    out.Program->Packages[p.Path] = info;
  }
  return out;
}

// The catalogue's name of the error a problem carries, or its text up to the first
// colon or line break when it carries none.
std::string ErrorValue(const Error& problem) {
  for (const auto& entry : ErrorCatalogue()) {
    if (ContainsError(problem, *entry.value)) return std::string(entry.name);
  }
  std::string text = problem->Text();
  if (auto close = text.find(") "); text.rfind("(", 0) == 0 && close != std::string::npos) text = text.substr(close + 2);
  return "other: " + text.substr(0, std::min(text.find(':'), text.find('\n')));
}

struct CorpusCounts {
  std::size_t packages = 0, functions = 0, problems = 0, withDump = 0;
  std::map<std::string, std::size_t> byError;
};

// Translates every package below `src` (each from its own files, under its import
// path relative to `src`), with imports resolved through `gopath` and GOROOT, in
// batches. No translation may crash.
// KELVATRIX_GO_CORPUS_SHARD="i/n" translates only every n-th batch from the i-th on,
// so that n processes share a run.
std::pair<std::size_t, std::size_t> Shard() {
  const char* shard = std::getenv("KELVATRIX_GO_CORPUS_SHARD");
  std::size_t i = 0, n = 1;
  if (shard == nullptr || std::sscanf(shard, "%zu/%zu", &i, &n) != 2 || n == 0 || i >= n) return {0, 1};
  return {i, n};
}

void TranslateTree(const fs::path& src, const std::string& gopath, const std::set<std::string>& skipped,
                   CorpusCounts& counts) {
  // Named copies: lambdas cannot capture structured bindings in every compiler.
  const auto [shardIndex, shardCount] = Shard();
  const std::size_t shard = shardIndex, shards = shardCount;
  std::size_t batches = 0;
  std::map<std::string, std::vector<std::string>> dirs;
  for (auto it = fs::recursive_directory_iterator(src, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "testdata" || name.starts_with(".") || name.starts_with("_"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".go" && !name.ends_with("_test.go")) {
      dirs[it->path().parent_path().string()].push_back(it->path().string());
    }
  }
  testing::TemporaryDirectory cache;
  auto context = testing::ContextFor(gopath, cache.Path());
  std::vector<goast::PackageSpec> batch;
  auto flush = [&] {
    // A failing batch must not stay for the next one.
    std::vector<goast::PackageSpec> specs = std::exchange(batch, {});
    if (batches++ % shards != shard) return;
    counts.packages += specs.size();
    auto tc = TranspilationContextForSymbols(context);
    auto r = SymbolsWithLoader(&tc, false, [&](Transpiler&) -> Loader {
      return [&] { return LoadBatch(gopath, specs); };
    });
    ASSERT_FALSE(ContainsError(r.Err, ErrRecoverPanic)) << specs[0].Path << ": " << r.Err->Text();
    ASSERT_NE(r.Result, nullptr) << specs[0].Path << ": " << (r.Err ? r.Err->Text() : "");
    for (const auto& p : r.Result->Problems) {
      EXPECT_FALSE(ContainsError(p, ErrRecoverPanic)) << specs[0].Path << ": " << p->Text().substr(0, 2000);
      ++counts.byError[ErrorValue(p)];
      ++counts.problems;
      counts.withDump += p->Text().find("*ast.") != std::string::npos;
    }
    // What verification kept: functions and the methods of types.
    for (const auto& [path, package] : r.Result->Packages) {
      if (!package->Declarations) continue;
      for (const auto& d : *package->Declarations) {
        if (mast::IsA<mast::Function>(*d)) ++counts.functions;
        if (!d->IsFamily(mast::Family::DeclarationComposed)) continue;
        d->IterateDeclarations(
            [&](const mast::Ref<mast::Declaration>& m) { counts.functions += mast::IsA<mast::Function>(*m); });
      }
    }
  };
  for (auto& [dir, files] : dirs) {
    std::string path = fs::relative(dir, src).string();
    if (skipped.count(path)) continue;
    std::sort(files.begin(), files.end());
    batch.push_back({path, files});
    if (batch.size() == 40) flush();
  }
  if (!batch.empty()) flush();
}

void Report(const std::string& what, const CorpusCounts& counts) {
  std::cout << what << ": " << counts.packages << " packages, " << counts.functions << " functions translated, "
            << counts.problems << " problems (" << counts.withDump << " with a Go node dump)\n";
  std::vector<std::pair<std::size_t, std::string>> sorted;
  for (const auto& [value, count] : counts.byError) sorted.emplace_back(count, value);
  std::sort(sorted.rbegin(), sorted.rend());
  for (const auto& [count, value] : sorted) std::cout << "  " << count << "\t" << value << "\n";
}

// Translates every package of GOROOT/src and of the corpus GOPATH (the vendored
// modules of the Go tools the build fetches). Minutes long: runs only with KELVATRIX_GO_CORPUS set.
// Functions outside the translated subset are reported with the catalogue's errors.
TEST(GoCorpus, WholeGorootTranslatesWithoutCrash) {
  if (!std::getenv("KELVATRIX_GO_CORPUS")) GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1";
  fs::path goroot = fs::canonical(std::string(kvxGoRoot()) + "/src");
  CorpusCounts counts;
  // unsafe is built into the type checker.
  TranslateTree(goroot, goroot.parent_path().string(), {"unsafe"}, counts);
  Report("GOROOT", counts);
  EXPECT_GT(counts.functions, Shard().second == 1 ? 100u : 0u);

  fs::path gocode = std::string(kvxGoCorpusPath()) + "/src";
  if (!fs::is_directory(gocode)) return;
  CorpusCounts modules;
  TranslateTree(fs::canonical(gocode), fs::canonical(gocode).parent_path().string(), {}, modules);
  Report("corpus GOPATH", modules);
  EXPECT_GT(modules.functions, Shard().second == 1 ? 100u : 0u);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
