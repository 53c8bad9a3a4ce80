#pragma once
// The project settings file ".kelvatrix/settings.json": reading it as a
// configuration layer, writing it for generated projects, and the path offset of a
// repository inside a data directory.

#include <string>
#include <string_view>

#include "model/config/layer_builder.h"

namespace kelvatrix::model::config {

/// ".kelvatrix/settings.json", relative to a project directory.
extern const std::string SettingsPathRelative;

/// Whether a key of the registry holds a path (its name ends in "Path" or is
/// "PathOffset").
bool IsPathKey(std::string_view key);

/// The layer of the directory's settings file. A missing file gives an error that
/// contains `ErrFileDoesNotExist`. Paths in the file must stay inside the project.
LayerResult ConfigurationLayerFromSettings(const std::string& directory);

/// Writes the zero project configuration as the directory's settings file unless one
/// exists (then an error containing `ErrFileAlreadyExists`).
Error WriteProjectConfigurationWithFetchDependenciesToJSON(const std::string& directory);

struct OffsetResult {
  std::string offset;
  Error err;
};

/// Where the repository lies inside the data path: the settings file's "PathOffset",
/// nothing for a tree with "src", else derived from the URL or the directory name.
OffsetResult OffsetPathForURL(std::string_view url, const std::string& dataPath);

}  // namespace kelvatrix::model::config
