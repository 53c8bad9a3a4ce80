#include "language/java/symbol/load_dependencies.h"

#include <malloc.h>
#include <stdio.h>

#include <cerrno>

#include <algorithm>
#include <exception>

#include "cache/cache_path.h"
#include "cache/checksum.h"
#include "executil/os_error.h"
#include "fmt/errorf.h"
#include "language/java/build/fetch_dependencies.h"
#include "language/java/symbol/dependency_from_source.h"
#include "language/java/symbol/spring_data_signatures.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/language/language.h"
#include "osutils/files.h"
#include "osutils/temporary_directory.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::symbol {

using model::ast::DependencyPtr;

namespace {

// Hands the pages freed by a library's translation back, so that the process's
// resident size follows what it holds rather than the largest library so far.
void releaseFreedMemory() { ::malloc_trim(0); }

constexpr const char* kModelLibraryKey = "modelLibrary";

// Moves a cache entry aside in one step, so that another run sees it whole or not at
// all, and removes it.
Error removeEntry(const std::string& cachePath, const model::ast::Dependency& entry) {
  std::string directory = osutils::JoinPath(cachePath, entry.DependencyPathRelative());
  osutils::TemporaryDirectoryResult aside =
      osutils::MakeTemporaryDirectory(osutils::ParentDirectory(directory), ".stale-");
  if (aside.Err) return NewInternalError(aside.Err, directory);
  std::string target = osutils::JoinPath(aside.Path, "entry");
  if (::rename(directory.c_str(), target.c_str()) != 0 && errno != ENOENT) {
    Error err = NewInternalError(executil::NewOsError("rename", directory, errno), directory);
    (void)osutils::RemoveAll(aside.Path);
    return err;
  }
  if (Error err = osutils::RemoveAll(aside.Path)) return NewInternalError(err, aside.Path);
  return nullptr;
}

// A library's translation meets thousands of names it cannot resolve (optional
// dependencies, JDK classes the model library leaves out), none of which the user can
// mend: the first few reach the summary, the others are counted there and logged.
constexpr std::size_t kShownLibraryProblems = 10;

void condenseProblems(std::vector<Error>& problems, const build::Artifact& artifact) {
  if (problems.size() <= kShownLibraryProblems + 1) return;
  for (std::size_t i = kShownLibraryProblems; i < problems.size(); ++i) {
    if (problems[i]) log::Debugf("Dependency %s:%s: %s", artifact.Name(), artifact.Version(), problems[i]->Text());
  }
  const std::size_t more = problems.size() - kShownLibraryProblems;
  problems.resize(kShownLibraryProblems);
  problems.push_back(fmt::Errorf("dependency %s:%s: %s more problems in its translation (the log at debug level "
                                 "has them)",
                                 artifact.Name(), artifact.Version(), std::to_string(more)));
}

// Whether a cached library was translated under the model library of this digest;
// any entry does when there is no model library to compare with.
bool translatedUnder(const model::ast::Dependency& library, const std::string& digest) {
  if (digest.empty()) return true;
  if (!library.Metadata) return false;
  auto found = library.Metadata->find(kModelLibraryKey);
  return found != library.Metadata->end() && found->second == digest;
}

LoadDependencyResult loadDependencyUnder(const std::string& cachePath, const std::vector<DependencyPtr>& loaded,
                                         const build::Artifact& artifact, const DependencyFromSource& fromSource,
                                         const std::string& digest);

// Whether every library of a project's record (the model library and the projects
// themselves aside) was translated under the model library of this digest.
bool allTranslatedUnder(const std::vector<DependencyPtr>& libraries, const std::string& digest) {
  return std::all_of(libraries.begin(), libraries.end(), [&](const DependencyPtr& d) {
    return !d || d->Name == "stdlib" || d->IsUserProject() || translatedUnder(*d, digest);
  });
}

}  // namespace

std::string modelLibraryDigest(const std::vector<DependencyPtr>& loaded) {
  for (const auto& d : loaded) {
    if (!d || d->Name != "stdlib" || d->CachePath().empty()) continue;
    cache::ChecksumResult sum = cache::PathChecksum(osutils::JoinPath(d->CachePath(), d->DependencyPathRelative()));
    return sum.Err ? std::string() : sum.Hex;
  }
  return "";
}

namespace {

// Without its fetched libraries a project's Spring Data repository still needs the
// signatures it inherits, a view handler those of its Model; a failure leaves them
// unknown, as they were.
void addSpringDataSignatures(const model::Workspace& workspace, LoadDependenciesResult& result) {
  if (!workspace.Project || !workspace.Project->DependencyLoader) return;
  model::DependencyLoader::Result listed = workspace.Project->DependencyLoader->Dependencies();
  if (listed.Err || !projectTakesSpringSignatures(listed.Dependencies)) return;
  LoadDependencyResult signatures = loadSpringDataSignatures(workspace.CachePath, result.Dependencies);
  result.Problems.insert(result.Problems.end(), signatures.Problems.begin(), signatures.Problems.end());
  if (signatures.Err) {
    result.Problems.push_back(signatures.Err);
    return;
  }
  if (signatures.Dependency) result.Dependencies.push_back(signatures.Dependency);
}

bool holdsSpringDataSignatures(const std::vector<DependencyPtr>& libraries) {
  return std::any_of(libraries.begin(), libraries.end(),
                     [](const DependencyPtr& d) { return d && d->Name == springDataSignaturesName; });
}

}  // namespace

std::string dependencyShortName(const build::Artifact& artifact) {
  std::string name = osutils::BaseName(cache::CleanPath(artifact.SourcePath()));
  constexpr std::string_view kSuffix = "-sources.jar";
  if (name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
  return name;
}

LoadDependencyResult loadDependencyFromSource(const std::string& cachePath, const std::vector<DependencyPtr>& loaded,
                                              const build::Artifact& artifact) {
  log::Infof("Transpile dependency %s:%s", artifact.Name(), artifact.Version());
  // At the memory limit the watchdog gives up this library instead of the run.
  task::AbandonableWork abandonable;
  DependencyPtr dependency = model::ast::NewDependency(artifact.Name(), artifact.Version(), model::language::LanguageJava);
  std::string shortName = dependencyShortName(artifact);
  return translateInTemporaryDirectory("loadDependencyFromSource-" + shortName + "-", [&](const std::string& tmpDir) {
    osutils::AbsolutePathResult dependencyPath = osutils::AbsolutePath(osutils::JoinPath(cachePath, artifact.SourcePath()));
    if (dependencyPath.Err) return LoadDependencyResult{nullptr, {}, NewInternalError(dependencyPath.Err)};
    if (osutils::KindOfFile(dependencyPath.Path).Kind != osutils::FileKind::Directory) {
      return LoadDependencyResult{nullptr, {}, NewInternalError(ErrUnsupportedFileKind, dependencyPath.Path)};
    }
    std::string stubbedPath = tmpDir + "/" + shortName + "-stubbed/";
    log::Info("Stub dependency for community version");
    log::Debugf("Stubbing source code of %s to %s", dependencyPath.Path, stubbedPath);
    StubsResult stubs = generateStubsWithDependencies(cachePath, loaded, dependencyPath.Path, stubbedPath, nullptr);
    if (stubs.Err) return LoadDependencyResult{nullptr, std::move(stubs.Problems), stubs.Err};
    log::Debugf("Transpiling source code of %s", stubbedPath);
    SaveSymbolsResult symbols = saveSymbols(cachePath, loaded, stubbedPath, shortName);
    std::vector<Error> problems = std::move(stubs.Problems);
    problems.insert(problems.end(), symbols.Problems.begin(), symbols.Problems.end());
    if (symbols.Err) return LoadDependencyResult{nullptr, std::move(problems), symbols.Err};
    dependency->SetPackages(std::move(symbols.Packages));
    return LoadDependencyResult{dependency, std::move(problems), nullptr};
  });
}

LoadDependencyResult translateInTemporaryDirectory(const std::string& prefix,
                                                   const std::function<LoadDependencyResult(const std::string&)>& translate) {
  osutils::TemporaryDirectoryResult tmpDir = osutils::MakeTemporaryDirectory("", prefix);
  if (tmpDir.Err) return {nullptr, {}, tmpDir.Err};
  LoadDependencyResult result;
  try {
    result = translate(tmpDir.Path);
  } catch (...) {
    // The directory goes also when the translation crashes; the crash passes on.
    (void)osutils::RemoveAll(tmpDir.Path);
    throw;
  }

  if (Error err = osutils::RemoveAll(tmpDir.Path)) {
    Error removal = NewInternalError(err, tmpDir.Path);
    result.Dependency = nullptr;
    result.Err = result.Err ? NewCompoundError(result.Err, {}, removal) : removal;
  }
  return result;
}

namespace {

LoadDependencyResult loadDependencyUnder(const std::string& cachePath, const std::vector<DependencyPtr>& loaded,
                                         const build::Artifact& artifact, const DependencyFromSource& fromSource,
                                         const std::string& digest) {
  model::ast::DependencyReference reference =
      model::ast::NewDependencyReference(artifact.Name(), artifact.Version(), model::language::LanguageJava);
  model::ast::DependencyResult cached = model::ast::LoadFromCache(reference, cachePath);
  if (!cached.Err && translatedUnder(*cached.Dependency, digest)) {
    log::Infof("Take dependency %s:%s from the dependency cache", artifact.Name(), artifact.Version());
    return {cached.Dependency, {}, nullptr};
  }
  if (!cached.Err) {
    // Translated under another model library: its merged packages and resolved types
    // may no longer hold. The stale entry goes first, so that the new one replaces it
    // whole instead of mixing with its packages.
    log::Infof("Dependency %s:%s was translated under another model library: translating it again",
               artifact.Name(), artifact.Version());
    if (Error err = removeEntry(cachePath, *cached.Dependency)) return {nullptr, {}, err};
  }

  LoadDependencyResult translated =
      fromSource ? fromSource(cachePath, loaded, artifact) : loadDependencyFromSource(cachePath, loaded, artifact);
  std::vector<Error> problems = std::move(translated.Problems);
  DependencyPtr dependency = translated.Dependency;
  // Given up at the memory limit, wherever the translation met it: one problem that
  // names the library, and the library stays empty (a part of it would mislead).
  auto abandoned = [](const Error& e) { return e && ContainsError(e, task::ErrWorkAbandoned()); };
  const bool givenUp = abandoned(translated.Err) || std::any_of(problems.begin(), problems.end(), abandoned);
  std::erase_if(problems, abandoned);
  condenseProblems(problems, artifact);
  if (givenUp) {
    log::Errorf("Translating dependency %s:%s exceeded the memory limit: the analysis goes on without it",
                artifact.Name(), artifact.Version());
    problems.push_back(fmt::Errorf("dependency %s:%s: %w", artifact.Name(), artifact.Version(), task::ErrWorkAbandoned()));
    translated.Err = nullptr;
    dependency = nullptr;
  }
  if (translated.Err || dependency == nullptr) {
    if (translated.Err) problems.push_back(translated.Err);
    // Saved empty, so that later runs take it from the cache instead of failing again.
    dependency = model::ast::NewDependency(artifact.Name(), artifact.Version(), model::language::LanguageJava);
  }
  if (!dependency->Metadata) dependency->Metadata.emplace();
  // A library of declarations only has no classes to compile tests with.
  if (!artifact.BinaryPath().empty()) (*dependency->Metadata)["binaryPath"] = artifact.BinaryPath();
  if (!digest.empty()) (*dependency->Metadata)[kModelLibraryKey] = digest;
  dependency->SetDependencies(loaded);
  if (Error err = dependency->Save(cachePath)) return {nullptr, std::move(problems), err};
  // The next library's translation and the analysis read only what they use from the
  // cache, as a later run does, instead of holding every translated library.
  dependency->ReleasePackages();
  releaseFreedMemory();
  return {dependency, std::move(problems), nullptr};
}

}  // namespace

LoadDependencyResult loadDependency(const std::string& cachePath, const std::vector<DependencyPtr>& loaded,
                                    const build::Artifact& artifact, const DependencyFromSource& fromSource) {
  return loadDependencyUnder(cachePath, loaded, artifact, fromSource, modelLibraryDigest(loaded));
}

LoadDependenciesResult loadDependencies(
    const model::Workspace& workspace,
    const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencyReferences, bool fetchDependencies,
    const DependencyFromSource& fromSource) {
  LoadDependenciesResult result;
  try {
    const std::string& cachePath = workspace.CachePath;
    for (const auto& reference : dependencyReferences) {
      if (reference == nullptr) continue;
      model::ast::DependencyResult loaded = model::ast::LoadFromCache(*reference, cachePath);
      if (loaded.Err) return {{}, std::move(result.Problems), loaded.Err};
      result.Dependencies.push_back(loaded.Dependency);
    }
    if (!fetchDependencies) {
      addSpringDataSignatures(workspace, result);
      return result;
    }
    const std::string digest = modelLibraryDigest(result.Dependencies);

    const std::string& dataPath = workspace.Project->DataPath;
    build::NeedFetchResult need = build::NeedFetchDependencies(cachePath, dataPath);
    if (need.Err) return {{}, {}, need.Err};
    if (!need.Need) {
      // A run that read only signatures (the language server's lenses) saved the
      // project as "@signature", with the same libraries.
      Error missing;
      for (const char* version : {"@dev", "@signature"}) {
        model::ast::DependencyReference project =
            model::ast::NewDependencyReference(cache::CleanPath(dataPath), version, model::language::LanguageJava);
        model::ast::DependencyResult record = model::ast::LoadFromCache(project, cachePath);
        if (!record.Err) {
          model::ast::DependenciesResult transitive = record.Dependency->TransitiveDependencies();
          if (!transitive.Err && holdsSpringDataSignatures(transitive.Dependencies)) {
            // Recorded by a run without fetching: the real Spring Data must take the
            // place of our declarations.
            log::Infof("The libraries of %s were recorded without fetching", dataPath);
            missing = nullptr;
            break;
          }
          if (transitive.Err || allTranslatedUnder(transitive.Dependencies, digest)) {
            log::Infof("The libraries of %s are unchanged: taking them from the dependency cache", dataPath);
            return {std::move(transitive.Dependencies), {}, transitive.Err};
          }
          log::Infof("The libraries of %s were translated under another model library", dataPath);
          missing = nullptr;
          break;
        }
        if (!missing) missing = record.Err;
      }
      if (missing) result.Problems.push_back(missing);
    }

    build::ArtifactsResult fetched = build::FetchDependencies(cachePath, dataPath);
    result.Problems.insert(result.Problems.end(), fetched.Problems.begin(), fetched.Problems.end());
    if (fetched.Err) return {{}, std::move(result.Problems), fetched.Err};
    for (const auto& artifact : fetched.Artifacts) {
      if (artifact->SourcePath().empty()) continue;
      LoadDependencyResult loaded =
          loadDependencyUnder(cachePath, result.Dependencies, *artifact, fromSource, digest);
      result.Problems.insert(result.Problems.end(), loaded.Problems.begin(), loaded.Problems.end());
      if (loaded.Err) {
        result.Problems.push_back(loaded.Err);
        continue;
      }
      result.Dependencies.push_back(loaded.Dependency);
    }
    return result;
  } catch (...) {
    result.Problems.push_back(NewRecoverPanic(PanicValue(std::current_exception())));
    return {std::move(result.Dependencies), std::move(result.Problems), nullptr};
  }
}

}  // namespace kelvatrix::language::java::symbol
