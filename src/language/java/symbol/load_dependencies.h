#pragma once
// The libraries of a Java project as dependencies of the dependency cache: the
// configured ones, and the project's fetched libraries, each taken from the cache or
// translated from its sources and saved there for the next run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "language/java/build/artifact.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::symbol {

struct LoadDependencyResult {
  model::ast::DependencyPtr Dependency;
  std::vector<Error> Problems;
  Error Err;
};

/// Makes one fetched library a dependency from its sources, with the dependencies
/// loaded before it.
using DependencyFromSource = std::function<LoadDependencyResult(
    const std::string& cachePath, const std::vector<model::ast::DependencyPtr>& loaded,
    const build::Artifact& artifact)>;

struct LoadDependenciesResult {
  std::vector<model::ast::DependencyPtr> Dependencies;
  /// What did not stop the loading: failed libraries, libraries without sources, a
  /// crash ("recovered panic").
  std::vector<Error> Problems;
  Error Err;
};

/// The configured dependencies, loaded from the cache (the first missing one fails
/// the call). With `fetchDependencies`: when the project's libraries need no fetch
/// and the project's own cache entry is there, its transitive dependencies instead;
/// else the configured dependencies followed by every fetched library with sources,
/// each loaded with the ones before it. A crash returns what was loaded so far.
LoadDependenciesResult loadDependencies(
    const model::Workspace& workspace,
    const std::vector<std::shared_ptr<model::ast::DependencyReference>>& dependencyReferences, bool fetchDependencies,
    const DependencyFromSource& fromSource = nullptr);

/// The library from the cache when it was translated under the model standard library
/// among `loaded` (its "modelLibrary" digest); else translated by `fromSource` (an
/// empty dependency when that fails, so that later runs do not try again), with its
/// binary path, the digest and the `loaded` dependencies as its own, saved into the
/// cache in place of a stale entry.
LoadDependencyResult loadDependency(const std::string& cachePath, const std::vector<model::ast::DependencyPtr>& loaded,
                                    const build::Artifact& artifact, const DependencyFromSource& fromSource = nullptr);

/// Stubs the library's source directory in a temporary directory of its own (removed
/// on every way out) and translates the stubs.
LoadDependencyResult loadDependencyFromSource(const std::string& cachePath,
                                              const std::vector<model::ast::DependencyPtr>& loaded,
                                              const build::Artifact& artifact);

/// Runs `translate` with a new temporary directory named after `prefix`, which is
/// removed on every way out; a failed removal fails the result.
LoadDependencyResult translateInTemporaryDirectory(const std::string& prefix,
                                                   const std::function<LoadDependencyResult(const std::string&)>& translate);

/// The digest of the cache entry of the model standard library ("stdlib") among
/// `loaded`; empty without one.
std::string modelLibraryDigest(const std::vector<model::ast::DependencyPtr>& loaded);

/// The base name of the artifact's source path without a final "-sources.jar".
std::string dependencyShortName(const build::Artifact& artifact);

}  // namespace kelvatrix::language::java::symbol
