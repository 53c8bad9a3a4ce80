#pragma once
// The set-up of a run: the adapters to serve, the workspace whose store holds every
// configuration that applies to the filtered part of the project, and the analysis
// context that every later step receives. The order of the layers decides which
// setting wins.

#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "language/registry.h"
#include "model/analyze_context.h"
#include "model/config/layer_builder.h"
#include "model/config/store.h"
#include "model/filter.h"
#include "model/workspace.h"

namespace kelvatrix::language {

struct AnalyzeContextForFilterArgumentsResult {
  std::vector<AdapterRef> Adapters;
  std::shared_ptr<model::AnalyzeContext> AnalyzeContext;
  std::vector<Error> Problems;
  Error Err;
};

/// The adapters and the context of a run. The store of the context's workspace holds,
/// bottom to top: the root workspace's layers, the adapters' layers and the settings
/// file of the workspace directory, those of the nearest configured directory from
/// the filtered path up (excluding the workspace directory), the command-line layer
/// and an empty writable layer.
AnalyzeContextForFilterArgumentsResult AnalyzeContextForFilterArguments(
    const AdapterRegistry& registry, const model::Workspace& workspaceRoot,
    model::config::LayerRef configurationLayerCLI, const model::FeatureFlags& featureFlags,
    const std::vector<model::FilterArgument>& filterArguments);
/// The same with the process-wide registry.
AnalyzeContextForFilterArgumentsResult AnalyzeContextForFilterArguments(
    const model::Workspace& workspaceRoot, model::config::LayerRef configurationLayerCLI,
    const model::FeatureFlags& featureFlags, const std::vector<model::FilterArgument>& filterArguments);

struct WorkspaceForFilterArgumentsResult {
  std::shared_ptr<model::Workspace> Workspace;
  std::shared_ptr<model::Filter> Filter;
  std::vector<Error> Problems;
  Error Err;
};

/// Expands the filter against the workspace directory, then `WorkspaceForFilter`.
WorkspaceForFilterArgumentsResult WorkspaceForFilterArguments(const std::vector<AdapterRef>& adapters,
                                                              const model::Workspace& workspaceRoot,
                                                              const std::vector<model::FilterArgument>& filterArguments);

struct WorkspaceForFilterResult {
  std::shared_ptr<model::Workspace> Workspace;
  std::vector<Error> Problems;
  Error Err;
};

/// A clone of the root workspace with the configuration layers of the workspace
/// directory and of the nearest configured directory above the filtered paths. The
/// walk up never leaves the workspace directory.
WorkspaceForFilterResult WorkspaceForFilter(const std::vector<AdapterRef>& adapters,
                                            const model::Workspace& workspaceRoot, const model::Filter* filter);

struct PushLayersResult {
  bool Found = false;
  std::vector<Error> Problems;
  Error Err;
};

/// Pushes each adapter's layer for the directory, in adapter order.
PushLayersResult pushProjectConfigurationLayers(const std::vector<AdapterRef>& adapters,
                                                const model::Workspace& workspace, model::config::Store& store,
                                                const std::string& directoryPath);
/// Pushes the directory's project settings file when there is one.
/// A settings file too large to read becomes a problem in `problems` (when given) and
/// no layer.
Error pushKelvatrixConfigurationLayer(model::config::Store& store, const std::string& directoryPath,
                                      std::vector<Error>* problems = nullptr);
/// The directory's project settings layer; none without error when the file is missing.
model::config::LayerResult loadKelvatrixSettings(const std::string& directoryPath);

/// The longest leading directory that all paths share; a single path is its own
/// result, and a path that is a leading part of every other is the result.
std::string GreatestCommonDirectory(const std::vector<std::string>& paths);

}  // namespace kelvatrix::language
