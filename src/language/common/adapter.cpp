/*
 * Supplies the fallback behaviour for a language adapter that implements only some operations. An
 * operation whose result a caller depends on returns an error built by NotImplemented, while the
 * others return an empty result without an error or an answer taken from their input or the three
 * identity fields. Nothing here changes the adapter's state, so the calls need no order.
 */
#include "language/common/adapter.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::common {

// The suffix is appended as it is, so the separating dot belongs to the caller: "Ruby" with
// ".Repair" gives "Ruby.Repair".
Error Adapter::NotImplemented(const std::string& suffix) const {
  return NewInternalError(ErrNotImplemented, reflect::Any(name_ + suffix));
}

// The result slot stays null beside the error, so a caller has to look at the error first.
CompileTestFileResult Adapter::CompileTestFile(const model::AnalyzeContext&, const std::shared_ptr<model::AnalyzeSymbol>&,
                                               const std::shared_ptr<model::UnitTestFile>&) {
  return {nullptr, NotImplemented(".CompileTestFile")};
}

CompletePartialTestResult Adapter::CompletePartialTest(const model::AnalyzeContext&,
                                                       const std::shared_ptr<model::AnalyzeTest>&) {
  return {nullptr, {}, NotImplemented(".CompletePartialTest")};
}

// With no layer, problem or error, the search for configurations treats the directory as
// unconfigured and goes on to its parent.
ConfigurationForPathResult Adapter::ConfigurationForPath(const model::Workspace&, const std::string&) { return {}; }

std::string Adapter::DefaultFileExtension() const { return fileExtension_; }

// Expression, type and error are all unset, so the absence of an error does not mean that there is
// a value.
TypedValueResult Adapter::DefaultValueForType(model::ast::Scope&, const model::ast::Ref<model::ast::Type>&) {
  return {};
}

DependenciesResult Adapter::Dependencies(const model::Workspace&) {
  return {{}, {}, NotImplemented(".Dependencies")};
}

ExecuteUnitTestResult Adapter::ExecuteUnitTest(const model::AnalyzeContext&, const AnalyzeTests&) {
  return {{}, NotImplemented(".ExecuteUnitTest")};
}

// An empty list without an error: a language without this operation looks like one that has no
// test files.
FindTestFilesResult Adapter::FindTestFiles(const model::AnalyzeContext&, TestFileNamePattern) { return {}; }

// The two format operations name themselves without a dot.
FormatResult Adapter::Format(const std::string&) { return {{}, NotImplemented("Format")}; }

Error Adapter::FormatFile(const std::string&) { return NotImplemented("FormatFile"); }

GenerateUnitTestResult Adapter::GenerateUnitTest(const model::AnalyzeContext&, const AnalyzeTests&) {
  return {{}, {}, NotImplemented(".GenerateUnitTest")};
}

// Leaves the response unset and reports no error, whatever the runtime problem is.
RuntimeProblemResult Adapter::HandleRuntimeProblemSymbolically(model::ast::Scope&,
                                                               const model::ast::Ref<model::ast::Node>&,
                                                               const RuntimeProblem&) {
  return {};
}

bool Adapter::HasPackages() const { return false; }

// Comes from the language and not from the name, so an adapter named "Ruby" has the ID "ruby".
std::string Adapter::ID() const { return language_.String(); }

model::language::Language Adapter::Language() const { return language_; }

std::string Adapter::Name() const { return name_; }

PackageOfFileResult Adapter::PackageOfFile(const model::Workspace&, const std::string&) {
  return {{}, NotImplemented(".PackageOfFile")};
}

// The problem's own message wins even if it also wraps an error. Without one the full text is
// used, which includes the severity.
ReadableProblemMessageResult Adapter::ReadableProblemMessage(const Problem& problem) {
  if (!problem.Message.empty()) return {problem.Message, nullptr};
  return {problem.Text(), nullptr};
}

// Hands the name back unchanged, package part included: "pkg/F" stays "pkg/F".
std::string Adapter::ReadableSymbolName(const std::string& name) { return name; }

RepairResult Adapter::Repair(const model::AnalyzeContext&) { return {{}, {}, NotImplemented(".Repair")}; }

StandardLibraryResult Adapter::StandardLibrary(const std::string&, const std::string&) { return {}; }

// Null stands for no constructor found, and there is no error to tell why.
model::ast::Ref<model::ast::Function> Adapter::SuitableConstructor(model::ast::Scope&,
                                                                   const model::ast::Ref<model::ast::TypeStruct>&,
                                                                   const std::set<std::string>&) {
  return nullptr;
}

SymbolsResult Adapter::Symbols(const TranspilationContext&, bool) { return {nullptr, NotImplemented(".Symbols")}; }

TypedValueResult Adapter::ZeroValueForType(model::ast::Scope&, const model::ast::Ref<model::ast::Type>&) { return {}; }

// The class is concrete, so the result works as an adapter without being derived from.
std::shared_ptr<Adapter> NewAdapter(std::string name, model::language::Language language, std::string fileExtension) {
  return std::make_shared<Adapter>(std::move(name), std::move(language), std::move(fileExtension));
}

}  // namespace kelvatrix::language::common
