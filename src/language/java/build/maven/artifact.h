#pragma once
// A library of a Maven project's dependency list, at the places Maven itself puts its
// JARs when its local repository is the cache's "maven" directory.

#include <memory>
#include <string>

#include "language/java/build/artifact.h"

namespace kelvatrix::language::java::build::maven {

class Artifact final : public build::Artifact {
 public:
  Artifact(std::string identifier, std::string packagePath, std::string version)
      : identifier(std::move(identifier)), packagePath(std::move(packagePath)), version(std::move(version)) {}

  /// "maven/<packagePath>/<identifier>/<version>/<identifier>-<version>.jar".
  std::string BinaryPath() const override;
  /// "<packagePath>/<identifier>".
  std::string Name() const override;
  /// `sourceDirectoryPath` once the source JAR was unpacked, else empty.
  std::string SourcePath() const override;
  std::string Version() const override { return version; }

  /// "<packagePath>/<identifier>/<version>/<identifier>-<version>".
  std::string artifactPath() const;
  /// The source JAR: "maven/" + artifactPath + "-sources.jar".
  std::string sourceJARPath() const;
  /// Where the source JAR is unpacked: "maven/" + artifactPath + "-sources".
  std::string sourceDirectoryPath() const;

  /// The artifact id.
  std::string identifier;
  /// The group id with "/" for ".".
  std::string packagePath;
  std::string version;
  bool hasSource = false;
};

using ArtifactPtr = std::shared_ptr<Artifact>;

}  // namespace kelvatrix::language::java::build::maven
