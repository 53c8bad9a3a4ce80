#pragma once
// `Generator`: one generation run from a workspace's source files through the
// exploration of every symbol to written test files. Commands reach it through
// `AnalyzeEngine` (analyze_engine.h); the language server builds generators itself.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "language/registry.h"
#include "model/analyze_context.h"
#include "model/filter.h"
#include "model/result.h"
#include "model/unit_test_file.h"
#include "symbolicexecution/types/result.h"
#include "task/context.h"

namespace kelvatrix::symbolicexecution {
struct Context;
struct AnalyzeOutcome;
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::cmd::kelvatrix_local::generate {

/// How much of each function a translation takes.
enum class SymbolType : Int {
  SymbolTypeSymbols = 0,     // functions with their bodies
  SymbolTypeSignatures = 1,  // declarations only, for skeletons
};

/// What `Tests` makes of each symbol.
enum class TestType : Int {
  TestTypeUnitTest = 0,          // explore every symbol
  TestTypeUnitTestSkeleton = 1,  // one empty test per symbol
};

/// Which existing test files a file update may delete afterwards.
enum class FileUpdatePolicy : Int {
  FileUpdatePolicyOverwriteAll = 0,      // those of the name pattern not rewritten now
  FileUpdatePolicyOverwriteUpdated = 1,  // none
};

using AnalyzeTests = std::vector<std::shared_ptr<model::AnalyzeTest>>;
/// Source (or test) file path, as the adapter reports it, to the file with its symbols.
using FilesWithSymbols = std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>;

/// The tests of a run by source file and by symbol record (identity), in the order made.
struct TestMaps {
  std::map<std::string, AnalyzeTests> PerFile;
  std::map<std::shared_ptr<model::AnalyzeSymbol>, AnalyzeTests> PerSymbol;
};

/// The engine's one entry, as the driver calls it; tests put a fake in.
using AnalyzeResultFunc = std::function<symbolicexecution::AnalyzeOutcome(const symbolicexecution::Context&)>;

/// What a generator takes from the process unless told otherwise (tests replace them).
struct Services {
  /// Null: the process-wide registry.
  const language::AdapterRegistry* Registry = nullptr;
  /// Empty: the symbolic execution engine.
  AnalyzeResultFunc AnalyzeResult;
};

struct SymbolsResult {
  FilesWithSymbols Files;
  FilesWithSymbols TestFiles;
  Error Err;
};

struct TestsResult {
  TestMaps Maps;
  Error Err;
};

struct SymbolTestsResult {
  std::shared_ptr<symbolicexecution::types::Result> Result;
  AnalyzeTests Tests;
  /// The engine failed; its error became the symbol's problem.
  bool Failed = false;
  Error Err;
};

struct UnitTestFilesResult {
  std::vector<std::shared_ptr<model::UnitTestFile>> Files;
  Error Err;
  /// Paths, relative to the workspace, of the files that could not be written; each
  /// is also a problem of the run's result.
  std::vector<std::string> Unwritten;
};

struct TestReviewFileResult {
  std::shared_ptr<model::UnitTestFile> File;
  AnalyzeTests Tests;
  Error Err;
};

class Generator {
 public:
  std::shared_ptr<model::AnalyzeContext> AnalyzeContext;
  std::vector<language::AdapterRef> Adapters;
  std::shared_ptr<model::Result> Result;
  generate::Services Services;

  /// The translation of every adapter: files with symbols and test files by path.
  SymbolsResult Symbols(SymbolType symbolType);
  /// The tests of every symbol; an interrupt stops the exploration and keeps what was found.
  TestsResult Tests(const FilesWithSymbols& files, TestType testType);
  /// Explores one symbol and records its tests and problems in the run's result.
  SymbolTestsResult SymbolicExecutionTestsForSymbol(const task::Context& ctx,
                                                    const std::shared_ptr<model::AnalyzeSymbol>& symbol);

  /// Appends the tests to the project's own test files.
  UnitTestFilesResult AppendTestFiles(const std::map<std::string, AnalyzeTests>& perFile);
  /// Rewrites the generated test files; an unfiltered run deletes the stale ones.
  UnitTestFilesResult UpdateKelvatrixTestSuite(const std::map<std::string, AnalyzeTests>& perFile);
  /// Renders all tests into exactly one file and writes nothing.
  TestReviewFileResult TestReviewFile(const std::map<std::string, AnalyzeTests>& perFile);

  const language::AdapterRegistry& Registry() const;

  /// Whether every function of the run was explored to the end: no interrupt, no
  /// failed translation or exploration, none that ended without a test (a time-out
  /// or a failing solver). Only then may an unfiltered run delete the generated
  /// test files it did not rewrite.
  bool ExploredToTheEnd() const { return !translationFailed_ && filesNotExploredToTheEnd_.empty(); }

 private:
  bool translationFailed_ = false;
  /// Source paths with a function not explored to the end; their test files keep the
  /// tests of the functions that gave none now.
  std::set<std::string> filesNotExploredToTheEnd_;
  /// Source paths whose exploration an interrupt cut short: a generated test file of
  /// an earlier run stays as it is.
  std::set<std::string> filesCutShort_;
  /// Why an unfiltered run keeps the generated test files it did not rewrite; empty
  /// when it deletes them.
  std::string keepStaleReason_;
  /// The function being explored, counted from 1, of how many the run explores; 0 of
  /// 0 outside a run's loop.
  std::size_t exploring_ = 0;
  std::size_t toExplore_ = 0;

  UnitTestFilesResult update(const std::map<std::string, AnalyzeTests>& perFile, language::TestFileNamePattern pattern,
                             FileUpdatePolicy policy);
};

struct NewGeneratorResult {
  std::shared_ptr<generate::Generator> Generator;
  Error Err;
};

/// Sets up a run for the workspace and the filter arguments.
NewGeneratorResult NewGenerator(const model::Workspace& workspace, model::config::LayerRef configurationLayerCLI,
                                const model::FeatureFlags& featureFlags,
                                const std::vector<model::FilterArgument>& filterArguments,
                                std::shared_ptr<model::notification::Notifier> notifier, Services services = {});

/// Logs the error's user form at info level and adds it to the result; only a
/// formatting failure comes back.
Error addProblemToResults(const model::FeatureFlags& featureFlags, language::Adapter* adapter, model::Result& result,
                          const Error& err);

/// The existing test files of the adapters for the name pattern, as absolute paths.
struct FindTestFilesResult {
  std::map<std::string, bool> Files;  // path to "not yet rewritten"
  Error Err;
};
FindTestFilesResult findTestFiles(const std::vector<language::AdapterRef>& adapters,
                                  const model::AnalyzeContext& analyzeContext, language::TestFileNamePattern pattern);

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
