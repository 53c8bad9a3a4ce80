#pragma once
// `PackageLoader`: knows for every import path which dependency provides it, and
// reads the package from that dependency's cache when a scope first needs it.
//
// Java libraries may share a package with each other (split packages) and with the
// model standard library (spring-web holds org/springframework/web/bind, of which the
// model has two classes). Such a package is read from every provider and merged: a
// type the model standard library declares is the model's, the engine understands
// it; of the other types the first library added that declares one wins.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/ast/dependency.h"

namespace kelvatrix::model::ast {

struct ImportPathsResult {
  std::vector<std::string> ImportPaths;
  Error Err;
};

class PackageLoader {
 public:
  /// The dependency that provides each import path (the first one added).
  std::map<std::string, DependencyPtr> DependencyLookup;
  /// The further dependencies of an import path that several libraries provide, in
  /// the order added.
  std::map<std::string, std::vector<DependencyPtr>> SharedPaths;

  /// Registers the packages of each dependency in list order; returns the import
  /// paths newly registered, or the first error (a package that the analysed
  /// project and another dependency provide), after which the registrations before
  /// it stay.
  ImportPathsResult AddDependencies(const std::vector<DependencyPtr>& dependencies);

  /// The package of the providing dependency, read on first use, merged from every
  /// provider of a shared path; null without error when no dependency provides the
  /// import path.
  PackageResult Load(const std::string& importPath) const;

  /// Every dependency that provides the import path, the one whose types win first.
  std::vector<DependencyPtr> Providers(const std::string& importPath) const;

 private:
  ImportPathsResult addDependencies(const DependencyPtr& dependency);

  mutable std::mutex mergedLock_;
  /// Merged packages of shared paths, made on first use.
  mutable std::map<std::string, Ref<ast::Package>> merged_;
};

/// A loader with an empty lookup.
std::shared_ptr<PackageLoader> NewPackageLoader();

/// The package of `first` with the declarations of `others` that it does not declare
/// itself, in their order; the packages are not changed.
Ref<ast::Package> MergePackages(const Ref<ast::Package>& first, const std::vector<Ref<ast::Package>>& others);

}  // namespace kelvatrix::model::ast
