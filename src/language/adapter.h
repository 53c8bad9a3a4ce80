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
  /// The given tests that no file holds; a problem says why of each.
  std::vector<std::shared_ptr<model::ProjectTest>> LeftOut;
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

// The operations of an adapter in slot order, each signature stated once here and
// expanded by the interface, the default adapter and the crash boundary:
//   WITH_ERROR(result, name, (parameters), (arguments)): the result carries an error
//     (or is one), so a crash can become that error;
//   WITHOUT_ERROR(result, name, (parameters), (arguments), qualifiers): no error to
//     report in, so a crash passes on.
#define KVX_ADAPTER_OPERATIONS(WITH_ERROR, WITHOUT_ERROR)                                                         \
  WITH_ERROR(CompileTestFileResult, CompileTestFile,                                                              \
             (const model::AnalyzeContext& analyzeContext, const std::shared_ptr<model::AnalyzeSymbol>& symbol,   \
              const std::shared_ptr<model::UnitTestFile>& testFile),                                              \
             (analyzeContext, symbol, testFile))                                                                  \
  WITH_ERROR(CompletePartialTestResult, CompletePartialTest,                                                      \
             (const model::AnalyzeContext& analyzeContext, const std::shared_ptr<model::AnalyzeTest>& ts),        \
             (analyzeContext, ts))                                                                                \
  WITH_ERROR(ConfigurationForPathResult, ConfigurationForPath,                                                    \
             (const model::Workspace& workspaceRoot, const std::string& directoryPathAbsolute),                   \
             (workspaceRoot, directoryPathAbsolute))                                                              \
  WITHOUT_ERROR(std::string, DefaultFileExtension, (), (), const)                                                 \
  WITH_ERROR(TypedValueResult, DefaultValueForType,                                                               \
             (model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ), (scope, typ))              \
  WITH_ERROR(DependenciesResult, Dependencies, (const model::Workspace& workspace), (workspace))                  \
  WITH_ERROR(ExecuteUnitTestResult, ExecuteUnitTest,                                                              \
             (const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts), (analyzeContext, ts))         \
  WITH_ERROR(FindTestFilesResult, FindTestFiles,                                                                  \
             (const model::AnalyzeContext& analyzeContext, TestFileNamePattern pattern),                          \
             (analyzeContext, pattern))                                                                           \
  WITH_ERROR(FormatResult, Format, (const std::string& source), (source))                                         \
  WITH_ERROR(Error, FormatFile, (const std::string& filePath), (filePath))                                        \
  WITH_ERROR(GenerateUnitTestResult, GenerateUnitTest,                                                            \
             (const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts), (analyzeContext, ts))         \
  WITH_ERROR(RuntimeProblemResult, HandleRuntimeProblemSymbolically,                                              \
             (model::ast::Scope& scope, const model::ast::Ref<model::ast::Node>& origin,                          \
              const RuntimeProblem& problem),                                                                     \
             (scope, origin, problem))                                                                            \
  WITHOUT_ERROR(bool, HasPackages, (), (), const)                                                                 \
  WITHOUT_ERROR(std::string, ID, (), (), const)                                                                   \
  WITHOUT_ERROR(model::language::Language, Language, (), (), const)                                               \
  WITHOUT_ERROR(std::string, Name, (), (), const)                                                                 \
  WITH_ERROR(PackageOfFileResult, PackageOfFile, (const model::Workspace& workspace, const std::string& file),    \
             (workspace, file))                                                                                   \
  WITH_ERROR(ReadableProblemMessageResult, ReadableProblemMessage, (const Problem& problem), (problem))           \
  WITHOUT_ERROR(std::string, ReadableSymbolName, (const std::string& name), (name), )                             \
  WITH_ERROR(RepairResult, Repair, (const model::AnalyzeContext& analyzeContext), (analyzeContext))               \
  WITH_ERROR(StandardLibraryResult, StandardLibrary, (const std::string& cachePath, const std::string& rootPath), \
             (cachePath, rootPath))                                                                               \
  WITHOUT_ERROR(model::ast::Ref<model::ast::Function>, SuitableConstructor,                                       \
                (model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& typ,                    \
                 const std::set<std::string>& excludedConstructors),                                              \
                (scope, typ, excludedConstructors), )                                                             \
  WITH_ERROR(SymbolsResult, Symbols, (const TranspilationContext& transpilationContext, bool collectSymbols),     \
             (transpilationContext, collectSymbols))                                                              \
  WITH_ERROR(TypedValueResult, ZeroValueForType,                                                                  \
             (model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ), (scope, typ))

/// Declares one operation of the list as an override (for implementations that
/// define it out of line).
#define KVX_ADAPTER_OVERRIDE(result, name, parameters, arguments, ...) result name parameters __VA_ARGS__ override;

/// The operations every served language implements (`KVX_ADAPTER_OPERATIONS`). Callers
/// reach them through `SafeAdapter` (safe_adapter.h) where a crash must become an error.
class Adapter {
 public:
  virtual ~Adapter() = default;

#define KVX_ADAPTER_PURE(result, name, parameters, arguments, ...) virtual result name parameters __VA_ARGS__ = 0;
  KVX_ADAPTER_OPERATIONS(KVX_ADAPTER_PURE, KVX_ADAPTER_PURE)
#undef KVX_ADAPTER_PURE
};

using AdapterRef = std::shared_ptr<Adapter>;

}  // namespace kelvatrix::language
