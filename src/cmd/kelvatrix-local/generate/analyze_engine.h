/*
 * Declares the operations a command can ask for, each returning a struct that pairs its output
 * with an error. A caller checks Err before using the rest, because most failures leave the other
 * fields empty. Copying a test and finding test files depend only on the workspace and their
 * second argument; the remaining operations also take a configuration layer, feature flags, a
 * notifier and filters. The default implementation holds nothing but its services, so its
 * operations can be called in any order.
 */
#pragma once
// `AnalyzeEngine`: how commands run an analysis, so that a command can be given an
// engine of its own; `AnalyzeEngineDefault` builds a fresh `Generator` per operation.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/generate/generator.h"
#include "model/existing_test.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

// File is null whenever Err is set, including when the copy was made but could not be written.
struct DuplicateTestResult {
  std::shared_ptr<model::UnitTestFile> File;
  Error Err;
};
struct FindAllTestFilesResult {
  // Absolute paths, sorted and without duplicates; manual and generated test files are not told
  // apart.
  std::set<std::string> Files;
  Error Err;
};
// Unlike most results here, Result may be set together with Err, because the default engine passes
// on whatever the exploration returned.
struct RunResult {
  std::shared_ptr<symbolicexecution::types::Result> Result;
  Error Err;
};
// Files and TestFiles keep the symbols of the two kinds of file apart. On failure the default
// engine leaves both empty and Result null.
struct EngineSymbolsResult {
  std::shared_ptr<model::Result> Result;
  FilesWithSymbols Files;
  FilesWithSymbols TestFiles;
  Error Err;
};
// Can be partly filled on failure: Result is set as soon as a generator existed, and Maps also
// when only the appending of files failed.
struct UnitTestSkeletonsResult {
  std::shared_ptr<model::Result> Result;
  TestMaps Maps;
  std::vector<std::shared_ptr<model::UnitTestFile>> Files;
  Error Err;
};
// Err and WriteErr are never both set by the default engine: the first means there is no result,
// the second comes with a complete one.
struct UnitTestsResult {
  std::shared_ptr<model::Result> Result;
  std::vector<std::shared_ptr<model::UnitTestFile>> Files;
  Error Err;
  /// Set, with a result, when test files could not be written: the run's outcome
  /// after its summary.
  Error WriteErr;
};

/// "program entry point not found": `Run` needs exactly one entry point.
extern const Error ErrProgramEntryPointNotFound;

using Notifier = std::shared_ptr<model::notification::Notifier>;
using FilterArguments = std::vector<model::FilterArgument>;

// Commands hold an engine through this type, so a replacement has to implement every operation and
// keep to the same meaning of the error fields.
class AnalyzeEngine {
 public:
  // Virtual so that an engine can be deleted through a pointer to this base.
  virtual ~AnalyzeEngine() = default;
  virtual DuplicateTestResult DuplicateTest(const model::Workspace& workspace, const model::ExistingTest& test) = 0;
  virtual FindAllTestFilesResult FindTestFiles(const model::Workspace& workspace, language::Adapter& adapter) = 0;
  virtual RunResult Run(const model::Workspace& workspace, model::config::LayerRef layer,
                        const model::FeatureFlags& featureFlags, Notifier notifier,
                        const FilterArguments& filterArguments) = 0;
  // symbolType sets how much is collected; the default engine passes it to the generator
  // unchanged.
  virtual EngineSymbolsResult Symbols(const model::Workspace& workspace, model::config::LayerRef layer,
                                      const model::FeatureFlags& featureFlags, Notifier notifier,
                                      const FilterArguments& filterArguments, SymbolType symbolType) = 0;
  virtual UnitTestSkeletonsResult UnitTestSkeletons(const model::Workspace& workspace, model::config::LayerRef layer,
                                                    const model::FeatureFlags& featureFlags, Notifier notifier,
                                                    const FilterArguments& filterArguments) = 0;
  virtual UnitTestsResult UnitTests(const model::Workspace& workspace, model::config::LayerRef layer,
                                    const model::FeatureFlags& featureFlags, Notifier notifier,
                                    const FilterArguments& filterArguments) = 0;
};

/// The engine of commands without one of their own. Its services are those of every
/// generator it builds (the process's by default).
class AnalyzeEngineDefault final : public AnalyzeEngine {
 public:
  AnalyzeEngineDefault() = default;
  // Takes the services by value and moves them in; explicit prevents a Services object from
  // turning into an engine unnoticed.
  explicit AnalyzeEngineDefault(generate::Services services) : services_(std::move(services)) {}

  DuplicateTestResult DuplicateTest(const model::Workspace& workspace, const model::ExistingTest& test) override;
  FindAllTestFilesResult FindTestFiles(const model::Workspace& workspace, language::Adapter& adapter) override;
  RunResult Run(const model::Workspace& workspace, model::config::LayerRef layer,
                const model::FeatureFlags& featureFlags, Notifier notifier,
                const FilterArguments& filterArguments) override;
  EngineSymbolsResult Symbols(const model::Workspace& workspace, model::config::LayerRef layer,
                              const model::FeatureFlags& featureFlags, Notifier notifier,
                              const FilterArguments& filterArguments, SymbolType symbolType) override;
  UnitTestSkeletonsResult UnitTestSkeletons(const model::Workspace& workspace, model::config::LayerRef layer,
                                            const model::FeatureFlags& featureFlags, Notifier notifier,
                                            const FilterArguments& filterArguments) override;
  UnitTestsResult UnitTests(const model::Workspace& workspace, model::config::LayerRef layer,
                            const model::FeatureFlags& featureFlags, Notifier notifier,
                            const FilterArguments& filterArguments) override;

 private:
  // Given to NewGenerator by the four operations that build a generator; no operation changes it.
  generate::Services services_;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
