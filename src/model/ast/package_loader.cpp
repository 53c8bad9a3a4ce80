#include "model/ast/package_loader.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

std::shared_ptr<PackageLoader> NewPackageLoader() { return std::make_shared<PackageLoader>(); }

ImportPathsResult PackageLoader::AddDependencies(const std::vector<DependencyPtr>& dependencies) {
  std::vector<std::string> added;
  for (const auto& d : dependencies) {
    ImportPathsResult r = addDependencies(d);
    if (r.Err) return {{}, r.Err};
    added.insert(added.end(), r.ImportPaths.begin(), r.ImportPaths.end());
  }
  return {std::move(added), nullptr};
}

ImportPathsResult PackageLoader::addDependencies(const DependencyPtr& dependency) {
  if (!dependency) return {};
  std::vector<std::string> added;
  for (const auto& path : dependency->importPaths()) {
    auto it = DependencyLookup.find(path);
    if (it == DependencyLookup.end()) {
      DependencyLookup.emplace(path, dependency);
      added.push_back(path);
      continue;
    }
    // A path the dependency already provides is passed over rather than ending the
    // registration: after a failed earlier attempt the rest of its packages still
    // get registered or their collision reported.
    if (it->second == dependency) continue;
    if (!path.empty() || dependency->IsUserProject()) {
      return {std::move(added), NewInternalError(ErrDuplicatePackage, path)};
    }
    // The first dependency added keeps the unnamed package.
  }
  return {std::move(added), nullptr};
}

PackageResult PackageLoader::Load(const std::string& importPath) const {
  auto it = DependencyLookup.find(importPath);
  if (it == DependencyLookup.end()) return {nullptr, nullptr};
  return it->second->Package(importPath);
}

}  // namespace kelvatrix::model::ast
