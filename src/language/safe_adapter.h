#pragma once
// The crash boundary of adapter operations: a decorator that turns a crash inside
// an operation with an error result into the internal error "recovered panic".

#include "language/adapter.h"

namespace kelvatrix::language {

/// Forwards every operation to the wrapped adapter. Operations without an error
/// result (identity, names, `SuitableConstructor`) let a crash pass on to the next
/// boundary.
class SafeAdapter final : public Adapter {
 public:
  explicit SafeAdapter(AdapterRef inner) : inner_(std::move(inner)) {}
  const AdapterRef& Inner() const { return inner_; }

  CompileTestFileResult CompileTestFile(const model::AnalyzeContext& analyzeContext,
                                        const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                        const std::shared_ptr<model::UnitTestFile>& testFile) override;
  CompletePartialTestResult CompletePartialTest(const model::AnalyzeContext& analyzeContext,
                                                const std::shared_ptr<model::AnalyzeTest>& ts) override;
  ConfigurationForPathResult ConfigurationForPath(const model::Workspace& workspaceRoot,
                                                  const std::string& directoryPathAbsolute) override;
  std::string DefaultFileExtension() const override { return inner_->DefaultFileExtension(); }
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
  bool HasPackages() const override { return inner_->HasPackages(); }
  std::string ID() const override { return inner_->ID(); }
  model::language::Language Language() const override { return inner_->Language(); }
  std::string Name() const override { return inner_->Name(); }
  PackageOfFileResult PackageOfFile(const model::Workspace& workspace, const std::string& file) override;
  ReadableProblemMessageResult ReadableProblemMessage(const Problem& problem) override;
  std::string ReadableSymbolName(const std::string& name) override { return inner_->ReadableSymbolName(name); }
  RepairResult Repair(const model::AnalyzeContext& analyzeContext) override;
  StandardLibraryResult StandardLibrary(const std::string& cachePath, const std::string& rootPath) override;
  model::ast::Ref<model::ast::Function> SuitableConstructor(model::ast::Scope& scope,
                                                            const model::ast::Ref<model::ast::TypeStruct>& typ,
                                                            const std::set<std::string>& excludedConstructors) override {
    return inner_->SuitableConstructor(scope, typ, excludedConstructors);
  }
  SymbolsResult Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) override;
  TypedValueResult ZeroValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ) override;

 private:
  AdapterRef inner_;
};

/// The adapter behind its crash boundary; an adapter that already is one is returned
/// as it is.
AdapterRef MakeSafeAdapter(AdapterRef adapter);

}  // namespace kelvatrix::language
