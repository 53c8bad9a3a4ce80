/*
 * Derives a library's cache-relative paths from its group path, id and version. The JAR, source
 * JAR and source directory all extend the one stem from artifactPath, and no method touches the
 * disk.
 */
#include "language/java/build/maven/artifact.h"

#include "osutils/files.h"

namespace kelvatrix::language::java::build::maven {

std::string Artifact::artifactPath() const {
  return osutils::JoinPath(osutils::JoinPath(osutils::JoinPath(packagePath, identifier), version),
                           identifier + "-" + version);
}

std::string Artifact::BinaryPath() const { return osutils::JoinPath("maven", artifactPath() + ".jar"); }

std::string Artifact::Name() const { return packagePath + "/" + identifier; }

// hasSource starts false and must be set from outside; sourceDirectoryPath names the same place
// whatever the flag says.
std::string Artifact::SourcePath() const { return hasSource ? sourceDirectoryPath() : ""; }

std::string Artifact::sourceJARPath() const { return osutils::JoinPath("maven", artifactPath() + "-sources.jar"); }

std::string Artifact::sourceDirectoryPath() const { return osutils::JoinPath("maven", artifactPath() + "-sources"); }

}  // namespace kelvatrix::language::java::build::maven
