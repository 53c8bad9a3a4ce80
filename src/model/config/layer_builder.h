#pragma once
// Building a configuration layer from a settings file, JSON text or a settings map;
// every value is checked and converted by its registered setting.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "model/config/setting.h"
#include "model/config/store.h"

namespace kelvatrix::model::config {

/// A new layer, or no layer and the first error.
struct LayerResult {
  LayerRef layer;
  Error err;
};

/// The most bytes of a settings file that are read; a larger file is refused.
inline constexpr std::size_t kMaxSettingsFileSize = std::size_t(1) << 20;

/// Reads the file (at most `kMaxSettingsFileSize` bytes) and builds the layer from its
/// JSON text.
LayerResult FromFile(const AllowedSettings& allowed, const std::string& path);

/// One JSON object whose members are dotted keys, or objects nesting them by group.
LayerResult FromJSON(const AllowedSettings& allowed, std::string_view bytes);

/// Every key taken as it stands (no nesting), each value converted by its setting.
LayerResult FromMap(const AllowedSettings& allowed, const std::map<std::string, Value>& table);

}  // namespace kelvatrix::model::config
