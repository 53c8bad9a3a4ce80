/*
 * Carries out the analysis operations behind the engine interface. Four of them share one path:
 * build a generator from the workspace, configuration layer, flags and filters, collect symbols,
 * then explore or generate tests from them and return the first error met. Copying a test and
 * searching for test files need no generator and go through the language layer instead. No
 * generator is kept between calls, so the engine's services are the only state that operations
 * have in common.
 */
#include "cmd/kelvatrix-local/generate/analyze_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "language/format_error.h"
#include "language/test_file.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

// Serves both for no entry point and for several; the data attached to the problem tells the two
// apart.
const Error ErrProgramEntryPointNotFound = NewError("program entry point not found");

namespace {

// The view is built with an explicit length, so zero bytes in the data do not cut the file short.
Error WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  osutils::AtomicWriteOptions options;
  options.Mode = 0660;
  options.RefuseLink = true;
  return osutils::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                      options);
}

}  // namespace

// The language layer makes the copy first, and nothing is written if that fails. The new content
// then goes to the path of the file the given test belongs to, and File is returned only once that
// write has succeeded.
DuplicateTestResult AnalyzeEngineDefault::DuplicateTest(const model::Workspace& workspace,
                                                        const model::ExistingTest& test) {
  language::DuplicateTestResult d = language::DuplicateTest(workspace, test);
  if (d.Err) return {nullptr, d.Err};
  auto file = test.File();
  const std::string path = workspace.AbsolutePath(file && file->File ? file->File->Path : std::string());
  // A copy that did not reach the file is no duplicate: the caller must learn of it.
  if (Error err = WriteWholeFile(path, d.File->Data)) return {nullptr, NewInternalError(err, path)};
  return {d.File, nullptr};
}

// Searches once for manually written tests and once for generated ones. The set merges a path
// found by both searches and keeps the paths sorted.
FindAllTestFilesResult AnalyzeEngineDefault::FindTestFiles(const model::Workspace& workspace,
                                                          language::Adapter& adapter) {
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(workspace);
  FindAllTestFilesResult out;
  for (auto pattern : {language::TestFileNamePattern::TestFileNamePatternManual,
                       language::TestFileNamePattern::TestFileNamePatternKelvatrix}) {
    language::FindTestFilesResult found = adapter.FindTestFiles(context, pattern);
    // One failed search discards the paths already found, so a caller never takes half a list for
    // a complete one.
    if (found.Err) return {{}, found.Err};
    out.Files.insert(found.TestFilePathsAbsolute.begin(), found.TestFilePathsAbsolute.end());
  }
  return out;
}

// Collects the symbols left by the filters, picks the single program entry point among them and
// explores just that function.
RunResult AnalyzeEngineDefault::Run(const model::Workspace& workspace, model::config::LayerRef layer,
                                    const model::FeatureFlags& featureFlags, Notifier notifier,
                                    const FilterArguments& filterArguments) {
  NewGeneratorResult g = NewGenerator(workspace, layer, featureFlags, filterArguments, notifier, services_);
  if (g.Err) return {nullptr, g.Err};
  SymbolsResult s = g.Generator->Symbols(SymbolType::SymbolTypeSymbols);
  if (s.Err) return {nullptr, s.Err};
  std::vector<std::shared_ptr<model::AnalyzeSymbol>> entryPoints;
  for (const auto& [path, file] : s.Files) {
    for (const auto& symbol : file->Symbols) {
      // Symbols that are not functions have no Function, so both pointers are checked before the
      // question is asked.
      if (symbol->Symbol && symbol->Symbol->Function && symbol->Symbol->Function->IsProgramEntryPoint()) {
        entryPoints.push_back(symbol);
      }
    }
  }
  // With none, the problem carries the filters, which may have excluded the entry point. With
  // several, it lists each candidate as path and name, such as "cmd/main.go: main", so that the
  // user can narrow the filters.
  if (entryPoints.size() != 1) {
    reflect::Any data;
    if (entryPoints.empty()) {
      std::vector<std::string> filters;
      for (const auto& f : filterArguments) filters.push_back(f.String());
      data = filters;
    } else {
      std::vector<std::string> names;
      for (const auto& e : entryPoints) {
        names.push_back((e->File ? e->File->Path : std::string()) + ": " + e->Symbol->Function->Name);
      }
      data = names;
    }
    return {nullptr, NewUserProblemWithErrorSeverity(ErrProgramEntryPointNotFound, data)};
  }
  // The interruptible context covers only the exploration, not the symbol search before it. Cancel
  // follows directly, before the error is looked at, so it runs on both outcomes.
  task::ContextWithCancel ctx = WithInterrupt(task::Background());
  SymbolTestsResult r = g.Generator->SymbolicExecutionTestsForSymbol(ctx.Ctx, entryPoints[0]);
  ctx.Cancel();
  // Result and error are passed on together, so a result that comes with an error is not lost.
  return {r.Result, r.Err};
}

// Hands out the generator's shared Result, which therefore outlives the generator that is dropped
// on return.
EngineSymbolsResult AnalyzeEngineDefault::Symbols(const model::Workspace& workspace, model::config::LayerRef layer,
                                                  const model::FeatureFlags& featureFlags, Notifier notifier,
                                                  const FilterArguments& filterArguments, SymbolType symbolType) {
  NewGeneratorResult g = NewGenerator(workspace, layer, featureFlags, filterArguments, notifier, services_);
  if (g.Err) return {nullptr, {}, {}, g.Err};
  SymbolsResult s = g.Generator->Symbols(symbolType);
  if (s.Err) return {nullptr, {}, {}, s.Err};
  return {g.Generator->Result, std::move(s.Files), std::move(s.TestFiles), nullptr};
}

// Needs only signatures, since skeletons are made without the full symbols that UnitTests asks
// for. Once the generator exists, failures still return its Result, and a failure while appending
// files returns the test maps too.
UnitTestSkeletonsResult AnalyzeEngineDefault::UnitTestSkeletons(const model::Workspace& workspace,
                                                                model::config::LayerRef layer,
                                                                const model::FeatureFlags& featureFlags,
                                                                Notifier notifier,
                                                                const FilterArguments& filterArguments) {
  NewGeneratorResult g = NewGenerator(workspace, layer, featureFlags, filterArguments, notifier, services_);
  if (g.Err) return {nullptr, {}, {}, g.Err};
  Generator& gen = *g.Generator;
  SymbolsResult s = gen.Symbols(SymbolType::SymbolTypeSignatures);
  if (s.Err) return {gen.Result, {}, {}, s.Err};
  TestsResult t = gen.Tests(s.Files, TestType::TestTypeUnitTestSkeleton);
  if (t.Err) return {gen.Result, {}, {}, t.Err};
  // Set after Tests and before AppendTestFiles, so it affects only the appending; the tests
  // themselves were made under the setting as configured.
  gen.AnalyzeContext->Workspace->Project->Configuration->Set("TestGeneration.AllowReflectionForAssertions", false);
  UnitTestFilesResult files = gen.AppendTestFiles(t.Maps.PerFile);
  if (files.Err) return {gen.Result, std::move(t.Maps), {}, files.Err};
  model::SortUnitTestFileByOrder(files.Files);
  return {gen.Result, std::move(t.Maps), std::move(files.Files), nullptr};
}

// Replaces the generated suite, where UnitTestSkeletons appends to test files. Failures up to the
// suite update return no result at all, while files that could not be written are reported beside
// a complete result.
UnitTestsResult AnalyzeEngineDefault::UnitTests(const model::Workspace& workspace, model::config::LayerRef layer,
                                                const model::FeatureFlags& featureFlags, Notifier notifier,
                                                const FilterArguments& filterArguments) {
  NewGeneratorResult g = NewGenerator(workspace, layer, featureFlags, filterArguments, notifier, services_);
  if (g.Err) return {nullptr, {}, g.Err};
  Generator& gen = *g.Generator;
  SymbolsResult s = gen.Symbols(SymbolType::SymbolTypeSymbols);
  if (s.Err) return {nullptr, {}, s.Err};
  TestsResult t = gen.Tests(s.Files, TestType::TestTypeUnitTest);
  if (t.Err) return {nullptr, {}, t.Err};
  UnitTestFilesResult files = gen.UpdateKelvatrixTestSuite(t.Maps.PerFile);
  if (files.Err) return {nullptr, {}, files.Err};
  model::SortUnitTestFileByOrder(files.Files);
  Error writeErr;
  // Joins the paths with commas, giving for example "could not write 2 unit test files: a_test.go,
  // b_test.go". The error goes into WriteErr and not Err, so the caller can still use the result
  // and the files.
  if (!files.Unwritten.empty()) {
    std::string paths;
    for (const std::string& path : files.Unwritten) paths += (paths.empty() ? "" : ", ") + path;
    writeErr = NewError(fmt::Sprintf("could not write %d unit test files: %s", Int(files.Unwritten.size()), paths));
  }
  return {gen.Result, std::move(files.Files), nullptr, writeErr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
