#include "language/tests_path_below_workspace.h"

#include <climits>
#include <cstdlib>
#include <set>

#include "cache/cache_path.h"
#include "fmt/sprintf.h"
#include "osutils/files.h"

namespace kelvatrix::language {

namespace {

constexpr std::string_view kTestsPathKey = "TestGeneration.TestsPath";

bool IsTestsPathKey(std::string_view key) {
  return key == kTestsPathKey || (key.ends_with(kTestsPathKey) && key[key.size() - kTestsPathKey.size() - 1] == '.');
}

}  // namespace

Error TestsPathBelowWorkspace(std::string& testsPath, const std::string& workspace) {
  if (!testsPath.starts_with('/')) {
    // A relative path is taken below the workspace: one that climbs out of it ("../x")
    // would write where the user never asked.
    const std::string cleaned = cache::CleanPath(testsPath);
    if (cleaned != ".." && !cleaned.starts_with("../")) return nullptr;
    return NewError(fmt::Sprintf(
        "the tests path %q lies outside the workspace %q: give --tests-path a directory below it", testsPath, workspace));
  }
  std::string path = osutils::JoinPath("/", testsPath);
  // A directory that exists is compared as the resolved workspace is, through its links.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
  const std::string root = osutils::JoinPath("/", workspace);
  if (path == root) {
    testsPath = ".";
    return nullptr;
  }
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.starts_with(prefix)) {
    testsPath = path.substr(prefix.size());
    return nullptr;
  }
  return NewError(fmt::Sprintf("the tests path %q lies outside the workspace %q: give --tests-path a directory below it",
                               testsPath, workspace));
}

Error CheckTestsPathsInForce(model::config::HierarchicalStore& store, const std::string& workspace) {
  std::set<std::string> keys;
  for (const auto& layer : store.Layers) {
    if (!layer) continue;
    for (const auto& [key, value] : layer->Map()) {
      if (IsTestsPathKey(key)) keys.insert(key);
    }
  }
  for (const std::string& key : keys) {
    // The topmost layer that holds the key gives the value in force.
    for (std::size_t i = store.Layers.size(); i-- > 0;) {
      const auto& layer = store.Layers[i];
      model::config::Lookup l = layer ? layer->GetIfExists(key) : model::config::Lookup{};
      if (!l.found) continue;
      const auto* text = l.value.As<std::string>();
      if (text == nullptr) break;
      std::string path = *text;
      if (Error err = TestsPathBelowWorkspace(path, workspace)) return err;
      if (path == *text) break;
      model::config::LayerRef copy = layer->Clone();
      copy->Set(key, path);
      copy->SetImmutable();
      store.Layers[i] = std::move(copy);
      break;
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::language
