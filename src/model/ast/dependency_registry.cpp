/*
 * Guards the process-wide registry with its lock: lookups and path reads share it, and the path
 * setter holds it alone. The lock is not recursive, so a caller already holding it must not call
 * these accessors.
 */
#include "model/ast/dependency_registry.h"

#include <mutex>

namespace kelvatrix::model::ast {

DependencyRegistry& Registry() {
  static DependencyRegistry* registry = new DependencyRegistry();  // lives as long as the process
  return *registry;
}

DependencyPtr RegisteredDependency(const model::language::Language& language, const std::string& identifier) {
  auto& r = Registry();
  std::shared_lock lock(r.lock);
  auto byLanguage = r.dependencies.find(language.String());
  if (byLanguage == r.dependencies.end()) return nullptr;
  // Uses find, since operator[] could insert under a shared lock.
  auto it = byLanguage->second.find(identifier);
  return it == byLanguage->second.end() ? nullptr : it->second;
}

std::string DependencyCacheDirectoryAlternativePath() {
  auto& r = Registry();
  std::shared_lock lock(r.lock);
  return r.alternativePath;
}

void SetDependencyCacheDirectoryAlternativePath(std::string path) {
  auto& r = Registry();
  std::unique_lock lock(r.lock);
  r.alternativePath = std::move(path);
}

}  // namespace kelvatrix::model::ast
