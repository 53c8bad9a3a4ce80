/*
 * Answers those operations of the Go adapter that need little code: finding test files by name
 * pattern, formatting through the Go helper, wording names and messages, and telling the package
 * of a file. Fallible operations return an error beside their value, and FormatFile builds on
 * Format, adding the file path to its errors. The adapter keeps no state of its own; what lives as
 * long as the process is the table of panic texts and the one adapter instance. Register prepares
 * the tables before it hands that instance to a registry.
 */
#include "language/golang/adapter.h"

#include <sys/stat.h>

#include "cache/cache_path.h"
#include "language/golang/ast/build_context.h"
#include "language/golang/ast/package_of.h"
#include "language/golang/ast/predeclared.h"
#include "language/standard_library.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/filter.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "strconv/quote.h"

namespace kelvatrix::language::golang {
namespace {

// This suffix itself ends in "_test.go", so "a_kelvatrix_test.go" carries both suffixes. A search
// for manual tests therefore has to exclude it explicitly.
constexpr std::string_view kGeneratedTestSuffix = "_kelvatrix_test.go";
constexpr std::string_view kTestSuffix = "_test.go";

bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

// stat follows symbolic links: a link to a file counts as a file, while a dangling link, like any
// other failure of stat, counts as not existing.
bool IsExistingNonDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The result points to a const problem because the entries of GoProblems are shared by all who
// look them up.
std::shared_ptr<const Problem> DynamicProblem(std::string_view message) {
  auto p = std::make_shared<Problem>();
  p->Message = std::string(message);
  p->Severity = ProblemSeverityCritical;
  p->Category = ProblemCategoryAnalysisResultDynamic;
  return p;
}

}  // namespace

Error NotImplemented(const std::string& operation) {
  return NewInternalError(ErrNotImplemented, reflect::Any("Golang." + operation));
}

const std::map<std::string, std::shared_ptr<const Problem>, std::less<>>& GoProblems() {
  // Built once, on the first call, and deliberately never freed, so references to it stay valid
  // even while the program shuts down. std::less<> allows lookups by string_view without building
  // a string. Index and slice bounds errors both map to the index message.
  static const auto* problems = new std::map<std::string, std::shared_ptr<const Problem>, std::less<>>{
      {"assignment to entry in nil map", DynamicProblem(RuntimeExceptionNilMapAssignment)},
      {"runtime error: index out of range", DynamicProblem(RuntimeExceptionIndexOutOfRange)},
      {"runtime error: integer divide by zero", DynamicProblem(RuntimeExceptionDivideByZero)},
      {"runtime error: invalid memory address or nil pointer dereference",
       DynamicProblem(RuntimeExceptionNilDereference)},
      {"runtime error: makeslice: len out of range", DynamicProblem(RuntimeExceptionLengthOutOfRange)},
      {"runtime error: negative shift amount", DynamicProblem(RuntimeExceptionNegativeShiftAmount)},
      {"runtime error: slice bounds out of range", DynamicProblem(RuntimeExceptionIndexOutOfRange)},
  };
  return *problems;
}

CompletePartialTestResult Adapter::CompletePartialTest(const model::AnalyzeContext&,
                                                       const std::shared_ptr<model::AnalyzeTest>&) {
  return {nullptr, {}, NotImplemented("CompletePartialTest")};
}

// Go projects take their configuration from the settings file alone.
ConfigurationForPathResult Adapter::ConfigurationForPath(const model::Workspace&, const std::string&) { return {}; }

std::string Adapter::DefaultFileExtension() const { return ".go"; }

TypedValueResult Adapter::DefaultValueForType(model::ast::Scope&, const model::ast::Ref<model::ast::Type>&) {
  return {};
}

FindTestFilesResult Adapter::FindTestFiles(const model::AnalyzeContext& analyzeContext, TestFileNamePattern pattern) {
  std::function<bool(std::string_view)> matches;
  std::string_view replacement;
  switch (pattern) {
    case TestFileNamePattern::TestFileNamePatternManual:
      matches = [](std::string_view n) { return EndsWith(n, kTestSuffix) && !EndsWith(n, kGeneratedTestSuffix); };
      replacement = kTestSuffix;
      break;
    case TestFileNamePattern::TestFileNamePatternKelvatrix:
      matches = [](std::string_view n) { return EndsWith(n, kGeneratedTestSuffix); };
      replacement = kGeneratedTestSuffix;
      break;
    // Takes any value cast to the enum that names neither pattern. Returning here also keeps the
    // loop below from calling an empty matches, which would throw.
    default:
      return {{}, NewInternalError(ErrTestFileNamePatternUnknown, static_cast<Int>(pattern))};
  }
  std::vector<model::FilterArgument> arguments = model::Filter::Arguments(analyzeContext.Filter.get());
  // Without a filter one default argument takes its place, so the loop still runs once and
  // searches from the data path.
  if (arguments.empty()) arguments.emplace_back();
  const std::string& dataPath = analyzeContext.Workspace->Project->DataPath;
  FindTestFilesResult result;
  for (const auto& argument : arguments) {
    if (!argument.File.empty()) {
      std::string source = osutils::JoinPath(dataPath, argument.File);
      if (EndsWith(source, ".go") && IsExistingNonDirectory(source)) {
        // The test file of a named source file, whatever the argument's symbol and range.
        std::string test = osutils::JoinPath(
            dataPath, argument.File.substr(0, argument.File.size() - 3) + std::string(replacement));
        // The test path is the source path with the 3 characters of ".go" replaced by the suffix:
        // "pkg/a.go" gives "pkg/a_test.go". If that file does not exist, nothing is added and no
        // error is raised; the directory search is left out either way.
        if (IsExistingNonDirectory(test)) result.TestFilePathsAbsolute.push_back(test);
        continue;
      }
    }
    auto [paths, err] = argument.MatchDirectory(dataPath);
    if (err) return {{}, err};
    for (const auto& p : paths) {
      // Only the end of the path is compared, so the directories in front of the file name do not
      // matter.
      if (matches(p)) result.TestFilePathsAbsolute.push_back(osutils::JoinPath(dataPath, p));
    }
  }
  return result;
}

FormatResult Adapter::Format(const std::string& source) {
  auto [helper, err] = ast::DefaultGoHelper();
  if (err) return {{}, err};
  auto formatted = helper->Format(source);
  if (formatted.Err) return {{}, formatted.Err};
  // Err reports that the helper could not do its work, whereas FormatError holds its complaint
  // about the source. The latter is wrapped with the quoted source as data, so line breaks in it
  // appear as escapes.
  if (!formatted.FormatError.empty()) {
    return {{}, NewInternalError(NewError(formatted.FormatError), strconv::Quote(source))};
  }
  return {std::move(formatted.Output), nullptr};
}

// The formatted source replaces the file in one step, so a failed write never
// leaves a cut file behind; the file keeps its mode.
Error Adapter::FormatFile(const std::string& filePath) {
  auto read = osutils::ReadFile(filePath);
  if (read.Err) return NewInternalError(read.Err, filePath);
  struct stat st{};
  // The mode has to be known before the write below, since the new content is written with it.
  if (::stat(filePath.c_str(), &st) != 0) return NewInternalError(NewError("cannot stat file"), filePath);
  auto formatted = Format(read.Bytes);
  // Leaves before anything is written, so a file with invalid Go stays as it is.
  if (formatted.Err) return NewInternalError(formatted.Err, filePath);
  // Source that is already formatted is not written again.
  if (formatted.SourceFormatted == read.Bytes) return nullptr;
  // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the file
  // type that st_mode also holds.
  if (Error err = osutils::WriteFileAtomically(filePath, formatted.SourceFormatted, st.st_mode & 07777)) {
    return NewInternalError(err, filePath);
  }
  return nullptr;
}

RuntimeProblemResult Adapter::HandleRuntimeProblemSymbolically(model::ast::Scope&,
                                                               const model::ast::Ref<model::ast::Node>&,
                                                               const RuntimeProblem&) {
  return {};
}

bool Adapter::HasPackages() const { return true; }

std::string Adapter::ID() const { return model::language::LanguageGolang.String(); }

model::language::Language Adapter::Language() const { return model::language::LanguageGolang; }

std::string Adapter::Name() const { return "Go"; }

PackageOfFileResult Adapter::PackageOfFile(const model::Workspace& workspace, const std::string& file) {
  auto [package, err] = ast::PackageOfFile(workspace.OffsetPath(workspace.Project->DataPath), file);
  if (err) return {{}, err};
  return {std::move(package), nullptr};
}

// Prefers the bare message; a problem without one, for example one that only wraps an error, is
// given by its full text.
ReadableProblemMessageResult Adapter::ReadableProblemMessage(const Problem& problem) {
  if (!problem.Message.empty()) return {problem.Message, nullptr};
  return {problem.Text(), nullptr};
}

// Only the last slash becomes a dot: "a/b/C" gives "a/b.C" and "p/T//M" gives "p/T/.M". A name
// without a slash is returned unchanged.
std::string Adapter::ReadableSymbolName(const std::string& name) {
  auto slash = name.rfind('/');
  if (slash == std::string::npos) return name;
  return name.substr(0, slash) + "." + name.substr(slash + 1);
}

StandardLibraryResult Adapter::StandardLibrary(const std::string& cachePath, const std::string& rootPath) {
  // The qualifier is needed because the member function of the same name would hide the free one.
  return language::StandardLibrary(*this, cachePath, rootPath);
}

model::ast::Ref<model::ast::Function> Adapter::SuitableConstructor(model::ast::Scope&,
                                                                   const model::ast::Ref<model::ast::TypeStruct>&,
                                                                   const std::set<std::string>&) {
  return nullptr;
}

TypedValueResult Adapter::ZeroValueForType(model::ast::Scope&, const model::ast::Ref<model::ast::Type>&) { return {}; }

// The static is initialised once even if several threads call this first, and each caller shares
// ownership of the same instance.
std::shared_ptr<Adapter> DefaultAdapter() {
  static const std::shared_ptr<Adapter> adapter = std::make_shared<Adapter>();
  return adapter;
}

// GoProblems is called only for its effect of building the table now instead of at the first
// lookup.
void Register(AdapterRegistry& registry) {
  (void)GoProblems();
  ast::InitializePredeclared();
  registry.RegisterAdapter(DefaultAdapter());
}

// Uses the registry that Registry() returns; the overload above lets a test pass one of its own.
void Register() { Register(Registry()); }

}  // namespace kelvatrix::language::golang
