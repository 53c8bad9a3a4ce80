/*
 * Turns a project's Go packages into model packages, files and symbols, and loads the configured
 * dependencies. Symbols chooses how the sources are loaded and hands that to SymbolsWithLoader,
 * which checks the context, creates the translator and runs its phases: signatures, types inside
 * bodies, the bodies themselves, then verification and filtering. The phases share the
 * translator's Packages and PackageFiles, and its Package, GoPackage and File fields say which
 * file is being worked on, so they must be set before a function is handled. Problems gather in
 * one list through the phases, while an Err ends the run.
 */
#include "language/golang/symbol/symbols.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "executil/look_path.h"
#include "language/golang/ast/build_context.h"
#include "language/golang/ast/parse_files_for_filter.h"
#include "language/golang/ast/parse_paths_with_types.h"
#include "language/transpiler_verify.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "model/project.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "task/large_stack_workers.h"

namespace kelvatrix::language::golang::symbol {

namespace {

// Goes through task::WorkersForCores and applies to the verification pass only; translateBodies is
// not given this number.
constexpr std::size_t kVerifyWorkers = 8;

// A workspace without project or configuration counts as one without dependencies. The list may
// hold null references, so both callers test an entry before using it.
model::config::DependencyReferences configuredDependencies(const model::Workspace& workspace) {
  if (!workspace.Project || !workspace.Project->Configuration) return {};
  return model::config::GetIfExists<model::config::DependencyReferences>(*workspace.Project->Configuration,
                                                                         "Code.Dependencies")
      .first;
}

// The configured largest source file, in bytes; 0 leaves the helper's default.
std::int64_t maxSourceFileSize(const model::Workspace& workspace) {
  if (!workspace.Project || !workspace.Project->Configuration) return 0;
  uint64_t bytes =
      model::config::GetIfExists<uint64_t>(*workspace.Project->Configuration, "Code.MaxSourceFileSizeInBytes").first;
  // The comparison is made on unsigned values before the cast. Without it a setting of 2^63 bytes
  // would turn into a negative limit; with it the result stops at 2^63 - 1.
  return static_cast<std::int64_t>(std::min<uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder passes, while a path that cannot be
  // examined counts as no directory.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The module path of a go.mod at the top of the project, "" without one.
std::optional<std::string> modulePath(const std::string& dataPath) {
  osutils::ReadFileResult read = osutils::ReadFile(osutils::JoinPath(dataPath, "go.mod"));
  // The two empty answers differ: nullopt means go.mod could not be read and keeps warnAboutModule
  // silent, whereas an empty string means it was read without yielding a path and still leads to a
  // warning.
  if (read.Err) return std::nullopt;
  std::string_view text = read.Bytes;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // The position moves on before the line is examined, so the continue below cannot loop on the
    // same line, and a last line without a newline ends the search.
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.starts_with("module")) continue;
    line.remove_prefix(6);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '"')) line.remove_prefix(1);
    // The carriage return is trimmed for files with Windows line ends: from module "shop/cart"
    // followed by \r, the two loops leave shop/cart.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '"' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    return std::string(line);
  }
  return std::string();
}

// Go modules are loaded as GOPATH trees: say so once at the start, with steps that
// work as written, before the imports between the module's packages fail one by one.
void warnAboutModule(const std::string& dataPath) {
  std::optional<std::string> module = modulePath(dataPath);
  if (!module) return;
  // The placeholder only fills the printed commands. The test for a GOPATH tree below asks the
  // module path itself, so the placeholder is not searched for in the folder's name.
  std::string path = module->empty() ? std::string("<module path>") : *module;
  std::error_code ec;
  // Links and relative parts are resolved so that the comparison with /src/ sees the real folder.
  // The error code overloads do not throw for a path that cannot be resolved; the text is then
  // empty and the general warning follows.
  std::string top = std::filesystem::weakly_canonical(std::filesystem::absolute(dataPath, ec), ec).string();
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  const std::string copied = "/src/" + path;
  // Already copied into a GOPATH tree: the run belongs at the tree's root.
  if (!module->empty() && top.ends_with(copied) && top.size() > copied.size()) {
    // For module shop/cart in /home/g/src/shop/cart the ending /src/shop/cart is cut off and
    // /home/g remains. The size check above keeps this root from being empty.
    const std::string root = top.substr(0, top.size() - copied.size());
    log::Warn(fmt::Sprintf("%s holds a Go module (go.mod) copied into the GOPATH tree %s: run kelvatrix in %s "
                           "(cd %s && GO111MODULE=off kelvatrix), the folder that holds src/, so that the module's "
                           "packages find each other.",
                           top, root, root, root));
    return;
  }
  // The arguments must follow the order of the placeholders: the data path once, then the module
  // path for making the folder, copying into it and entering it. The --parents option keeps the
  // tests' relative folders when they are copied back.
  log::Warn(fmt::Sprintf("%s holds a Go module (go.mod): kelvatrix reads Go projects in GOPATH layout, so a package that "
                         "imports another package of the module is not found. From the module's folder, copy it into "
                         "a GOPATH tree, run kelvatrix at the tree's root, copy the written tests back and add testify, "
                         "which they import: m=$PWD; d=$(mktemp -d); mkdir -p $d/src/%s && cp -r . $d/src/%s && cd $d && "
                         "GO111MODULE=off kelvatrix && cd $d/src/%s && find . -name '*_kelvatrix_test.go' -exec cp "
                         "--parents {} $m \\; && cd $m && go get github.com/stretchr/testify/assert && go test ./...",
                         dataPath, path, path, path));
}

// Without the go command and GOROOT the standard library's packages cannot be read,
// and every file that imports one fails on its own.
std::shared_ptr<Problem> missingGoProblem() {
  // A GOROOT that is set and not empty is enough here; whether the folder exists is not looked at.
  // Only without it is the go command searched for in PATH.
  if (const char* root = std::getenv("GOROOT"); root != nullptr && *root != '\0') return nullptr;
  const char* path = std::getenv("PATH");
  if (!executil::LookPath("go", path != nullptr ? path : "", false).Err) return nullptr;
  auto p = std::make_shared<Problem>();
  p->Err = NewError("exec: \"go\": executable file not found in $PATH");
  p->Severity = ProblemSeverityError;
  p->Category = ProblemCategoryProject;
  return p;
}

}  // namespace

LoadedDependencies Dependencies(const model::Workspace& workspace) {
  LoadedDependencies out;
  Error crash = RecoverPanics([&]() -> Error {
    for (const auto& reference : configuredDependencies(workspace)) {
      if (!reference) continue;
      auto loaded = model::ast::LoadFromCache(*reference, workspace.CachePath);
      if (loaded.Err) {
        // Dependencies loaded before the failing one are dropped, so a caller sees either the
        // complete list or an error with an empty list.
        out.Loaded.clear();
        return loaded.Err;
      }
      out.Loaded.push_back(loaded.Dependency);
    }
    return nullptr;
  });
  // Both an error returned by the lambda and a recovered panic arrive here. A panic skips the
  // clearing inside the loop, which is why the list is cleared again.
  if (crash) {
    out.Loaded.clear();
    out.Err = crash;
  }
  return out;
}

/// The errors one function gave in phase 2 or 3: critical ones taint it, all become
/// problems of its file.
void Transpiler::recordFunctionErrors(const fileDeclaration& file, const functionDeclaration& fd,
                                      const ProblemsResult& result, std::vector<Error>& problems) {
  // A construct the translator does not cover stops the function it is in: one
  // unsupported problem that names the function and its line, not a stack trace.
  auto refused = [&](const Error& err) -> Error {
    if (!fd.Declaration) return err;
    // A problem (a runtime exception, an unknown type) keeps its own severity.
    for (Error e = err; e;) {
      // Searches the whole chain of causes, since a problem may be wrapped several times. An
      // InternalError is followed through its Err field and other errors through Unwrap; the first
      // problem found sends the original error back unchanged.
      if (AsProblem(e) != nullptr || std::dynamic_pointer_cast<const model::AnalyzeProblem>(e)) return err;
      auto* internal = dynamic_cast<const InternalError*>(e.get());
      e = internal != nullptr ? internal->Err : e->Unwrap();
    }
    // Must come before Text() below, so that the trace does not end up in the problem's message.
    if (err->HasEraseStackTrace()) err->EraseStackTrace();
    const goast::Node* name = fd.Declaration->Child(goast::Field::FuncDecl_Name);
    return unsupportedConstruct(*fd.Declaration, std::string(name ? name->Text(goast::Field::Ident_Name) : ""),
                                "construct: " + err->Text());
  };
  for (const Error& p : result.Problems) {
    // Severity is judged on the original error, before refused can replace it with an unsupported
    // problem. An Err further down taints the function without this test.
    if (IsCriticalProblem(p)) T().Taint(fd.Function, p);
    problems.push_back(model::AddFileOriginToError(*file.AnalyzeFile, refused(p)));
  }
  if (result.Err) {
    T().Taint(fd.Function, result.Err);
    problems.push_back(model::AddFileOriginToError(*file.AnalyzeFile, refused(result.Err)));
  }
}

SymbolsResult Transpiler::symbols(bool collectSymbols, const Loader& loader) {
  auto result = std::make_shared<TranspilationResult>();
  auto phase1 = signatures(loader);
  // Problems found while loading are kept even when the phase failed, so that the caller can show
  // them beside the error.
  std::vector<Error> problems = std::move(phase1.Problems);
  if (phase1.Err) {
    result->Problems = std::move(problems);
    return {result, phase1.Err};
  }
  ResultFiles files = std::move(phase1.Files);
  const auto& context = T().TranspilationContext;
  const bool signaturesOnly = context.IsSignaturesOnly();

  // Each function of a package runs inside one level per file.
  if (!signaturesOnly) {
    for (auto& [path, package] : Packages) {
      auto packageFiles = PackageFiles.find(package);
      if (packageFiles == PackageFiles.end()) continue;
      Package = package;
      GoPackage = PackagesGoPackages[package];
      // A package that failed to load or has errors keeps its signatures phase but gets no bodies.
      // The null test is needed because the lookup above creates an empty entry for an unknown
      // package.
      if (!GoPackage || !GoPackage->Errors.empty()) continue;
      for (auto& file : packageFiles->second) {
        File = file.GoFile;
        (void)Scope().Scoped([&]() -> Error {
          for (const auto& fd : file.FunctionDeclarations) {
            recordFunctionErrors(file, fd, handleFuncDeclBodiesResolveTypes(fd), problems);
          }
          return nullptr;
        });
      }
    }
    File = nullptr;
  }

  std::vector<std::string> dependencyNames;
  const auto& workspace = *context.AnalyzeContext->Workspace;
  for (const auto& reference : configuredDependencies(workspace)) {
    if (reference) dependencyNames.push_back(model::ast::DependencyReferenceName(reference->Name, reference->Version));
  }
  // Set on each package, also on those with errors. Without configured dependencies the golang
  // entry is still there, with an empty list.
  for (auto& [path, package] : Packages) {
    package->Dependencies = std::map<std::string, std::vector<std::string>>{{"golang", dependencyNames}};
  }
  if (!signaturesOnly) {
    const model::Filter* filter = context.AnalyzeContext->Filter.get();
    std::vector<bodyJob> jobs;
    for (auto& [path, package] : Packages) {
      auto packageFiles = PackageFiles.find(package);
      if (packageFiles == PackageFiles.end()) continue;
      const auto& goPackage = PackagesGoPackages[package];
      for (auto& file : packageFiles->second) {
        auto [selected, err] = file.AnalyzeFile->InConfigurationFilter(filter);
        if (err) return {nullptr, err};
        // A selected file is recorded before the package's errors are considered, so a file with a
        // syntax error still appears in the result, only without symbols.
        if (selected) {
          auto record = std::make_shared<model::AnalyzeFileWithSymbols>();
          record->File = file.AnalyzeFile;
          files[file.AnalyzeFile->File->Path] = record;
        }
        // Files outside the filter get a job as well; the filter decides what is reported, not
        // what is translated. The job points into PackageFiles, whose vectors must therefore not
        // grow until the results are merged below.
        if (goPackage && goPackage->Errors.empty()) jobs.push_back({package, goPackage, &file, {}, {}});
      }
    }
    translateBodies(jobs);
    // What the functions gave goes in as one thread would have met it.
    for (auto& job : jobs) {
      // The fields are set again for the job's file, since the jobs span several packages and
      // files. Walking the jobs in their list order keeps the order of problems independent of
      // which thread finished first.
      Package = job.Package;
      GoPackage = job.GoPackage;
      File = job.File->GoFile;
      // Results are matched to declarations by position, so a job must store them in the order of
      // FunctionDeclarations. The bound is the number of results, so a job without results adds no
      // errors.
      for (std::size_t i = 0; i < job.Results.size(); ++i) {
        recordFunctionErrors(*job.File, job.File->FunctionDeclarations[i], job.Results[i], problems);
      }
      auto& violations = Scope().Violations;
      violations.insert(violations.end(), job.Violations.begin(), job.Violations.end());
    }
    File = nullptr;
  }

  std::string projectName;
  if (workspace.Project && workspace.Project->AnalyzeProject && workspace.Project->AnalyzeProject->Project) {
    projectName = workspace.Project->AnalyzeProject->Project->URL;
  }
  // A Go declaration's check writes only into its own nodes and its scope, so the
  // declarations are checked side by side, as their bodies were translated.
  auto verified = VerifyAndCollectSymbols(T(), std::move(files), projectName, model::language::LanguageGolang,
                                          Packages, nullptr, collectSymbols, task::WorkersForCores(kVerifyWorkers));
  // This exit hands back the problems unfiltered, as the failed signatures phase does; only a run
  // that gets to its end returns the filtered list.
  if (verified.Err) {
    result->Problems = std::move(problems);
    return {result, verified.Err};
  }
  auto [filtered, ferr] = T().FilterProblems(context.AnalyzeContext->Filter.get(), problems);
  if (ferr) {
    result->Problems = std::move(problems);
    return {result, ferr};
  }
  result->Files = std::move(verified.Files);
  result->Packages = Packages;
  result->FileOfDeclaration = T().FileOfDeclaration;
  result->Problems = std::move(filtered);
  return {result, nullptr};
}

SymbolsResult SymbolsWithLoader(const TranspilationContext* context, bool collectSymbols,
                                const LoaderFactory& loaderFactory) {
  if (context == nullptr || !context->AnalyzeContext) return {};
  // Stands before the check of the workspace and data path, so a mixed request is refused even for
  // a project that does not exist.
  if (context->transpileBodiesForFiles && !context->transpileBodiesForFiles->empty()) {
    return {nullptr, NewInternalError(ErrNotImplemented, reflect::Any(std::string("mixed transpilation of signatures and symbols")))};
  }
  const auto& workspace = context->AnalyzeContext->Workspace;
  if (!workspace || !workspace->Project || workspace->Project->DataPath.empty()) return {};
  SymbolsResult out;
  Error crash = RecoverPanics([&]() -> Error {
    const std::string& dataPath = workspace->Project->DataPath;
    if (!isDirectory(dataPath)) {
      // Expected failures go into out.Err and the lambda returns null, which leaves crash to
      // signal a recovered panic; in that case the partly filled out is discarded.
      out.Err = NewInternalError(ErrNoSuchFileOrDirectory, reflect::Any(dataPath));
      return nullptr;
    }
    auto mode = context->IsSignaturesOnly() ? TranspilerModeTypeCheckDisabled : TranspilerModeDefault;
    warnAboutModule(dataPath);
    auto created = newTranspiler(*context, mode);
    if (created.Err) {
      out.Err = created.Err;
      return nullptr;
    }
    // The factory needs the finished translator, because the filtered paths that decide what is
    // loaded come from it.
    out = created.Transpiler->symbols(collectSymbols, loaderFactory(*created.Transpiler));
    // Added after the filtering inside symbols, so the filter cannot remove it, and put first
    // because it explains the import failures that follow. Signature runs and results without
    // files do not get it.
    if (mode == TranspilerModeDefault && out.Result && !out.Result->Files.empty()) {
      if (auto missing = missingGoProblem()) out.Result->Problems.insert(out.Result->Problems.begin(), missing);
    }
    return nullptr;
  });
  if (crash) return {nullptr, crash};
  return out;
}

SymbolsResult Symbols(const TranspilationContext* context, bool collectSymbols) {
  return SymbolsWithLoader(context, collectSymbols, [](Transpiler& t) -> Loader {
    const auto& context = t.T().TranspilationContext;
    std::string dataPath = context.AnalyzeContext->Workspace->Project->DataPath;
    std::int64_t maxFileSize = maxSourceFileSize(*context.AnalyzeContext->Workspace);
    if (context.IsSignaturesOnly()) {
      auto filter = context.AnalyzeContext->Filter;
      // Captures by value, since the loader runs after this factory has returned and its locals
      // are gone. The copied filter pointer keeps the filter alive until then.
      return [dataPath, filter, maxFileSize] {
        return goast::ParseFilesForFilter(dataPath, filter.get(), ParserOptionIgnoreTestFiles, maxFileSize);
      };
    }
    std::vector<std::string> paths = t.T().FilteredPaths();
    return [dataPath, paths, maxFileSize] {
      goast::BuildContext build = goast::DefaultBuildContext(dataPath);
      build.MaxFileSize = maxFileSize;
      return goast::ParsePathsWithTypes(build, paths, ParserOptionIgnoreTestFiles);
    };
  });
}

}  // namespace kelvatrix::language::golang::symbol
