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

/// A written test file: its path (absolute, or relative to the project) and text.
struct WrittenTestFile {
  std::string Path;
  std::string Source;
};

/// For each build file that lacks libraries the written tests import, a line that
/// names it (relative to `projectDir`) and each undeclared library with its
/// coordinates and scope. A test belongs to the nearest build file above it, up to
/// `projectDir`: a sub-module's own in a multi-module project.
std::vector<std::string> UndeclaredTestLibrariesLines(const std::string& projectDir,
                                                      const std::vector<WrittenTestFile>& tests);

}  // namespace kelvatrix::language::java
