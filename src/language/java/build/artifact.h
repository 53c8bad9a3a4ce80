#pragma once
// `Artifact`: one fetched Java library, as dependency loading reads it.

#include <memory>
#include <string>

namespace kelvatrix::language::java::build {

/// A library with its compiled classes and, when they could be had, its sources;
/// both paths are relative to the cache directory.
class Artifact {
 public:
  virtual ~Artifact() = default;
  /// The JAR or class directory that generated tests compile and run with.
  virtual std::string BinaryPath() const = 0;
  virtual std::string Name() const = 0;
  /// The directory of the library's sources; empty when there are none.
  virtual std::string SourcePath() const = 0;
  virtual std::string Version() const = 0;
};

using ArtifactRef = std::shared_ptr<const Artifact>;

}  // namespace kelvatrix::language::java::build
