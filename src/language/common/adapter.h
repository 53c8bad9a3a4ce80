#pragma once
// The default adapter: fixed answers for every operation, for languages served only
// in part, which embed it and replace what they really have.

#include <string>

#include "language/adapter.h"

namespace kelvatrix::language::common {

/// Identity from three fields; neutral answers where callers can go on without the
/// language, "functionality not yet been implemented" where they cannot.
class Adapter : public language::Adapter {
 public:
  Adapter(std::string name, model::language::Language language, std::string fileExtension)
      : name_(std::move(name)), language_(std::move(language)), fileExtension_(std::move(fileExtension)) {}

  CompileTestFileResult CompileTestFile(const model::AnalyzeContext& analyzeContext,
                                        const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                        const std::shared_ptr<model::UnitTestFile>& testFile) override;
  CompletePartialTestResult CompletePartialTest(const model::AnalyzeContext& analyzeContext,
                                                const std::shared_ptr<model::AnalyzeTest>& ts) override;
  ConfigurationForPathResult ConfigurationForPath(const model::Workspace& workspaceRoot,
                                                  const std::string& directoryPathAbsolute) override;
  std::string DefaultFileExtension() const override { return fileExtension_; }
  TypedValueResult DefaultValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ) override;
  DependenciesResult Dependencies(const model::Workspace& workspace) override;
  ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts) override;
  FindTestFilesResult FindTestFiles(const model::AnalyzeContext& analyzeContext, TestFileNamePattern pattern) override;
  FormatResult Format(const std::string& source) override;
  Error FormatFile(const std::string& filePath) override;
  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts) override;
  RuntimeProblemResult HandleRuntimeProblemSymbolically(model::ast::Scope& scope,
                                                        const model::ast::Ref<model::ast::Node>& origin,
                                                        const RuntimeProblem& problem) override;
  bool HasPackages() const override { return false; }
  std::string ID() const override { return language_.String(); }
  model::language::Language Language() const override { return language_; }
  std::string Name() const override { return name_; }
  PackageOfFileResult PackageOfFile(const model::Workspace& workspace, const std::string& file) override;
  ReadableProblemMessageResult ReadableProblemMessage(const Problem& problem) override;
  std::string ReadableSymbolName(const std::string& name) override { return name; }
  RepairResult Repair(const model::AnalyzeContext& analyzeContext) override;
  StandardLibraryResult StandardLibrary(const std::string& cachePath, const std::string& rootPath) override;
  model::ast::Ref<model::ast::Function> SuitableConstructor(model::ast::Scope& scope,
                                                            const model::ast::Ref<model::ast::TypeStruct>& typ,
                                                            const std::set<std::string>& excludedConstructors) override;
  SymbolsResult Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) override;
  TypedValueResult ZeroValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ) override;

 protected:
  /// The internal error wrapping `ErrNotImplemented` with the name and `suffix` as data.
  Error NotImplemented(const std::string& suffix) const;

 private:
  std::string name_;
  model::language::Language language_;
  std::string fileExtension_;
};

/// A default adapter.
std::shared_ptr<Adapter> NewAdapter(std::string name, model::language::Language language, std::string fileExtension);

}  // namespace kelvatrix::language::common
