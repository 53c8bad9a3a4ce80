#include "language/safe_adapter.h"

#include <exception>

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::language {

namespace {

// Runs `f`; a crash gives a default result whose `Err` is "recovered panic".
template <class R, class F>
R Guard(F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    R r{};
    r.Err = NewRecoverPanic(PanicValue(std::current_exception()));
    return r;
  }
}

}  // namespace

CompileTestFileResult SafeAdapter::CompileTestFile(const model::AnalyzeContext& analyzeContext,
                                                   const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                                   const std::shared_ptr<model::UnitTestFile>& testFile) {
  return Guard<CompileTestFileResult>([&] { return inner_->CompileTestFile(analyzeContext, symbol, testFile); });
}

CompletePartialTestResult SafeAdapter::CompletePartialTest(const model::AnalyzeContext& analyzeContext,
                                                           const std::shared_ptr<model::AnalyzeTest>& ts) {
  return Guard<CompletePartialTestResult>([&] { return inner_->CompletePartialTest(analyzeContext, ts); });
}

ConfigurationForPathResult SafeAdapter::ConfigurationForPath(const model::Workspace& workspaceRoot,
                                                             const std::string& directoryPathAbsolute) {
  return Guard<ConfigurationForPathResult>(
      [&] { return inner_->ConfigurationForPath(workspaceRoot, directoryPathAbsolute); });
}

TypedValueResult SafeAdapter::DefaultValueForType(model::ast::Scope& scope,
                                                  const model::ast::Ref<model::ast::Type>& typ) {
  return Guard<TypedValueResult>([&] { return inner_->DefaultValueForType(scope, typ); });
}

DependenciesResult SafeAdapter::Dependencies(const model::Workspace& workspace) {
  return Guard<DependenciesResult>([&] { return inner_->Dependencies(workspace); });
}

ExecuteUnitTestResult SafeAdapter::ExecuteUnitTest(const model::AnalyzeContext& analyzeContext,
                                                   const AnalyzeTests& ts) {
  return Guard<ExecuteUnitTestResult>([&] { return inner_->ExecuteUnitTest(analyzeContext, ts); });
}

FindTestFilesResult SafeAdapter::FindTestFiles(const model::AnalyzeContext& analyzeContext,
                                               TestFileNamePattern pattern) {
  return Guard<FindTestFilesResult>([&] { return inner_->FindTestFiles(analyzeContext, pattern); });
}

FormatResult SafeAdapter::Format(const std::string& source) {
  return Guard<FormatResult>([&] { return inner_->Format(source); });
}

Error SafeAdapter::FormatFile(const std::string& filePath) {
  return RecoverPanics([&] { return inner_->FormatFile(filePath); });
}

GenerateUnitTestResult SafeAdapter::GenerateUnitTest(const model::AnalyzeContext& analyzeContext,
                                                     const AnalyzeTests& ts) {
  return Guard<GenerateUnitTestResult>([&] { return inner_->GenerateUnitTest(analyzeContext, ts); });
}

RuntimeProblemResult SafeAdapter::HandleRuntimeProblemSymbolically(model::ast::Scope& scope,
                                                                   const model::ast::Ref<model::ast::Node>& origin,
                                                                   const RuntimeProblem& problem) {
  return Guard<RuntimeProblemResult>([&] { return inner_->HandleRuntimeProblemSymbolically(scope, origin, problem); });
}

PackageOfFileResult SafeAdapter::PackageOfFile(const model::Workspace& workspace, const std::string& file) {
  return Guard<PackageOfFileResult>([&] { return inner_->PackageOfFile(workspace, file); });
}

ReadableProblemMessageResult SafeAdapter::ReadableProblemMessage(const Problem& problem) {
  return Guard<ReadableProblemMessageResult>([&] { return inner_->ReadableProblemMessage(problem); });
}

RepairResult SafeAdapter::Repair(const model::AnalyzeContext& analyzeContext) {
  return Guard<RepairResult>([&] { return inner_->Repair(analyzeContext); });
}

StandardLibraryResult SafeAdapter::StandardLibrary(const std::string& cachePath, const std::string& rootPath) {
  return Guard<StandardLibraryResult>([&] { return inner_->StandardLibrary(cachePath, rootPath); });
}

SymbolsResult SafeAdapter::Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) {
  return Guard<SymbolsResult>([&] { return inner_->Symbols(transpilationContext, collectSymbols); });
}

TypedValueResult SafeAdapter::ZeroValueForType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& typ) {
  return Guard<TypedValueResult>([&] { return inner_->ZeroValueForType(scope, typ); });
}

AdapterRef MakeSafeAdapter(AdapterRef adapter) {
  if (dynamic_cast<SafeAdapter*>(adapter.get()) != nullptr) return adapter;
  return std::make_shared<SafeAdapter>(std::move(adapter));
}

}  // namespace kelvatrix::language
