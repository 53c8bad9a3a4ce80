#include "language/java/build/maven/dependency_order.h"

#include <algorithm>
#include <map>
#include <string>

namespace kelvatrix::language::java::build::maven {

namespace {

// "group/with/slashes:artifact", the key both a tree entry and an artifact have.
std::string treeKey(const std::string& name) {
  std::string key = name;
  std::size_t colon = key.find(':');
  std::replace(key.begin(), colon == std::string::npos ? key.end() : key.begin() + colon, '.', '/');
  return key;
}

// Ranks every entry after its children; an entry met again keeps its first rank. The
// tree readers bound the depth, so the recursion is bounded too.
void rankChildrenFirst(const std::vector<Dependency>& entries, std::map<std::string, std::size_t>& ranks) {
  for (const Dependency& entry : entries) {
    rankChildrenFirst(entry.Children, ranks);
    ranks.emplace(treeKey(entry.Name), ranks.size());
  }
}

}  // namespace

std::vector<ArtifactPtr> orderByDependencyTree(std::vector<ArtifactPtr> artifacts,
                                               const std::vector<Dependency>& tree) {
  std::map<std::string, std::size_t> ranks;
  rankChildrenFirst(tree, ranks);
  auto rank = [&](const ArtifactPtr& artifact) {
    auto found = ranks.find(artifact->packagePath + ":" + artifact->identifier);
    return found == ranks.end() ? ranks.size() : found->second;
  };
  std::stable_sort(artifacts.begin(), artifacts.end(),
                   [&](const ArtifactPtr& a, const ArtifactPtr& b) { return rank(a) < rank(b); });
  return artifacts;
}

}  // namespace kelvatrix::language::java::build::maven
