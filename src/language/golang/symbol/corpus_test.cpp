#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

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

// The kind of a problem: its text without severity and internal-error prefix, up to
// the first colon or line break.
std::string Kind(std::string text) {
  if (auto close = text.find(") "); text.rfind("(", 0) == 0 && close != std::string::npos) text = text.substr(close + 2);
  const std::string internal = "Internal error: ";
  if (text.rfind(internal, 0) == 0) text = text.substr(internal.size());
  return text.substr(0, std::min(text.find(':'), text.find('\n')));
}

// Translates every package of GOROOT/src in batches. Minutes long: runs only with
// KELVATRIX_GO_CORPUS set. No translation may crash; functions outside the
// translated subset are reported with the catalogue's errors.
TEST(GoCorpus, WholeGorootTranslatesWithoutCrash) {
  if (!std::getenv("KELVATRIX_GO_CORPUS")) GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1";
  fs::path src = fs::canonical("/usr/lib/go-1.19/src");
  std::string root = src.parent_path().string();
  std::map<std::string, std::vector<std::string>> dirs;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    std::string name = e.path().filename().string();
    if (e.is_regular_file() && e.path().extension() == ".go" && !name.ends_with("_test.go")) {
      dirs[e.path().parent_path().string()].push_back(e.path().string());
    }
  }
  testing::TemporaryDirectory cache;
  auto context = testing::ContextFor(root, cache.Path());
  std::size_t packages = 0, functions = 0, problems = 0;
  std::map<std::string, std::size_t> byError;
  std::vector<goast::PackageSpec> batch;
  auto flush = [&] {
    auto tc = TranspilationContextForSymbols(context);
    auto r = SymbolsWithLoader(&tc, false, [&](Transpiler&) -> Loader {
      return [&] { return LoadBatch(root, batch); };
    });
    ASSERT_FALSE(ContainsError(r.Err, ErrRecoverPanic)) << batch[0].Path << ": " << r.Err->Text();
    ASSERT_NE(r.Result, nullptr) << batch[0].Path << ": " << (r.Err ? r.Err->Text() : "");
    for (const auto& p : r.Result->Problems) {
      ASSERT_FALSE(ContainsError(p, ErrRecoverPanic)) << p->Text();
      ++byError[Kind(p->Text())];
      ++problems;
    }
    // What verification kept: functions and the methods of types.
    for (const auto& [path, package] : r.Result->Packages) {
      if (!package->Declarations) continue;
      for (const auto& d : *package->Declarations) {
        if (mast::IsA<mast::Function>(*d)) ++functions;
        if (!d->IsFamily(mast::Family::DeclarationComposed)) continue;
        d->IterateDeclarations([&](const mast::Ref<mast::Declaration>& m) { functions += mast::IsA<mast::Function>(*m); });
      }
    }
    packages += batch.size();
    batch.clear();
  };
  for (auto& [dir, files] : dirs) {
    if (dir == (src / "unsafe").string()) continue;  // built into the type checker
    std::sort(files.begin(), files.end());
    batch.push_back({fs::relative(dir, src).string(), files});
    if (batch.size() == 40) flush();
  }
  if (!batch.empty()) flush();
  std::cout << packages << " packages, " << functions << " functions translated, " << problems << " problems\n";
  for (const auto& [text, count] : byError) std::cout << "  " << count << "\t" << text << "\n";
  EXPECT_GT(functions, 100u);
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
