/*
 * Answers the language frame's questions for Java by calling the execute, workspace, symbol and
 * partialtest parts and repacking what they return into the frame's result structs, errors
 * included. Formatting of text and of files shares one helper, so both refuse the same broken
 * sources. Symbolic null dereferences go through the location search at the end of the file, which
 * decides where the resulting throw is reported. The adapter keeps no state between calls, so the
 * operations need no order; the free functions near the end reach it through one shared instance.
 */
#include "language/java/adapter.h"

#include <sys/stat.h>

#include "language/exception_from_problem.h"
#include "language/java/ast/boxed_types.h"
#include "language/java/ast/default_values.h"
#include "language/java/ast/format.h"
#include "language/java/ast/naming.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/execute/compilation_runner.h"
#include "language/java/execute/unit_test_execution.h"
#include "language/java/partialtest/partial_test_completion.h"
#include "language/java/partialtest/exception_messages.h"
#include "language/java/symbol/mangling.h"
#include "language/java/symbol/symbols.h"
#include "language/java/test_file.h"
#include "language/java/workspace/project_configuration.h"
#include "language/java/workspace/test_files.h"
#include "language/standard_library.h"
#include "model/ast/default_value.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java {

namespace m = model::ast;

namespace {

// Wraps the ErrNotImplemented sentinel, so callers can test for it, and adds the operation's name:
// "Repair" is reported as "Java.Repair".
Error NotImplemented(const std::string& operation) {
  return NewInternalError(ErrNotImplemented, reflect::Any("Java." + operation));
}

// The test runs write their files with this adapter's own generation.
execute::ExecuteOptions RunOptions(Adapter& adapter) { return {.Writing = execute::NewAdapterTestWriting(adapter)}; }

// The printed unit of a parsed source, laid out anew with sorted imports; a source with
// syntax errors is refused with its problems.
FormatResult FormatParsed(const ast::treesitter::CompilationUnitResult& parsed) {
  // An error from the parser itself is handed on unchanged, before the problem list is looked at.
  if (parsed.Err) return {{}, parsed.Err};
  // The tests on File and Content also guard the dereference below. If either is null although no
  // problem was listed, the result is still ErrSyntax, then with an empty problem list.
  if (!parsed.Problems.empty() || !parsed.File || !parsed.File->Content) {
    return {{}, NewInternalError(ErrSyntax, reflect::Any(parsed.Problems))};
  }
  auto printed = ast::Format(parsed.File->Content, {ast::FormatOptionIgnoreExistingLocations(), ast::FormatOptionSortImports()});
  if (printed.Err) return {{}, printed.Err};
  return {std::move(printed.Text), nullptr};
}

}  // namespace

CompileTestFileResult Adapter::CompileTestFile(const model::AnalyzeContext& analyzeContext,
                                               const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                               const std::shared_ptr<model::UnitTestFile>& testFile) {
  return execute::CompileTestFile(analyzeContext, symbol, testFile, RunOptions(*this));
}

CompletePartialTestResult Adapter::CompletePartialTest(const model::AnalyzeContext& analyzeContext,
                                                       const std::shared_ptr<model::AnalyzeTest>& test) {
  auto completed = partialtest::CompletePartialTest(&analyzeContext, test);
  // On an error the test is withheld and the problems are dropped. On success the caller gets back
  // the very pointer it passed in, so the completion is seen through every other holder of that
  // test too.
  if (completed.Err) return {nullptr, {}, completed.Err};
  return {test, std::move(completed.Problems), nullptr};
}

ConfigurationForPathResult Adapter::ConfigurationForPath(const model::Workspace& workspaceRoot,
                                                         const std::string& directoryPathAbsolute) {
  auto parsed = workspace::parseProjectConfiguration(workspaceRoot, directoryPathAbsolute);
  // The layer and the problems are handed on even when the error is set; callers have to look at
  // Err first.
  return {std::move(parsed.Layer), std::move(parsed.Problems), parsed.Err};
}

std::string Adapter::DefaultFileExtension() const { return ".java"; }

TypedValueResult Adapter::DefaultValueForType(m::Scope& scope, const m::Ref<m::Type>& typ) {
  auto handled = ast::DefaultModelValueOfType(scope, typ);
  return {std::move(handled.value), std::move(handled.type), handled.err};
}

DependenciesResult Adapter::Dependencies(const model::Workspace& workspace) {
  auto loaded = symbol::Dependencies(workspace);
  DependenciesResult out;
  // The dependencies are copied through iterators while the problems are moved. Both are filled in
  // whether or not loading failed.
  out.Dependencies.assign(loaded.Dependencies.begin(), loaded.Dependencies.end());
  out.Problems = std::move(loaded.Problems);
  out.Err = loaded.Err;
  return out;
}

ExecuteUnitTestResult Adapter::ExecuteUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts) {
  return execute::ExecuteUnitTest(analyzeContext, ts, RunOptions(*this));
}

FindTestFilesResult Adapter::FindTestFiles(const model::AnalyzeContext& analyzeContext, TestFileNamePattern pattern) {
  auto [paths, err] = workspace::FindTestFiles(analyzeContext, pattern);
  return {std::move(paths), err};
}

FormatResult Adapter::Format(const std::string& source) {
  return FormatParsed(ast::treesitter::ParseSourceAsCompilationUnit(source));
}

// The printed text replaces the file in one step, keeping its mode; a file that does
// not parse stays untouched.
Error Adapter::FormatFile(const std::string& filePath) {
  // Parsing and printing finish before the file is touched, so each failure up to here leaves its
  // content as it was.
  auto formatted = FormatParsed(ast::treesitter::ParseFileAsCompilationUnit(filePath));
  if (formatted.Err) return formatted.Err;
  struct stat st{};
  // The write below takes the mode as an argument, so it is read from the existing file first. The
  // mask 07777 drops the file type bits and keeps the permission, setuid, setgid and sticky bits:
  // 0100640 becomes 0640.
  if (::stat(filePath.c_str(), &st) != 0) return NewInternalError(NewError("cannot stat file"), filePath);
  if (Error err = osutils::WriteFileAtomically(filePath, formatted.SourceFormatted, st.st_mode & 07777)) {
    return NewInternalError(err, filePath);
  }
  return nullptr;
}

GenerateUnitTestResult Adapter::GenerateUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& ts) {
  // The qualifier is needed: inside this member the bare name would find the member itself, which
  // would then call itself without end.
  return java::GenerateUnitTest(analyzeContext, ts);
}

// A possible null dereference continues as the throw of a new NullPointerException
// at the place of the dereference.
RuntimeProblemResult Adapter::HandleRuntimeProblemSymbolically(m::Scope& scope, const m::Ref<m::Node>& origin,
                                                               const RuntimeProblem& problem) {
  m::location::CompactFileRange location = nodeProblemLocation(scope, origin);
  // The pointer form of dynamic_cast gives null for other kinds of problem instead of throwing.
  // The empty result, with neither node nor error, means that Java has no continuation of its own
  // for them.
  if (dynamic_cast<const RuntimeProblemNilDereference*>(&problem) == nullptr) return {};
  // A constructor is named by its class path, "//" and the class name once more. The empty
  // parameter list selects the constructor without parameters.
  auto [name, err] =
      symbol::MangledName(scope, "java/lang/NullPointerException//NullPointerException", m::List<m::Ref<m::Variable>>{});
  if (err) return {nullptr, err};
  auto call = m::MakeNode<m::Call>();
  call->Function = m::MakeNode<m::Identifier>(name);
  // The list is set but empty, which differs from leaving Arguments unset.
  call->Arguments = std::vector<m::Ref<m::Expression>>{};
  auto thrown = m::MakeNode<m::Throw>();
  // Only the throw gets the location; the constructor call inside it stays without one. If no
  // place was found, the throw's range is invalid as well.
  thrown->SetCompactFileRange(location);
  thrown->Expression = call;
  return {thrown, nullptr};
}

bool Adapter::HasPackages() const { return true; }

std::string Adapter::ID() const { return model::language::LanguageJava.String(); }

model::language::Language Adapter::Language() const { return model::language::LanguageJava; }

std::string Adapter::Name() const { return "Java"; }

PackageOfFileResult Adapter::PackageOfFile(const model::Workspace& workspace, const std::string& file) {
  auto found = symbol::PackageOfFile(workspace, file);
  return {std::move(found.Package), found.Err};
}

// An exception a problem stands for reads as "uncaught" and its Java name. An
// overflow of "+", "-" or "*" throws nothing in Java (only Math.addExact and its
// kin would): it reads as the overflow it is.
ReadableProblemMessageResult Adapter::ReadableProblemMessage(const Problem& problem) {
  // The order of the steps matters. A problem without a message falls back to its full text, and
  // the overflows are sorted out before the exception lookup, so they can't come out as
  // "uncaught".
  if (problem.Message.empty()) return {problem.Text(), nullptr};
  for (std::string_view overflow : {RuntimeExceptionOverflowAddition, RuntimeExceptionOverflowSubtraction,
                                    RuntimeExceptionOverflowMultiplication}) {
    if (problem.Message == overflow) return {problem.Message + ": Java wraps the result around", nullptr};
  }
  ExceptionFromProblemResult exception = ExceptionFromProblem(problem);
  // The message stays empty here; the raw text is not used as a substitute when the lookup fails.
  if (exception.Err) return {"", exception.Err};
  if (exception.Type) return {"uncaught " + ast::ConvertPackagePathToJavaPackagePath(exception.Type->TypeName()), nullptr};
  // Reached when the lookup gave neither an error nor a type. The first row whose message is
  // exactly equal wins; a partial match does not count.
  for (const auto& row : partialtest::JavaExceptionMessages()) {
    if (row.Message == problem.Message) return {"uncaught " + row.Exception, nullptr};
  }
  // What stands for no known exception is returned as it is, without "uncaught", for example
  // "assert condition violated".
  return {problem.Message, nullptr};
}

std::string Adapter::ReadableSymbolName(const std::string& name) { return ast::ReadableSymbolName(name); }

RepairResult Adapter::Repair(const model::AnalyzeContext&) { return {{}, {}, NotImplemented("Repair")}; }

StandardLibraryResult Adapter::StandardLibrary(const std::string& cachePath, const std::string& rootPath) {
  return language::StandardLibrary(*this, cachePath, rootPath);
}

m::Ref<m::Function> Adapter::SuitableConstructor(m::Scope& scope, const m::Ref<m::TypeStruct>& typ,
                                                 const std::set<std::string>& excludedConstructors) {
  // A boxed type is answered first, and the exclusions play no part in that answer. A null type
  // skips this step, since the lookup dereferences it.
  if (typ) {
    if (auto boxed = ast::DefaultConstructorForBoxedType(scope, *typ)) return boxed;
  }
  // The model's search takes the exclusions as a map from name to true, passed by pointer to this
  // local. Java's own test for primitive types goes along with it.
  m::ExcludedConstructors excluded;
  for (const auto& name : excludedConstructors) excluded[name] = true;
  return m::SuitableConstructorForDefaultValue(scope, typ, &excluded, ast::IsPrimitiveType);
}

SymbolsResult Adapter::Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) {
  return symbol::Symbols(&transpilationContext, collectSymbols);
}

// Both parameters are ignored: the answer is the nil value without a type, for int and boolean as
// well as for references. Values that depend on the type come from DefaultValueForType.
TypedValueResult Adapter::ZeroValueForType(m::Scope&, const m::Ref<m::Type>&) { return {m::DefaultNil(), nullptr, nullptr}; }

std::shared_ptr<Adapter> DefaultAdapter() {
  // Built on the first call; C++ guarantees that this happens once even when several threads
  // arrive together.
  static const std::shared_ptr<Adapter> adapter = std::make_shared<Adapter>();
  return adapter;
}

TypedValueResult DefaultValueForType(m::Scope& scope, const m::Ref<m::Type>& typ) {
  return DefaultAdapter()->DefaultValueForType(scope, typ);
}

TypedValueResult ZeroValueForType(m::Scope& scope, const m::Ref<m::Type>& typ) {
  return DefaultAdapter()->ZeroValueForType(scope, typ);
}

m::Ref<m::Function> SuitableConstructor(m::Scope& scope, const m::Ref<m::TypeStruct>& typ,
                                        const std::set<std::string>& excludedConstructors) {
  return DefaultAdapter()->SuitableConstructor(scope, typ, excludedConstructors);
}

m::location::CompactFileRange nodeProblemLocation(const m::Scope& scope, const m::Ref<m::Node>& node) {
  if (!node) return m::location::NoCompactFileRange;
  if (node->EmbeddedCompactFileRange().IsValid()) return node->EmbeddedCompactFileRange();
  // Only the element's own range is taken, without recursion. A select whose element has none
  // falls through to the end and gets no range.
  if (auto select = m::As<m::ExpressionSelect>(node); select && select->Element &&
                                                       select->Element->EmbeddedCompactFileRange().IsValid()) {
    return select->Element->EmbeddedCompactFileRange();
  }
  // Other unary operators do not pass on their operand's range: "*" over a located identifier
  // gives no range.
  if (auto unary = m::As<m::ExpressionUnary>(node); unary && unary->Operator == "ensure_not_nil" && unary->X) {
    return nodeProblemLocation(scope, unary->X);
  }
  // The cast of a receiver typed by a type parameter to its bound is the translator's,
  // without a place of its own: the value it casts is dereferenced.
  if (auto cast = m::As<m::ExpressionCast>(node); cast && cast->X) return nodeProblemLocation(scope, cast->X);
  return m::location::NoCompactFileRange;
}

}  // namespace kelvatrix::language::java
