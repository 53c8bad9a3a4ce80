/*
 * Turns loaded dependencies into class path entries below the cache, one for each that has a
 * binary path.
 */
#include "language/java/build/class_paths.h"

#include "osutils/files.h"

namespace kelvatrix::language::java::build {

std::vector<std::string> ClassPathsFromDependencies(const std::string& cachePath,
                                                    const std::vector<model::ast::DependencyPtr>& dependencies) {
  std::vector<std::string> classPaths;
  for (const auto& dependency : dependencies) {
    // The null tests come first, so `Metadata` is dereferenced below only when set; "stdlib" is
    // skipped even with a binary path.
    if (dependency == nullptr || dependency->Name == "stdlib" || !dependency->Metadata) continue;
    auto binaryPath = dependency->Metadata->find("binaryPath");
    if (binaryPath != dependency->Metadata->end()) classPaths.push_back(osutils::JoinPath(cachePath, binaryPath->second));
  }
  return classPaths;
}

}  // namespace kelvatrix::language::java::build
