// The phase driver of a run: reading the sources and detecting existing tests,
// dependencies, the declarations of every compilation unit, the package dependency
// lists, the default imports, the two type-resolution walks and the body walk.

#include <algorithm>

#include "cache/cache_path.h"
#include "language/java/ast/treesitter/loader.h"
#include "language/java/symbol/symbols.h"
#include "language/java/symbol/test_detection.h"
#include "language/java/ast/model_classes.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "model/project.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::symbol {

namespace tsjava = ::kelvatrix::language::java::ast::treesitter;

namespace {

// An element with a leading slash is still placed below base instead of replacing it: base /a with
// element b or /b gives /a/b. An empty element gives base itself, which is what an unset path in
// the configuration leads to.
std::string joinPath(const std::string& base, const std::string& element) {
  if (element.empty()) return cache::CleanPath(base);
  if (!element.empty() && element.front() == '/') return cache::CleanPath(base + element);
  return cache::CleanPath(base + "/" + element);
}

template <class T>
T configured(const model::Workspace& workspace, const char* key) {
  // A workspace without a project or configuration yields a default T, so callers see an empty
  // string or list and need no null check of their own.
  if (!workspace.Project || !workspace.Project->Configuration) return T{};
  return model::config::GetIfExists<T>(*workspace.Project->Configuration, key).first;
}

// A new analysis record of a project file.
std::shared_ptr<model::AnalyzeFileWithSymbols> newFileRecord(const model::Workspace& workspace,
                                                             const std::string& path, const std::string& package) {
  auto file = std::make_shared<model::AnalyzeFile>();
  if (workspace.Project && workspace.Project->AnalyzeProject) {
    // The cast limits the assignment to the AnalyzeProject part of the new record, which thereby
    // takes over the project's values; the file's own fields are filled in below.
    static_cast<model::AnalyzeProject&>(*file) = *workspace.Project->AnalyzeProject;
  }
  file->File = std::make_shared<model::ProjectFile>();
  file->File->Path = path;
  file->File->Language = "java";
  file->File->Package = package;
  auto record = std::make_shared<model::AnalyzeFileWithSymbols>();
  record->File = std::move(file);
  return record;
}

// Keeps the dependency problems a run reports: those of severity 0 to 2 and 7 in the
// category of dependencies, other errors wrapped as such problems.
void appendDependencyProblems(const std::vector<Error>& found, std::vector<Error>& problems) {
  for (const auto& err : found) {
    const auto* problem = dynamic_cast<const Problem*>(err.get());
    if (!problem) {
      auto wrapped = std::make_shared<Problem>();
      wrapped->Err = err;
      wrapped->Severity = ProblemSeverityError;
      wrapped->Category = ProblemCategorySourceCodeDependency;
      problems.push_back(wrapped);
      continue;
    }
    switch (problem->Severity) {
      case ProblemSeverityUnknown:
      case ProblemSeverityInternal:
      case ProblemSeverityError:
      case ProblemSeverityUnsupported: {
        // A copy is changed because the problem found is const and may be shared. Copying by the
        // dynamic type keeps the fields an AnalyzeProblem has beyond Problem, which a plain
        // Problem copy would cut off.
        std::shared_ptr<Problem> copy;
        if (auto analysis = dynamic_cast<const model::AnalyzeProblem*>(problem)) {
          copy = std::make_shared<model::AnalyzeProblem>(*analysis);
        } else {
          copy = std::make_shared<Problem>(*problem);
        }
        copy->Category = ProblemCategorySourceCodeDependency;
        problems.push_back(copy);
        break;
      }
      // Problems of the remaining severities are left out without a trace in the result.
      default:
        break;
    }
  }
}

}  // namespace

// Errors leave on two ways. One set in out.Err ends the run at once, with the files and problems
// gathered so far still in the result. One that concerns a single file or declaration goes to
// out.Problems or addProblem, and the run continues. Bodies are not touched here; handleBodies
// does that in a walk of its own.
SignaturesResult Transpiler::loadSignatures() {
  SignaturesResult out;
  const auto& context = T().TranspilationContext;
  const auto& workspace = *context.AnalyzeContext->Workspace;
  const model::Filter* filter = context.AnalyzeContext->Filter.get();

  log::Debugf("Parse files of %s", T().DataOffsetPath);
  tsjava::Loader loader(T().DataOffsetPath,
                        joinPath(T().DataOffsetPath, configured<std::string>(workspace, "Code.SourcePath")),
                        joinPath(T().DataOffsetPath, configured<std::string>(workspace, "TestGeneration.TestsPath")));
  // Nothing reads a body in a run of signatures (a library being stubbed).
  if (context.IsSignaturesOnly()) loader.KeepDeclarationsOnly();
  if (!model::Filter::Empty(filter)) {
    auto paths = model::Filter::FilteredPaths(filter);
    // Sorting makes the loader receive the paths in the same order on each run, whatever order the
    // filter holds them in.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) loader.AddPath(path, !IsTypeCheckDisabled());
  } else {
    // With either key unset, joinPath returns the data path itself, so the whole tree below it is
    // added.
    loader.AddPath(joinPath(T().DataOffsetPath, configured<std::string>(workspace, "Code.SourcePath")), true);
    loader.AddPath(joinPath(T().DataOffsetPath, configured<std::string>(workspace, "TestGeneration.TestsPath")), true);
  }
  if (Error err = loader.Load()) {
    out.Err = err;
    return out;
  }

  for (const auto& problem : loader.Problems()) {
    auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem);
    // A problem without a file cannot be given an origin, so it ends the run instead of being
    // reported without one.
    if (!analysis || analysis->File.empty()) {
      out.Err = NewInternalError(ErrMissingFileOrigin, reflect::Any(problem ? problem->Text() : std::string()));
      return out;
    }
    const std::string& path = analysis->File;
    // Several problems of one file share one record, and the package is worked out for the first
    // of them only. The declaration loop below picks up the same record by file name.
    if (!out.Files.count(path)) {
      auto package = symbol::PackageOfFile(workspace, path);
      if (package.Err) {
        out.Err = package.Err;
        return out;
      }
      out.Files[path] = newFileRecord(workspace, path, package.Package);
    }
    const auto& file = *out.Files[path]->File;
    // The loader's problem is const, so a copy gets the new origin. Origin is cleared first so
    // that nothing but the three parts set here remains in it.
    auto copy = std::make_shared<model::AnalyzeProblem>(*analysis);
    copy->Origin = model::Origin{};
    copy->Origin.Fetch = file.Fetch;
    copy->Origin.Project = file.Project;
    copy->Origin.File = file.File;
    out.Problems.push_back(copy);
  }

  for (const auto& testFile : loader.TestFiles()) {
    auto relative = tsjava::RelativePath(T().DataOffsetPath, testFile->Path);
    if (relative.Err) {
      out.Problems.push_back(
          NewInternalError(relative.Err, reflect::Any(std::vector<std::string>{T().DataOffsetPath, testFile->Path})));
      continue;
    }
    auto record = newFileRecord(workspace, relative.Path, "");
    // The record is entered before detection, so a test file whose detection fails stays in the
    // result with its problem but without detected tests.
    out.TestFiles[relative.Path] = record;
    auto detected = testDetectorJUnit{}.DetectTests(record->File, *testFile);
    if (detected.Err) {
      out.Problems.push_back(model::AddFileOriginToError(*record->File, detected.Err));
      continue;
    }
    record->Tests = std::move(detected.Tests);
  }

  const auto& sourceFiles = loader.SourceFiles();
  // Without sources the run ends here, before dependencies are loaded or a scope is pushed; test
  // files and loader problems are still returned.
  if (sourceFiles.empty()) return out;

  if (!IsTypeCheckDisabled()) {
    auto dependencies = Dependencies(workspace);
    // Appended before the error check, so the single problems are reported even when the
    // dependencies as a whole failed.
    appendDependencyProblems(dependencies.Problems, out.Problems);
    if (dependencies.Err) {
      out.Err = dependencies.Err;
      return out;
    }
    if (Error err = AddDependencies(dependencies.Dependencies)) {
      out.Err = err;
      return out;
    }
    // Preloaded dependencies count as well as the configured ones.
    if (!T().Dependencies.empty()) {
      // This pushes its scope before the one marked global below, so the names of java/lang lie
      // beneath the global scope.
      if (Error err = loadDefaultImportsOfStandardLibrary()) {
        out.Err = err;
        return out;
      }
    }
  }

  Scope().Push();
  Scope().MarkGlobal();

  log::Debugf("Handle declarations");
  std::vector<std::shared_ptr<jast::File>> files(sourceFiles.begin(), sourceFiles.end());
  // The order of declarations follows the file names and not the order of loading, which keeps
  // results the same between runs. The list is copied first because the loader hands out a const
  // one.
  std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a->FileName < b->FileName; });
  for (const auto& file : files) {
    // Asked once per file, so abandoned work stops between two files and never in the middle of a
    // compilation unit.
    if (Error abandoned = task::WorkAbandoned()) {
      out.Err = abandoned;
      return out;
    }
    // The lookup inserts a null record for a new file, which the next line fills. A file that
    // already had a loader problem keeps its record and package.
    auto& record = out.Files[file->FileName];
    if (!record) record = newFileRecord(workspace, file->FileName, "");
    auto ctx = language::NewContext(record->File);
    T().Contexts[record->File] = ctx;
    if (!file->Content) continue;
    // A failing unit costs only a problem with the file's origin; the other files are still
    // handled.
    if (Error err = handleCompilationUnitSignature(*ctx, file->Content)) {
      out.Problems.push_back(model::AddFileOriginToError(*record->File, err));
    }
  }

  auto references = configured<model::config::DependencyReferences>(workspace, "Code.Dependencies");
  for (const auto& [package, packageFiles] : PackageFiles) {
    std::set<std::string> keys;
    for (const auto& reference : references) {
      // Configured references are added to the keys of each package, whether or not its files
      // import from them. The imports below add the dependencies that provide the imported
      // packages.
      if (reference) keys.insert(mast::DependencyReferenceName(reference->Name, reference->Version));
    }
    for (const auto& file : packageFiles) {
      for (const auto& import : file->Imports) {
        std::string path = import.Path;
        std::replace(path.begin(), path.end(), '.', '/');
        // A single import names a type, so its last part is cut off: java.util.List becomes
        // java/util/List and then java/util. A wildcard path is looked up whole, and a name
        // without a dot gives the empty path.
        if (!import.Wildcard) {
          std::size_t slash = path.rfind('/');
          path = slash == std::string::npos ? std::string() : path.substr(0, slash);
        }
        if (auto found = PackagePathsToDependencies.find(path); found != PackagePathsToDependencies.end()) {
          keys.insert(found->second.begin(), found->second.end());
        }
      }
    }
    // A package without keys keeps its Dependencies as they are instead of getting an empty list.
    if (keys.empty()) continue;
    auto p = mast::As<mast::Package>(package);
    // The set has already removed duplicates and sorted the names, so the list does not depend on
    // the order of files or imports.
    p->Dependencies = std::map<std::string, std::vector<std::string>>{
        {"java", std::vector<std::string>(keys.begin(), keys.end())}};
  }

  if (references.empty()) {
    log::Debugf("Load default imports of the standard library");
    // If Packages has no java/lang, the run goes on without loading it here instead of failing.
    if (Packages.count("java/lang")) {
      if (Error err = loadDefaultImportsOfStandardLibrary()) {
        out.Err = err;
        return out;
      }
    }
  }

  for (const auto& [path, package] : Packages) PackageOrder.push_back(path);
  std::stable_sort(PackageOrder.begin(), PackageOrder.end());

  if (!IsTypeCheckDisabled()) {
    log::Debugf("Resolve type declarations");
    // The copy of the scope exists only while the first walk runs. It is reset before the error
    // check, so a failed walk does not leave it behind either.
    resolveTypeDeclarationsScope = std::make_unique<mast::Scope>(Scope().Clone());
    Error err = walkFilesAndDeclarations(false, validateImports,
                                         [this](language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
                                           return resolveTypeDeclarationsStep(ctx, d);
                                         });
    resolveTypeDeclarationsScope.reset();
    if (err) {
      out.Err = err;
      return out;
    }
    log::Debugf("Resolve types");
    // Starts only after the first walk has gone through the declarations of all files, so
    // resolving a type does not depend on whether its declaration comes earlier or later in the
    // order.
    err = walkFilesAndDeclarations(false, validateImports,
                                   [this](language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
                                     // A failure taints the declaration and is not passed on, so
                                     // the walk reaches the remaining ones; handleBodies later
                                     // skips what is tainted.
                                     if (Error e = dispatchResolveTypes(ctx, d)) T().Taint(d, addProblem(ctx, e));
                                     return Error();
                                   });
    if (err) {
      out.Err = err;
      return out;
    }
  }
  return out;
}

// Returns no error in any case: failures taint d, and the walk continues. An error does not
// prevent the scope from being rebuilt if an additional type was resolved as well.
Error Transpiler::resolveTypeDeclarationsStep(language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
  auto [resolvedAdditionalType, err] = handleResolveTypeDeclarations(ctx, d, true);
  if (err) T().Taint(d, addProblem(ctx, err));
  if (!resolvedAdditionalType) return nullptr;
  // The newly resolved type can change which names d brings in, so the top scope is discarded and
  // filled again. Pop followed by push leaves the depth unchanged. The caller must have the scope
  // of d on top, otherwise another one is lost.
  Scope().Pop();
  Scope().Push();
  // Names that cannot be loaded (a class extending an interface) are the
  // declaration's problem, as in the walk.
  if (Error err = addDeclarationsToScope(d)) T().Taint(d, addProblem(ctx, err));
  return nullptr;
}

namespace {

enum class DeclarationKind { Class, Interface, EnumCompanion, Enum, Unknown };

// The order of the tests decides: a struct with the interface modifier is an Interface before the
// companion test is reached, and a struct that passes neither test is a Class. Anything that is
// neither TypeEnum nor TypeStruct is Unknown, which both dispatchers turn into an error.
DeclarationKind kindOf(const mast::Ref<mast::Declaration>& d) {
  if (mast::As<mast::TypeEnum>(d)) return DeclarationKind::Enum;
  auto ts = mast::As<mast::TypeStruct>(d);
  if (!ts) return DeclarationKind::Unknown;
  if (ts->Modifier.Has(mast::ModifierInterface)) return DeclarationKind::Interface;
  if (jast::IsEnumCompanion(ts)) return DeclarationKind::EnumCompanion;
  return DeclarationKind::Class;
}

}  // namespace

Error Transpiler::dispatchResolveTypes(language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
  switch (kindOf(d)) {
    case DeclarationKind::Enum:
      // Nothing is done for the TypeEnum itself; the enum's work hangs on its companion struct,
      // which the walk meets as a declaration of its own.
      return nullptr;
    case DeclarationKind::Class:
      return handleClassDeclarationResolveTypes(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::Interface:
      return handleInterfaceDeclarationResolveTypes(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::EnumCompanion:
      return handleEnumDeclarationResolveTypes(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::Unknown:
      break;
  }
  return NewInternalError(ErrUnknownNode, reflect::Any(mast::Ref<mast::Node>(d)));
}

Error Transpiler::dispatchBodies(language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
  switch (kindOf(d)) {
    case DeclarationKind::Enum:
      return nullptr;
    case DeclarationKind::Class:
      return handleClassDeclarationBodies(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::Interface:
      return handleInterfaceDeclarationBodies(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::EnumCompanion:
      return handleEnumDeclarationBodies(ctx, mast::As<mast::TypeStruct>(d));
    case DeclarationKind::Unknown:
      break;
  }
  return NewInternalError(ErrUnknownNode, reflect::Any(mast::Ref<mast::Node>(d)));
}

// Expects loadSignatures to have run, since it relies on the taints and the file records set
// there. As in the type walk, a failing declaration is tainted and the walk goes on.
Error Transpiler::handleBodies() {
  log::Debugf("Resolve expressions and statements");
  const auto& context = T().TranspilationContext;
  return walkFilesAndDeclarations(true, validateImports,
                                  [this, &context](language::Context& ctx, const mast::Ref<mast::Declaration>& d) {
                                    auto file = T().FileOfDeclaration.find(d);
                                    // When bodies are limited to certain files, a declaration
                                    // whose file is not known is skipped too, as it cannot be
                                    // matched against the selection.
                                    if (context.transpileBodiesForFiles &&
                                        (file == T().FileOfDeclaration.end() || !file->second->File ||
                                         !context.ShouldTranspileBodiesForFile(file->second->File->Path))) {
                                      return Error();
                                    }
                                    // The declaration already failed in an earlier step and has
                                    // its problem, so its body is not built on incomplete types.
                                    if (T().IsTaintedNode(d)) return Error();
                                    if (Error e = dispatchBodies(ctx, d)) T().Taint(d, addProblem(ctx, e));
                                    return Error();
                                  });
}

// Drops the package nodes nested among declarations, then the packages left with nothing. If
// package a holds only the node of b, a disappears, while a/b with a class in it stays. Packages
// and PackageOrder are changed together so that they keep naming the same packages.
Error Transpiler::removeImplicitPackageNodes() {
  std::vector<std::string> kept;
  for (const auto& path : PackageOrder) {
    auto found = Packages.find(path);
    if (found == Packages.end()) continue;
    const auto& package = found->second;
    std::vector<mast::Ref<mast::Declaration>> remaining;
    bool removed = false;
    for (const auto& d : package->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
      if (mast::As<mast::Package>(d)) {
        removed = true;
        continue;
      }
      remaining.push_back(d);
    }
    // Also true for a package that had no declarations to begin with. The reference to the package
    // is dead after the erase, so the loop must move on at once.
    if (remaining.empty()) {
      Packages.erase(found);
      continue;
    }
    kept.push_back(path);
    if (removed) package->Declarations = std::move(remaining);
  }
  PackageOrder = std::move(kept);
  return nullptr;
}

// The pushed scope is not popped here, not even on an error, so the imported names remain visible
// to the steps that follow.
Error Transpiler::loadDefaultImportsOfStandardLibrary() {
  Scope().Push();
  return addImportToScope(importDeclaration{"java/lang", false, true});
}

}  // namespace kelvatrix::language::java::symbol
