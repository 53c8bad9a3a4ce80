#pragma once
// Test support: the process keeps every dependency record it loaded or saved by name,
// so a test that loads libraries by name forgets them before and after, and a repeated
// or later test reads its own cache instead of an earlier test's record.

#include <functional>
#include <mutex>
#include <string>

#include "model/ast/dependency_registry.h"

namespace kelvatrix::model::ast::testing {

/// Forgets the records of `language` whose identifier ("name@version") `forget` holds.
inline void ForgetDependencies(const std::string& language, const std::function<bool(const std::string&)>& forget) {
  auto& registry = Registry();
  std::unique_lock lock(registry.lock);
  auto records = registry.dependencies.find(language);
  if (records == registry.dependencies.end()) return;
  std::erase_if(records->second, [&](const auto& entry) { return forget(entry.first); });
}

}  // namespace kelvatrix::model::ast::testing
