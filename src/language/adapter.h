#pragma once
// `Adapter`: the one contract through which the driver, the engine, the commands and
// the language server reach a language.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "language/transpilation.h"
#include "model/ast/dependency_reference.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/config/store.h"
#include "model/errors/error.h"
#include "model/errors/problem.h"
#include "model/language/language.h"

namespace kelvatrix::model {
struct AnalyzeContext;
struct AnalyzeSymbol;
struct AnalyzeTest;
struct UnitTestFile;
struct UnitTestResult;
struct Workspace;
}  // namespace kelvatrix::model

namespace kelvatrix::language {

/// A kind of run-time problem that a language may continue on its own terms.
class RuntimeProblem {
 public:
  virtual ~RuntimeProblem() = default;
  virtual void IsRuntimeProblem() const = 0;
};

/// The value at a node may be nil.
class RuntimeProblemNilDereference final : public RuntimeProblem {
 public:
  void IsRuntimeProblem() const override {}
};

/// Which test files `FindTestFiles` looks for.
enum class TestFileNamePattern : Int {
  TestFileNamePatternManual = 0,      // the project's own test files
  TestFileNamePatternKelvatrix = 1,   // test files this program generated
};

/// Option bits of the source-file front ends.
enum ParserOption : uint32_t {
  ParserOptionNone = 0,
  ParserOptionIgnoreTestFiles = 2,
  ParserOptionRecursive = 4,
};

using AnalyzeTests = std::vector<std::shared_ptr<model::AnalyzeTest>>;

struct CompileTestFileResult {
  std::shared_ptr<model::UnitTestResult> TestResult;
  Error Err;
};
struct CompletePartialTestResult {
  std::shared_ptr<model::AnalyzeTest> CompletedTest;
  std::vector<Error> Problems;
  Error Err;
};
struct ConfigurationForPathResult {
  model::config::LayerRef Layer;
  std::vector<Error> Problems;
  Error Err;
};
/// A value of a type as an expression, with its type.
struct TypedValueResult {
  model::ast::Ref<model::ast::Expression> Expression;
  model::ast::Ref<model::ast::Type> Type;
  Error Err;
};
struct DependenciesResult {
  std::vector<std::shared_ptr<model::ast::DependencyReference>> Dependencies;
  std::vector<Error> Problems;
  Error Err;
};
struct ExecuteUnitTestResult {
  std::vector<std::shared_ptr<model::UnitTestResult>> UnitTestResults;
  Error Err;
};
struct FindTestFilesResult {
  std::vector<std::string> TestFilePathsAbsolute;
  Error Err;
};
struct FormatResult {
  std::string SourceFormatted;
  Error Err;
};
struct GenerateUnitTestResult {
  std::vector<std::shared_ptr<model::UnitTestFile>> UnitTestFiles;
  std::vector<Error> Problems;
  Error Err;
};
struct RuntimeProblemResult {
  model::ast::Ref<model::ast::Node> LanguageSpecificResponse;
  Error Err;
};
struct PackageOfFileResult {
  std::string Package;
  Error Err;
};
struct ReadableProblemMessageResult {
  std::string Message;
  Error Err;
};
struct RepairResult {
  /// Project-relative path to the repaired content.
  std::map<std::string, std::string> RepairedFiles;
  std::vector<Error> Problems;
  Error Err;
};
struct StandardLibraryResult {
  model::ast::SymbolTable Packages;
  std::vector<Error> Problems;
  Error Err;
};
struct SymbolsResult {
  std::shared_ptr<TranspilationResult> Result;
  Error Err;
};

/// The operations every served language implements, in slot order. Callers reach
/// them through `SafeAdapter` (safe_adapter.h) where a crash must become an error.
class Adapter {
 public:
  virtual ~Adapter() = default;

  virtual CompileTestFileResult CompileTestFile(const model::AnalyzeContext& analyzeContext,
                                                const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                                const std::shared_ptr<model::UnitTestFile>& testFile) = 0;
  virtual CompletePartialTestResult CompletePartialTest(const model::AnalyzeContext& analyzeContext,
                                                        const std::shared_ptr<model::AnalyzeTest>& ts) = 0;
  virtual ConfigurationForPathResult ConfigurationForPath(const model::Workspace& workspaceRoot,
                                                          const std::string& directoryPathAbsolute) = 0;
  virtual std::string DefaultFileExtension() const = 0;
  virtual TypedValueResult DefaultValueForType(model::ast::Scope& scope,
                                               const model::ast::Ref<model::ast::Type>& typ) = 0;
  virtual DependenciesResult Dependencies(const model::Workspace& workspace) = 0;
  virtual ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts) = 0;
  virtual FindTestFilesResult FindTestFiles(const model::AnalyzeContext& analyzeContext,
                                            TestFileNamePattern pattern) = 0;
  virtual FormatResult Format(const std::string& source) = 0;
  virtual Error FormatFile(const std::string& filePath) = 0;
  virtual GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& analyzeContext,
                                                  const AnalyzeTests& ts) = 0;
  virtual RuntimeProblemResult HandleRuntimeProblemSymbolically(model::ast::Scope& scope,
                                                                const model::ast::Ref<model::ast::Node>& origin,
                                                                const RuntimeProblem& problem) = 0;
  virtual bool HasPackages() const = 0;
  virtual std::string ID() const = 0;
  virtual model::language::Language Language() const = 0;
  virtual std::string Name() const = 0;
  virtual PackageOfFileResult PackageOfFile(const model::Workspace& workspace, const std::string& file) = 0;
  virtual ReadableProblemMessageResult ReadableProblemMessage(const Problem& problem) = 0;
  virtual std::string ReadableSymbolName(const std::string& name) = 0;
  virtual RepairResult Repair(const model::AnalyzeContext& analyzeContext) = 0;
  virtual StandardLibraryResult StandardLibrary(const std::string& cachePath, const std::string& rootPath) = 0;
  virtual model::ast::Ref<model::ast::Function> SuitableConstructor(
      model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& typ,
      const std::set<std::string>& excludedConstructors) = 0;
  virtual SymbolsResult Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) = 0;
  virtual TypedValueResult ZeroValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ) = 0;
};

using AdapterRef = std::shared_ptr<Adapter>;

}  // namespace kelvatrix::language
