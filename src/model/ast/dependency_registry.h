#pragma once
// The process-wide registry of dependency records, for the cache operations that
// add to it. Lock order: a record's dependency-list lock, then the registry lock,
// then a record's package-table lock.

#include <map>
#include <shared_mutex>
#include <string>

#include "model/ast/dependency.h"

namespace kelvatrix::model::ast {

struct DependencyRegistry {
  /// Held for writing by every load and save, for their whole run.
  std::shared_mutex lock;
  /// Language identifier to dependency identifier to record.
  std::map<std::string, std::map<std::string, DependencyPtr>> dependencies;
  /// The second cache root.
  std::string alternativePath;
};

/// The one registry of the process, made on first use.
DependencyRegistry& Registry();

}  // namespace kelvatrix::model::ast
