#pragma once
// The libraries that written Java tests import and the project's build file does not
// declare: without them the project's own build cannot compile the tests.

#include <string>
#include <vector>

namespace kelvatrix::language::java {

/// A library the written tests may import, as the build file would declare it.
struct TestLibrary {
  std::string Group;
  std::string Artifact;
  /// The version the tests of this repository are checked with.
  std::string Version;
  /// Package prefixes of its imports.
  std::vector<std::string> Packages;
  /// Artifacts whose declaration brings this library too.
  std::vector<std::string> BroughtBy;
};

/// The libraries the written tests may import.
const std::vector<TestLibrary>& TestLibraries();

/// The build file of the Java project in `projectDir` ("pom.xml", "build.gradle" or
/// "build.gradle.kts"), or "" without one.
std::string JavaBuildFileOf(const std::string& projectDir);

/// The libraries that `testSources` (the texts of written test files) import but the
/// build file `buildFileText` declares neither itself nor through one that brings it.
std::vector<const TestLibrary*> UndeclaredTestLibraries(const std::string& buildFileText,
                                                        const std::vector<std::string>& testSources);

/// The line that names each undeclared library with its coordinates and scope, for
/// the project in `projectDir`; "" when its build file declares them all or it has none.
std::string UndeclaredTestLibrariesLine(const std::string& projectDir, const std::vector<std::string>& testSources);

}  // namespace kelvatrix::language::java
