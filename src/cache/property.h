#pragma once
// Small named properties kept for a path (such as a workspace's resolved
// dependency list).

#include <optional>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::cache {

/// Stores `bytes` as the property `id` of `path`.
Error StorePropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id,
                           const std::string& bytes);

struct PropertyResult {
  /// Absent when the property was never stored.
  std::optional<std::string> Bytes;
  Error Err;
};

/// The property `id` of `path`.
PropertyResult PropertyForPath(const std::string& cacheDir, const std::string& path, const std::string& id);

}  // namespace kelvatrix::cache
