#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "language/adapter.h"
#include "language/golang/ast/answer_reader.h"
#include "language/golang/ast/go_files.h"
#include "language/golang/ast/parse_paths_with_types.h"
#include "osutils/files.h"
#include "strconv/quote.h"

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

namespace kelvatrix::language::golang::ast {
namespace {

namespace fs = std::filesystem;

bool HasBuildConstraint(const std::string& file) {
  std::string text = osutils::ReadFile(file).Bytes;
  return text.find("//go:build") != std::string::npos || text.find("// +build") != std::string::npos;
}

// Packages of GOROOT/src without build constraints, in path order, until `files`
// source files are collected: import path to files.
PackagesFound GorootPackages(std::size_t files) {
  const fs::path src = fs::canonical(std::string(kvxGoRoot()) + "/src");
  std::vector<std::string> dirs;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    std::string rel = fs::relative(e.path(), src).string();
    if (!e.is_directory() || rel.starts_with("cmd") || rel.starts_with("runtime") || rel.starts_with("vendor") ||
        rel.find("internal") != std::string::npos || rel.find("testdata") != std::string::npos) {
      continue;
    }
    dirs.push_back(rel);
  }
  std::sort(dirs.begin(), dirs.end());
  PackagesFound out;
  std::size_t count = 0;
  for (const auto& dir : dirs) {
    auto [list, err] = GoFilesOfPath((src / dir).string());
    if (err || list.empty() ||
        std::any_of(list.begin(), list.end(), [](const std::string& f) { return HasBuildConstraint(f); })) {
      continue;
    }
    count += list.size();
    out[dir] = list;
    if (count >= files) break;
  }
  return out;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A 300-file GOPATH project made of GOROOT packages: the typed loading, the bytes of
// the helper's answer for the final load and the C++ time to read it, the peak
// memory of both sides, beside `go vet` of the same packages.
void BM_ParsePathsWithTypesGorootProject(benchmark::State& state) {
  PackagesFound packages = GorootPackages(300);
  char tmpl[] = "/tmp/kvx-bench-XXXXXX";
  std::string root = ::mkdtemp(tmpl);
  std::size_t fileCount = 0;
  std::string vetArgs;
  for (const auto& [path, files] : packages) {
    vetArgs += " " + path;
    for (const auto& f : files) {
      std::string target = root + "/src/" + path + "/" + osutils::BaseName(f);
      (void)osutils::MakeDirectories(osutils::ParentDirectory(target), 0755);
      (void)osutils::WriteFileAtomically(target, osutils::ReadFile(f).Bytes, 0644);
      ++fileCount;
    }
  }
  BuildContext context = DefaultBuildContext(root);
  auto helper = std::make_shared<const GoHelper>(KVX_GOHELPER_PATH);
  context.Helper = helper;
  LoadingResult loaded;
  for (auto _ : state) loaded = ParsePathsWithTypes(context, {root + "/src"}, ParserOptionIgnoreTestFiles);

  // The final load again, through its parts.
  std::string line = "{\"id\":1,\"op\":\"load\",\"gopath\":" + strconv::Quote(root) + ",\"packages\":[";
  bool firstPackage = true;
  for (const auto& [path, files] : loaded.Packages) {
    if (files.empty()) continue;
    line += std::string(firstPackage ? "" : ",") + "{\"path\":" + strconv::Quote(path) + ",\"files\":[";
    for (std::size_t i = 0; i < files.size(); ++i) line += (i ? "," : "") + strconv::Quote(files[i]);
    line += "]}";
    firstPackage = false;
  }
  line += "],\"stream\":true}";
  // The answer streams package by package; reading overlaps the helper's work, so
  // the read time is the C++ side's share of the whole.
  StreamedPackages streamed;
  std::size_t answerBytes = 0;
  std::chrono::steady_clock::duration readTime{};
  auto t0 = std::chrono::steady_clock::now();
  auto exchanged = helper->ExchangeLines(line, "load", [&](std::string_view l) {
    answerBytes += l.size() + 1;
    auto r0 = std::chrono::steady_clock::now();
    Error err = streamed.ReadLine(l);
    readTime += std::chrono::steady_clock::now() - r0;
    return err;
  });
  auto t1 = std::chrono::steady_clock::now();
  answerBytes += exchanged.Answer.size() + 1;
  auto read = ReadLoadAnswer(exchanged.Answer);
  streamed.Finish(read);
  auto t2 = std::chrono::steady_clock::now();
  readTime += t2 - t1;
  if (exchanged.Err) read.Err = exchanged.Err;
  struct rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);

  auto vetStart = std::chrono::steady_clock::now();
  std::string vet = "cd " + std::string(kvxGoRoot()) + "/src && GO111MODULE=off go vet" + vetArgs + " >/dev/null 2>&1";
  int vetStatus = std::system(vet.c_str());
  auto vetEnd = std::chrono::steady_clock::now();
  // Once more, with the build cache as the first run left it.
  auto vetWarm = std::chrono::steady_clock::now();
  (void)std::system(vet.c_str());
  auto vetWarmEnd = std::chrono::steady_clock::now();

  state.counters["files"] = static_cast<double>(fileCount);
  state.counters["packages"] = static_cast<double>(packages.size());
  state.counters["problems"] = static_cast<double>(loaded.Problems.size());
  state.counters["answer_MB"] = static_cast<double>(answerBytes) / 1e6;
  state.counters["load_s"] = Seconds(t2 - t0);
  state.counters["read_s"] = Seconds(readTime);
  state.counters["self_peak_MB"] = static_cast<double>(self.ru_maxrss) / 1024;
  state.counters["helper_peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024;
  state.counters["vet_s"] = Seconds(vetEnd - vetStart);
  state.counters["vet_warm_s"] = Seconds(vetWarmEnd - vetWarm);
  state.counters["vet_status"] = vetStatus;
  if (read.Err) state.SkipWithError(read.Err->Text().c_str());
  if (std::getenv("KVX_BENCH_PRINT_PROBLEMS")) {
    for (const auto& p : loaded.Problems) std::fprintf(stderr, "%s\n", p->Text().c_str());
  }
  (void)osutils::RemoveAll(root);
}
BENCHMARK(BM_ParsePathsWithTypesGorootProject)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace kelvatrix::language::golang::ast
