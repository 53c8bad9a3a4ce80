// `FindTestFiles` over a synthetic Maven project of 20,000 Java files (half sources,
// half tests, one in ten generated), for the project's own and the generated tests,
// beside `find` listing the generated ones (the walk's floor).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "executil/run.h"
#include "language/java/workspace/test_files.h"
#include "model/test_generation.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::workspace {
namespace {

constexpr int kPackages = 200;
constexpr int kClassesPerPackage = 50;

// src/main/java/com/acme/p<N>/C<M>.java with src/test/java/.../C<M>Test.java beside
// it, every tenth test generated instead; made once, removed at exit.
const std::string& Project() {
  // Never destroyed, so that the removal at exit still knows the directory.
  static const std::string* root = [] {
    std::string dir = "/tmp/kvx-test-files-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) return new std::string();
    for (int p = 0; p < kPackages; ++p) {
      std::string package = "com/acme/p" + std::to_string(p) + "/";
      std::string main = dir + "/src/main/java/" + package, test = dir + "/src/test/java/" + package;
      (void)osutils::MakeDirectories(main, 0700);
      (void)osutils::MakeDirectories(test, 0700);
      for (int c = 0; c < kClassesPerPackage; ++c) {
        std::string name = "C" + std::to_string(c);
        (void)osutils::WriteFileAtomically(main + name + ".java", "class X {}\n", 0600);
        std::string testName = name + (c % 10 == 0 ? "KelvatrixTest" : "Test");
        (void)osutils::WriteFileAtomically(test + testName + ".java", "class X {}\n", 0600);
      }
    }
    std::atexit([] { (void)osutils::RemoveAll(Project()); });
    return new std::string(dir);
  }();
  return *root;
}

model::AnalyzeContext Context() {
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", Project()).ForLanguage("java"));
  auto& store = *context.Workspace->Project->Configuration;
  store.Push();
  store.Set("TestGeneration.TestFileLocation", model::TestFileLocationNextToSource);
  return context;
}

void BM_FindTestFiles(benchmark::State& state) {
  if (Project().empty()) state.SkipWithError("no project");
  auto context = Context();
  auto pattern = static_cast<TestFileNamePattern>(state.range(0));
  std::size_t found = 0;
  for (auto _ : state) {
    auto [paths, err] = FindTestFiles(context, pattern);
    if (err) state.SkipWithError(err->Text().c_str());
    found = paths.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPackages * kClassesPerPackage);
  state.SetLabel(std::to_string(found) + (pattern == TestFileNamePattern::TestFileNamePatternManual ? " own" : " generated"));
}
BENCHMARK(BM_FindTestFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindGeneratedTestFilesWithFind(benchmark::State& state) {
  if (Project().empty()) state.SkipWithError("no project");
  for (auto _ : state) {
    executil::Command cmd;
    cmd.Cmd = {"find", Project(), "-name", "*KelvatrixTest.java"};
    cmd.Capture = true;
    executil::RunResult r = executil::Run(cmd);
    if (r.Err) state.SkipWithError(r.Err->Text().c_str());
    benchmark::DoNotOptimize(r.Result);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPackages * kClassesPerPackage);
}
BENCHMARK(BM_FindGeneratedTestFilesWithFind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvatrix::language::java::workspace
