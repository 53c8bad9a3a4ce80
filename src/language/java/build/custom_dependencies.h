#pragma once
// The custom dependency file ".kelvatrix/dependencies": other Java projects on disk
// whose sources a project uses, copied into the cache and compiled there with javac,
// dependencies first.

#include <map>
#include <string>
#include <vector>

#include "language/java/build/artifact.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build {

/// The custom dependency file, relative to a project directory.
inline constexpr std::string_view kCustomDependencyFile = ".kelvatrix/dependencies";

/// A project listed in a custom dependency file, by its places in the cache.
class customDependency final : public Artifact {
 public:
  customDependency(std::string binaryPath, std::string sourcePath)
      : binaryPath(std::move(binaryPath)), sourcePath(std::move(sourcePath)) {}
  std::string BinaryPath() const override { return binaryPath; }
  std::string Name() const override { return sourcePath; }
  std::string SourcePath() const override { return sourcePath; }
  /// "@dev", the version of a user's own project.
  std::string Version() const override { return "@dev"; }

  std::string binaryPath;
  std::string sourcePath;
};

struct PathsResult {
  std::vector<std::string> Paths;
  Error Err;
};

/// The directories the directory's custom dependency file lists, in file order: a
/// line not beginning with "/" is joined to the directory and cleaned, empty lines
/// are passed over.
PathsResult readCustomDependencyFile(const std::string& directory);

/// The directory's dependencies, followed transitively, each after its own
/// dependencies and once, the directory itself last. A directory met again while
/// it is being collected is "illegal cyclic dependency"; an entry that is not
/// absolute, or whose base name is "/", "." or "..", is malformed data.
PathsResult collectCustomDependencies(const std::string& directory, std::map<std::string, bool>& visited);

struct ArtifactsResult {
  std::vector<ArtifactRef> Artifacts;
  std::vector<Error> Problems;
  Error Err;
};

/// Copies and compiles every dependency of the project below the cache's
/// "kelvatrix" directory; a dependency that fails to copy or compile is a problem and
/// the others go on. A project that is itself a copy inside the cache is not copied
/// again: its dependencies are the copies already there.
ArtifactsResult customDependencies(const std::string& cachePath, const std::string& dataPath);

}  // namespace kelvatrix::language::java::build
