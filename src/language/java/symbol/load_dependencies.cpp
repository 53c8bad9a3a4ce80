#include "language/java/symbol/load_dependencies.h"

namespace kelvatrix::language::java::symbol {

// Fetching and translating libraries come with the build tools; until then a
// dependency must be in the cache already, and the first one missing ends loading.
LoadDependenciesResult loadDependencies(const model::Workspace& workspace,
                                        const model::config::DependencyReferences& references, bool /*fetch*/) {
  LoadDependenciesResult out;
  for (const auto& reference : references) {
    if (!reference) continue;
    auto loaded = model::ast::LoadFromCache(*reference, workspace.CachePath);
    if (loaded.Err) {
      out.Dependencies.clear();
      out.Err = loaded.Err;
      return out;
    }
    out.Dependencies.push_back(loaded.Dependency);
  }
  return out;
}

}  // namespace kelvatrix::language::java::symbol
