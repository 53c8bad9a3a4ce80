#pragma once
// `PackageLoader`: knows for every import path which dependency provides it, and
// reads the package from that dependency's cache when a scope first needs it.

#include <map>
#include <memory>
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
  /// The dependency that provides each import path.
  std::map<std::string, DependencyPtr> DependencyLookup;

  /// Registers the packages of each dependency in list order; returns the import
  /// paths newly registered, or the first error (a package that two dependencies
  /// provide), after which the registrations before it stay.
  ImportPathsResult AddDependencies(const std::vector<DependencyPtr>& dependencies);

  /// The package of the providing dependency, read on first use; null without error
  /// when no dependency provides the import path.
  PackageResult Load(const std::string& importPath) const;

 private:
  ImportPathsResult addDependencies(const DependencyPtr& dependency);
};

/// A loader with an empty lookup.
std::shared_ptr<PackageLoader> NewPackageLoader();

}  // namespace kelvatrix::model::ast
