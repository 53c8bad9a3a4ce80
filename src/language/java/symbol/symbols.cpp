/*
 * Drives the Java translator and returns its outcome as result structs whose Err field carries
 * failures. The two Symbols entries go through symbolsFor, which checks the context and the data
 * path and then makes one run with symbolsWithDependencies. That run creates a transpiler, loads
 * signatures, translates bodies unless the context wants signatures only, removes implicit package
 * nodes and verifies what is left. The order matters, because the later steps work on what the
 * earlier ones put into the same transpiler. Loading a workspace's dependencies and finding the
 * package of one file are separate paths that create no transpiler here.
 */
#include "language/java/symbol/symbols.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cache/cache_path.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/abstract_methods.h"
#include "language/java/symbol/body_translator.h"
#include "language/java/symbol/load_dependencies.h"
#include "language/java/symbol/tables.h"
#include "language/transpiler_verify.h"
#include "model/analyze_context.h"
#include "model/ast/package_loader.h"
#include "model/config/errors.h"
#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/project.h"

namespace kelvatrix::language::java::symbol {

namespace {

// Follows symbolic links, so a link to a directory counts. A failing stat gives false, which is
// why a missing path and a plain file end in the same error in symbolsFor.
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each pointer on the way may be null; the URL is then empty and verification still runs.
std::string projectURL(const model::Workspace& workspace) {
  if (workspace.Project && workspace.Project->AnalyzeProject && workspace.Project->AnalyzeProject->Project) {
    return workspace.Project->AnalyzeProject->Project->URL;
  }
  return "";
}

// The lambda returns null even for ordinary failures and puts those into `out`, so a non-null
// `crash` means that something panicked. A null `bodies` keeps the translator that newTranspiler
// installed.
SymbolsResult symbolsFor(const TranspilationContext* context, bool collectSymbols,
                         std::shared_ptr<BodyTranslator> bodies) {
  if (context == nullptr || !context->AnalyzeContext) return {};
  const auto& workspace = context->AnalyzeContext->Workspace;
  if (!workspace || !workspace->Project || workspace->Project->DataPath.empty()) return {};
  SymbolsResult out;
  Error crash = RecoverPanics([&]() -> Error {
    const std::string& dataPath = workspace->Project->DataPath;
    if (!isDirectory(dataPath)) {
      out.Err = NewInternalError(ErrNoSuchFileOrDirectory, reflect::Any(dataPath));
      return nullptr;
    }
    auto run = symbolsWithDependencies(*context, {}, collectSymbols, TranspilerModeDefault, std::move(bodies));
    auto result = std::make_shared<TranspilationResult>();
    result->Files = std::move(run.Files);
    result->TestFiles = std::move(run.TestFiles);
    result->Packages = std::move(run.Packages);
    result->FileOfDeclaration = std::move(run.FileOfDeclaration);
    result->Problems = std::move(run.Problems);
    // The result is set even when run.Err is, so that problems found before a failure reach the
    // caller. Success therefore has to be read from Err and not from a non-null result.
    out = {result, run.Err};
    return nullptr;
  });
  // Covers panics outside the inner run only: symbolsWithDependencies catches its own and reports
  // them through run.Err, with the result kept.
  if (crash) return {nullptr, crash};
  return out;
}

}  // namespace

SymbolsResult Symbols(const TranspilationContext* context, bool collectSymbols) {
  return symbolsFor(context, collectSymbols, nullptr);
}

SymbolsResult SymbolsWithBodyTranslator(const TranspilationContext* context, bool collectSymbols,
                                        std::shared_ptr<BodyTranslator> bodies) {
  return symbolsFor(context, collectSymbols, std::move(bodies));
}

NewTranspilerResult newTranspiler(const TranspilationContext& context, TranspilerMode mode) {
  auto base = language::NewTranspiler(context, mode, true);
  if (base.Err) return {nullptr, base.Err};
  auto t = std::make_shared<Transpiler>();
  t->Base = base.Transpiler;
  t->Bodies = NewBodyTranslator();
  return {t, nullptr};
}

// Reads no data path itself: it creates the transpiler and registers the dependencies. If
// registering fails, the new transpiler is dropped and just the error is returned.
NewTranspilerResult newTranspilerFromDataPath(const TranspilationContext& context,
                                              const std::vector<mast::DependencyPtr>& dependencies,
                                              TranspilerMode mode) {
  auto created = newTranspiler(context, mode);
  if (created.Err) return created;
  if (Error err = created.Transpiler->AddDependencies(dependencies)) return {nullptr, err};
  return created;
}

// Registers with the base first, since the loader's lookup is what the package table is then
// filled from. An empty list leaves both untouched.
Error Transpiler::AddDependencies(const std::vector<mast::DependencyPtr>& dependencies) {
  if (dependencies.empty()) return nullptr;
  if (Error err = T().AddDependencies(dependencies).Err) return err;
  if (const auto& loader = Scope().DependencyLoader) {
    // A package that several libraries share needs each of them.
    for (const auto& [path, dependency] : loader->DependencyLookup) {
      auto& identifiers = PackagePathsToDependencies[path];
      // The loop covers the loader's whole lookup, not just the new dependencies, so a list left
      // by an earlier call is emptied first. A package with two providers keeps two names after a
      // second call instead of four.
      identifiers.clear();
      for (const auto& provider : loader->Providers(path)) {
        if (provider) identifiers.push_back(mast::DependencyReferenceName(provider->Name, provider->Version));
      }
    }
  }
  return nullptr;
}

SymbolsWithDependenciesResult symbolsWithDependencies(const TranspilationContext& context,
                                                      const std::vector<mast::DependencyPtr>& dependencies,
                                                      bool collectSymbols, TranspilerMode mode,
                                                      std::shared_ptr<BodyTranslator> bodies) {
  SymbolsWithDependenciesResult out;
  Error crash = RecoverPanics([&]() -> Error {
    auto created = newTranspilerFromDataPath(context, dependencies, mode);
    if (created.Err) {
      out.Err = created.Err;
      return nullptr;
    }
    // `created` keeps the transpiler alive for this reference, even after a failure path resets
    // `out` and its copy of the pointer.
    Transpiler& t = *created.Transpiler;
    // Swapped in before any loading, so the whole run sees the caller's translator.
    if (bodies) t.Bodies = std::move(bodies);
    // Stored before the work starts, so that a crash further down still leaves the caller a
    // transpiler to look at.
    out.Transpiler = created.Transpiler;
    auto signatures = t.loadSignatures();
    // Taken out before the error check, because the problems are reported even when loading the
    // signatures fails.
    std::vector<Error> problems = std::move(signatures.Problems);
    if (signatures.Err) {
      out = {};
      out.Problems = std::move(problems);
      out.Err = signatures.Err;
      return nullptr;
    }
    // Clears partial output but keeps the problems gathered so far. It returns null, so the
    // enclosing lambda does not report the failure as a crash.
    auto failed = [&](Error err) {
      out = {};
      out.Problems = problems;
      out.Err = std::move(err);
      return nullptr;
    };
    if (!context.IsSignaturesOnly()) {
      if (Error err = t.handleBodies()) return failed(err);
    }
    // Needed for signature-only runs too, and done before verification so that neither it nor the
    // returned table contains these nodes.
    if (Error err = t.removeImplicitPackageNodes()) return failed(err);
    // Dereferenced without a check: symbolsFor has tested both pointers, and a direct caller must
    // pass a context that has them.
    const auto& workspace = *context.AnalyzeContext->Workspace;
    auto verified = VerifyAndCollectSymbols(t.T(), std::move(signatures.Files), projectURL(workspace),
                                            model::language::LanguageJava, t.Packages, verifyTypeStruct,
                                            collectSymbols);
    if (verified.Err) return failed(verified.Err);
    for (auto& p : t.T().Problems()) problems.push_back(std::move(p));
    auto [filtered, ferr] = t.T().FilterProblems(context.AnalyzeContext->Filter.get(), problems);
    // When the filter itself fails, the unfiltered list goes out, so no problem found is lost.
    if (ferr) {
      out = {};
      out.Problems = std::move(problems);
      out.Err = ferr;
      return nullptr;
    }
    out.Files = std::move(verified.Files);
    out.TestFiles = std::move(signatures.TestFiles);
    // Not moved, because out.Transpiler hands out the same transpiler, which must keep its
    // packages.
    out.Packages = t.Packages;
    out.FileOfDeclaration = t.T().FileOfDeclaration;
    out.Problems = std::move(filtered);
    return nullptr;
  });
  // Sets just the error and leaves the other fields as they were. A panic in handleBodies, for
  // example, leaves Transpiler set but Files and Problems empty, since the problem list was local
  // to the lambda.
  if (crash) out.Err = crash;
  return out;
}

DependenciesResult Dependencies(const model::Workspace& workspace) {
  DependenciesResult out;
  Error crash = RecoverPanics([&]() -> Error {
    model::config::DependencyReferences references;
    // Without a project configuration the references stay empty and fetching stays on.
    bool disableFetching = false;
    if (workspace.Project && workspace.Project->Configuration) {
      const auto& store = *workspace.Project->Configuration;
      references = model::config::GetIfExists<model::config::DependencyReferences>(store, "Code.Dependencies").first;
      disableFetching = model::config::GetIfExists<bool>(store, "Code.DisableFetchingDependencies").first;
    }
    auto loaded = loadDependencies(workspace, references, !disableFetching);
    for (auto& problem : loaded.Problems) {
      if (auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem)) {
        // The problem is reached through a pointer to const, so the origin is written to a copy
        // that then replaces it in the list. Errors of other types pass unchanged.
        auto copy = std::make_shared<model::AnalyzeProblem>(*analysis);
        if (workspace.Project && workspace.Project->AnalyzeProject) {
          copy->Origin.Fetch = workspace.Project->AnalyzeProject->Fetch;
          copy->Origin.Project = workspace.Project->AnalyzeProject->Project;
        }
        problem = copy;
      }
    }
    out = {std::move(loaded.Dependencies), std::move(loaded.Problems), loaded.Err};
    return nullptr;
  });
  if (crash) out.Err = crash;
  return out;
}

namespace {

// Whether the relative path stays below its base: not absolute, no ".." that leaves.
bool staysBelow(const std::string& relative) {
  // Both cases are refused before cleaning, so the prefix test below deals with non-empty relative
  // paths only.
  if (relative.empty() || relative.front() == '/') return false;
  std::string cleaned = cache::CleanPath(relative);
  // Inner steps are resolved first: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b"
  // and fails. Testing for "../" with its slash lets a name such as "..a" through.
  return cleaned != ".." && !cleaned.starts_with("../");
}

}  // namespace

PackageOfFileResult PackageOfFile(const model::Workspace& workspace, const std::string& filePath) {
  std::string base = workspace.Project ? workspace.OffsetPath(workspace.Project->DataPath) : "";
  // Data paths with and without a trailing slash give the same joined path.
  if (base.empty() || base.back() != '/') base += "/";
  std::string path = base + filePath;
  // Tests the caller's part alone and before anything is opened; the joined path serves the error
  // text.
  if (!staysBelow(filePath)) {
    return {"", NewInternalError(model::config::NewFileError("open", path, EACCES), reflect::Any(path))};
  }
  // Non-blocking, so that a FIFO cannot hold the run; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {"", NewInternalError(model::config::NewFileError("open", path, errno), reflect::Any(path))};
  struct stat st {};
  // Folds three outcomes into one code: fstat's own errno, 0 for a regular file, EINVAL for
  // anything else, such as a directory. Asking the descriptor rather than the path makes sure that
  // the file checked is the one read.
  int statFailure = ::fstat(fd, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EINVAL);
  if (statFailure != 0) {
    ::close(fd);
    return {"", NewInternalError(model::config::NewFileError("read", path, statFailure), reflect::Any(path))};
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal may interrupt the read before any data arrives; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before the close, which may overwrite errno.
      int code = errno;
      ::close(fd);
      return {"", NewInternalError(model::config::NewFileError("read", path, code), reflect::Any(path))};
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The source names the package with dots, as in "a.b.c", while the tree uses slashes. An empty
  // file has no package line and ends up like the default package.
  return {jast::ConvertJavaPackagePathToPackagePath(packageOfSource(content)), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
