/*
 * Builds the configuration of a run by stacking layers on a clone of the root workspace, where a
 * later layer wins over an earlier one. AnalyzeContextForFilterArguments picks the adapters, lets
 * WorkspaceForFilterArguments expand the filter, and adds the command-line layer and a writable
 * one to the store it gets back. In between, WorkspaceForFilter pushes the layers of the workspace
 * directory and then climbs from the common directory of the filtered paths to the first one an
 * adapter has a configuration for. Problems gathered on the way are handed back even when an error
 * ends the set-up.
 */
#include "language/analyze_context_for_filter.h"

#include <sys/stat.h>

#include "cache/cache_path.h"
#include "language/tests_path_below_workspace.h"
#include "log/log.h"
#include "model/config/errors.h"
#include "model/config/settings_file.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"
#include "osutils/files.h"

namespace kelvatrix::language {

namespace {

// An empty b gives a alone, with no slash appended, so a filter without a common directory
// resolves to the workspace directory itself.
std::string Join(const std::string& a, const std::string& b) {
  if (b.empty()) return cache::CleanPath(a);
  return cache::CleanPath(a + "/" + b);
}

// Works on the text alone: "/w/a" gives "/w", "/w" gives "/" and "a" gives ".". Both "/" and "."
// are their own parent, so a loop that climbs with this needs a stop condition of its own.
std::string Parent(const std::string& p) {
  std::size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace

// Folds the paths into one prefix that can only shrink. Characters are compared first and the
// match is then cut back to a slash, so a half-matching name does not count as a directory. For
// "a/bc/x" and "a/bd/y" three characters agree, the last slash among them is at index 1, and the
// prefix becomes "a".
std::string GreatestCommonDirectory(const std::vector<std::string>& paths) {
  if (paths.empty()) return "";
  std::string prefix = paths.front();
  for (std::size_t k = 1; k < paths.size(); ++k) {
    const std::string& p = paths[k];
    std::size_t n = std::min(prefix.size(), p.size());
    std::size_t l = 0;
    while (l < n && prefix[l] == p[l]) ++l;
    // One path a leading directory of the other (or both equal): the shorter one.
    if (l == n && (p.size() == prefix.size() || (p.size() < prefix.size() ? prefix[l] : p[l]) == '/')) {
      if (p.size() < prefix.size()) prefix = p;
      continue;
    }
    // The search begins at the last agreeing character; l is unsigned, so l - 1 would wrap around
    // at zero. "ab" and "abc/x" agree on two characters with no slash among them, which leaves
    // nothing shared.
    std::size_t slash = prefix.find_last_of('/', l == 0 ? 0 : l - 1);
    if (l == 0 || slash == std::string::npos) return "";
    prefix.resize(slash);
  }
  return prefix;
}

model::config::LayerResult loadKelvatrixSettings(const std::string& directoryPath) {
  auto r = model::config::ConfigurationLayerFromSettings(directoryPath);
  if (r.err) {
    // A missing file is the normal case for most directories' callers to expect, so it becomes an
    // empty result; other errors are passed on without a layer.
    if (ContainsError(r.err, model::config::ErrFileDoesNotExist)) return {nullptr, nullptr};
    return {nullptr, r.err};
  }
  return r;
}

Error pushKelvatrixConfigurationLayer(model::config::Store& store, const std::string& directoryPath,
                                      std::vector<Error>* problems) {
  auto r = loadKelvatrixSettings(directoryPath);
  // Without a problems list there is nowhere to report the size, so the same error then falls
  // through and is returned as a failure.
  if (r.err && problems != nullptr && ContainsError(r.err, model::config::ErrFileTooLarge)) {
    // Only its size is known: the run goes on without it.
    problems->push_back(NewUserProblemWithErrorSeverity(r.err, directoryPath));
    return nullptr;
  }
  if (r.err) return r.err;
  if (r.layer) store.PushLayer(r.layer);
  return nullptr;
}

PushLayersResult pushProjectConfigurationLayers(const std::vector<AdapterRef>& adapters,
                                                const model::Workspace& workspace, model::config::Store& store,
                                                const std::string& directoryPath) {
  PushLayersResult result;
  for (const auto& adapter : adapters) {
    auto c = adapter->ConfigurationForPath(workspace, directoryPath);
    // Problems are taken over before the error is looked at, so those of a failing adapter are
    // kept too. Layers already pushed stay in the store after a failure.
    result.Problems.insert(result.Problems.end(), c.Problems.begin(), c.Problems.end());
    if (c.Err) return {false, std::move(result.Problems), c.Err};
    if (c.Layer) {
      store.PushLayer(c.Layer);
      // Found means that at least one adapter had a layer here; problems alone do not set it.
      result.Found = true;
    }
  }
  return result;
}

WorkspaceForFilterResult WorkspaceForFilter(const std::vector<AdapterRef>& adapters,
                                            const model::Workspace& workspaceRoot, const model::Filter* filter) {
  std::string directoryPath = cache::CleanPath(workspaceRoot.OffsetPath(workspaceRoot.Project->DataPath));
  std::string common;
  if (!model::Filter::Empty(filter)) common = GreatestCommonDirectory(model::Filter::FilteredPaths(filter));
  std::string projectPath = Join(directoryPath, common);
  // A filtered file is replaced by its directory, since configurations are looked up by directory.
  // A path that cannot be examined is kept as it is and becomes the first step of the walk.
  struct stat st {};
  if (::stat(projectPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) projectPath = Parent(projectPath);

  // All layers go onto the clone, so the caller's workspace can serve further runs with its own
  // store unchanged. The store reference stays valid because the result shares ownership of the
  // clone.
  auto workspace = std::make_shared<model::Workspace>(workspaceRoot.Clone());
  model::config::Store& store = *workspace->Project->Configuration;
  WorkspaceForFilterResult result;
  result.Workspace = workspace;

  auto pushed = pushProjectConfigurationLayers(adapters, *workspace, store, directoryPath);
  result.Problems = std::move(pushed.Problems);
  if (pushed.Err) return {nullptr, std::move(result.Problems), pushed.Err};
  // The settings file of the workspace directory is read whether or not an adapter found something
  // there, unlike in the nearer directories below. It comes after the adapters' layers and so
  // overrides them.
  if (Error e = pushKelvatrixConfigurationLayer(store, directoryPath, &result.Problems)) {
    return {nullptr, std::move(result.Problems), e};
  }

  // Only directories strictly below the workspace directory are visited, so a
  // filtered path outside it never walks up to the root of the file system.
  while (projectPath != directoryPath && osutils::IsBelow(projectPath, directoryPath)) {
    auto nearer = pushProjectConfigurationLayers(adapters, workspaceRoot, store, projectPath);
    result.Problems.insert(result.Problems.end(), nearer.Problems.begin(), nearer.Problems.end());
    if (nearer.Err) return {nullptr, std::move(result.Problems), nearer.Err};
    // Only a directory with an adapter's layer gets its settings file read, and it ends the walk.
    // With a filter on a/b/c.go and a configuration in a but not in a/b, the walk asks a/b, then
    // a, pushes the layers of a and stops.
    if (nearer.Found) {
      if (Error e = pushKelvatrixConfigurationLayer(store, projectPath, &result.Problems)) {
        return {nullptr, std::move(result.Problems), e};
      }
      break;
    }
    projectPath = Parent(projectPath);
  }
  return result;
}

WorkspaceForFilterArgumentsResult WorkspaceForFilterArguments(
    const std::vector<AdapterRef>& adapters, const model::Workspace& workspaceRoot,
    const std::vector<model::FilterArgument>& filterArguments) {
  std::string directory = workspaceRoot.OffsetPath(workspaceRoot.Project->DataPath);
  auto filter = std::make_shared<model::Filter>(filterArguments);
  // Has to come before WorkspaceForFilter, which derives its starting directory from the filtered
  // paths.
  if (Error e = filter->matchDirectory(directory)) return {nullptr, nullptr, {}, e};
  auto w = WorkspaceForFilter(adapters, workspaceRoot, filter.get());
  if (w.Err) return {nullptr, nullptr, std::move(w.Problems), w.Err};
  return {w.Workspace, filter, std::move(w.Problems), nullptr};
}

AnalyzeContextForFilterArgumentsResult AnalyzeContextForFilterArguments(
    const AdapterRegistry& registry, const model::Workspace& workspaceRoot,
    model::config::LayerRef configurationLayerCLI, const model::FeatureFlags& featureFlags,
    const std::vector<model::FilterArgument>& filterArguments) {
  log::Infof("Analyzing workspace %s", workspaceRoot.Project->DataPath);
  // Only the adapters chosen here are asked for configurations, so the filter also decides whose
  // layers end up in the store.
  std::vector<AdapterRef> adapters = registry.AdaptersForFilters(filterArguments);
  auto w = WorkspaceForFilterArguments(adapters, workspaceRoot, filterArguments);
  if (w.Err) return {{}, nullptr, std::move(w.Problems), w.Err};
  model::config::Store& store = *w.Workspace->Project->Configuration;
  // The command-line layer is immutable; run-time writes go to the layer above it.
  if (configurationLayerCLI) store.PushLayer(std::move(configurationLayerCLI));
  // Runs once the command-line layer is in place, so the check covers that layer's values as well.
  // A store of another type skips it.
  if (auto* layered = dynamic_cast<model::config::HierarchicalStore*>(&store)) {
    if (Error err = CheckTestsPathsInForce(*layered, workspaceRoot.Project->DataPath)) {
      return {{}, nullptr, std::move(w.Problems), err};
    }
  }
  store.Push();
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = w.Workspace;
  context->Filter = w.Filter;
  context->FeatureFlags = featureFlags;
  return {std::move(adapters), std::move(context), std::move(w.Problems), nullptr};
}

AnalyzeContextForFilterArgumentsResult AnalyzeContextForFilterArguments(
    const model::Workspace& workspaceRoot, model::config::LayerRef configurationLayerCLI,
    const model::FeatureFlags& featureFlags, const std::vector<model::FilterArgument>& filterArguments) {
  return AnalyzeContextForFilterArguments(Registry(), workspaceRoot, std::move(configurationLayerCLI), featureFlags,
                                          filterArguments);
}

}  // namespace kelvatrix::language
