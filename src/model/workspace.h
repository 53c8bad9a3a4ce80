#pragma once
// `Workspace`: where the project under analysis lies, where caches and build output
// go, and the layered configuration that applies to it.

#include <memory>
#include <string>
#include <vector>

#include "model/ast/dependency_reference.h"
#include "model/config/store.h"
#include "model/errors/error.h"

namespace kelvatrix::model {

struct AnalyzeProject;

/// Loads a project's declared dependencies (Maven, Gradle); the workspace only
/// carries it.
class DependencyLoader {
 public:
  virtual ~DependencyLoader() = default;
  struct Result {
    std::vector<std::shared_ptr<ast::DependencyReference>> Dependencies;
    Error Err;
  };
  virtual Result Dependencies() = 0;
};

/// The project a workspace works on; copies of a workspace share its references.
struct ProjectContext {
  std::shared_ptr<model::AnalyzeProject> AnalyzeProject;
  /// The project's directory; made by the constructors it ends with "/".
  std::string DataPath;
  config::StoreRef Configuration;
  std::shared_ptr<model::DependencyLoader> DependencyLoader;
};

struct Workspace {
  std::string CachePath;
  /// Build output; set only on copies by operations that compile tests.
  std::string BuildPath;
  std::shared_ptr<ProjectContext> Project;

  /// A copy with its own list of layers over the same layers.
  Workspace Clone() const;
  /// A copy whose configuration is a view of this workspace's own store for one
  /// language; an empty language is a programming error.
  Workspace ForLanguage(const std::string& language) const;
  /// The data path followed by the configured "PathOffset".
  std::string OffsetPath(const std::string& dataPath) const;
  /// A project-relative path made absolute (below the offset) and cleaned.
  std::string AbsolutePath(const std::string& relativePath) const;
  /// An absolute path made relative to the offset path.
  std::string RelativePath(const std::string& absolutePath) const;
};

/// The default layer: every registered default for "*" under the plain key and each
/// enabled language's own default under its language-specific key.
std::shared_ptr<config::MapStore> NewDefaultConfigurationLayer();

/// A workspace whose store holds only a fresh default layer.
Workspace NewWorkspace(const std::string& cachePath, std::shared_ptr<model::AnalyzeProject> project,
                       const std::string& dataPath);

/// A workspace for a directory, with a project named "kelvatrix" at that path.
Workspace NewWorkspaceForDataPath(const std::string& cachePath, const std::string& dataPath);

/// The absolute, cleaned path ending in "/" (relative paths from the working
/// directory; when that cannot be determined, the cleaned path stays relative).
std::string CleanDataPath(const std::string& path);

}  // namespace kelvatrix::model
