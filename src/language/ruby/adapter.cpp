/*
 * Finds Ruby test files by listing everything below the data path and keeping names with the test
 * suffix, without consulting the context's filter, and registers one shared adapter.
 */
#include "language/ruby/adapter.h"

#include "cache/cache_path.h"
#include "model/analyze_context.h"
#include "model/filter.h"
#include "model/workspace.h"

namespace kelvatrix::language::ruby {

FindTestFilesResult Adapter::FindTestFiles(const model::AnalyzeContext& analyzeContext, TestFileNamePattern) {
  const std::string& dataPath = analyzeContext.Workspace->Project->DataPath;
  model::FilterArgument all;
  all.File = "**";
  auto [paths, err] = all.MatchDirectory(dataPath);
  if (err) return {{}, err};
  const std::string suffix = "_test" + DefaultFileExtension();
  FindTestFilesResult result;
  for (const auto& p : paths) {
    // The length check comes first because the unsigned subtraction would wrap for a shorter path,
    // and `compare` would then throw.
    if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) {
      result.TestFilePathsAbsolute.push_back(cache::CleanPath(dataPath + "/" + p));
    }
  }
  return result;
}

std::shared_ptr<Adapter> DefaultAdapter() {
  static const std::shared_ptr<Adapter> adapter = std::make_shared<Adapter>();
  return adapter;
}

// Registering twice in one registry panics, as the ID is then taken.
void Register(AdapterRegistry& registry) { registry.RegisterAdapter(DefaultAdapter()); }
void Register() { Register(Registry()); }

}  // namespace kelvatrix::language::ruby
