/*
 * Finds libraries that test sources import but a build file does not mention, and words the result
 * as one line of advice per build file. Imports are taken from the test texts by a regular
 * expression and matched against a fixed table; the build file is searched as plain text, not
 * parsed. For a whole project, the tests are first grouped by the folder of their nearest build
 * file, and each group is then checked against that file alone.
 */
#include "language/java/undeclared_test_libraries.h"

#include <filesystem>
#include <map>
#include <regex>

#include "osutils/files.h"

namespace kelvatrix::language::java {

// The table lives until the program ends, and UndeclaredTestLibraries returns pointers into it.
// Its order is also the order in which missing libraries are listed.
const std::vector<TestLibrary>& TestLibraries() {
  // The versions of scripts/maven-artifacts.lock; a test keeps them equal.
  static const std::vector<TestLibrary> libraries = {
      {"org.junit.jupiter", "junit-jupiter", "5.10.5", {"org.junit.jupiter."},
       {"junit-jupiter-api", "junit-jupiter-engine", "junit-jupiter-params", "spring-boot-starter-test"}},
      {"junit", "junit", "4.13.2", {"org.junit.Test", "org.junit.Assert", "org.junit.Before", "org.junit.After",
                                    "org.junit.runner.", "org.junit.Ignore", "org.junit.Rule"},
       {"junit-vintage-engine"}},
      {"org.mockito", "mockito-junit-jupiter", "5.11.0", {"org.mockito.junit.jupiter."}, {"spring-boot-starter-test"}},
      {"org.mockito", "mockito-core", "5.11.0", {"org.mockito."},
       {"mockito-junit-jupiter", "mockito-inline", "spring-boot-starter-test"}},
      {"org.apache.commons", "commons-lang3", "3.14.0", {"org.apache.commons.lang3."}, {"commons-text"}},
  };
  return libraries;
}

// The order of the names decides when a folder holds several: pom.xml wins over the Gradle files.
// With the error code, a path that cannot be examined counts as no build file instead of throwing.
std::string JavaBuildFileOf(const std::string& projectDir) {
  std::error_code ec;
  for (const char* name : {"pom.xml", "build.gradle", "build.gradle.kts"}) {
    if (std::filesystem::is_regular_file(std::filesystem::path(projectDir) / name, ec)) return name;
  }
  return "";
}

namespace {

// Whether the build file names the artifact: Maven by its element, Gradle in a
// "group:artifact" string.
bool Declares(const std::string& buildFileText, const std::string& artifact) {
  // The closing tag, colon or quote keeps one artifact from matching a longer name: "junit" is not
  // found in "org.junit.jupiter:junit-jupiter:5.10.5", but is in "junit:junit:4.13.2".
  return buildFileText.find("<artifactId>" + artifact + "</artifactId>") != std::string::npos ||
         buildFileText.find(":" + artifact + ":") != std::string::npos ||
         buildFileText.find(":" + artifact + "'") != std::string::npos ||
         buildFileText.find(":" + artifact + "\"") != std::string::npos;
}

bool Imports(const std::vector<std::string>& imports, const TestLibrary& library) {
  for (const std::string& name : imports) {
    for (const std::string& prefix : library.Packages) {
      if (name.starts_with(prefix)) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<const TestLibrary*> UndeclaredTestLibraries(const std::string& buildFileText,
                                                        const std::vector<std::string>& testSources) {
  // Multiline lets ^ match at the start of each line, not just of the text. The group leaves out
  // "static", so a static import yields a name like "org.junit.Assert.assertEquals", which the
  // prefix "org.junit.Assert" still matches.
  static const std::regex import(R"(^import\s+(?:static\s+)?([\w.]+))", std::regex::multiline);
  std::vector<std::string> imports;
  for (const std::string& source : testSources) {
    for (auto it = std::sregex_iterator(source.begin(), source.end(), import); it != std::sregex_iterator(); ++it) {
      imports.push_back((*it)[1].str());
    }
  }
  std::vector<const TestLibrary*> out;
  for (const TestLibrary& library : TestLibraries()) {
    // JUnit 4's classes are no prefix of JUnit 5's: "org.junit." alone would be both.
    if (!Imports(imports, library) || Declares(buildFileText, library.Artifact)) continue;
    // With only spring-boot-starter-test declared, junit-jupiter and mockito-core count as present
    // while commons-lang3 is still reported.
    bool brought = false;
    for (const std::string& other : library.BroughtBy) brought = brought || Declares(buildFileText, other);
    if (!brought) out.push_back(&library);
  }
  return out;
}

namespace {

// The line for the build file `buildFile` of the folder `dir`; "" when it lacks none.
std::string LineOf(const std::string& dir, const std::string& buildFile, const std::string& shownBuildFile,
                   const std::vector<std::string>& testSources) {
  osutils::ReadFileResult read = osutils::ReadFile((std::filesystem::path(dir) / buildFile).string());
  // A build file that cannot be read gives no line, as if nothing were missing.
  if (read.Err) return "";
  std::vector<const TestLibrary*> missing = UndeclaredTestLibraries(read.Bytes, testSources);
  if (missing.empty()) return "";
  const bool maven = buildFile == "pom.xml";
  std::string line = "The written tests import what " + shownBuildFile + " does not declare, so " +
                     (maven ? "mvn test" : "gradle test") + " cannot compile them; add ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const TestLibrary& l = *missing[i];
    // Three libraries are joined as "a, b and c": index 1 gets the comma, index 2, the last, gets
    // "and".
    if (i > 0) line += i + 1 == missing.size() ? " and " : ", ";
    line += l.Group + ":" + l.Artifact + ":" + l.Version + (maven ? " (test scope)" : " (testImplementation)");
  }
  return line + " to its dependencies";
}

}  // namespace

std::vector<std::string> UndeclaredTestLibrariesLines(const std::string& projectDirIn,
                                                      const std::vector<WrittenTestFile>& tests) {
  osutils::AbsolutePathResult absolute = osutils::AbsolutePath(projectDirIn);
  if (absolute.Err) return {};
  const std::string& projectDir = absolute.Path;
  // The folder of each test's build file, and the tests' texts by that folder.
  std::map<std::string, std::vector<std::string>> byFolder;
  for (const WrittenTestFile& test : tests) {
    const std::string path = test.Path.starts_with('/') ? test.Path : osutils::JoinPath(projectDir, test.Path);
    // The climb starts in the test's own folder and stops at the first build file, or once the
    // folder is no longer below the project. A test outside the project is then dropped by the
    // check after the loop.
    std::string dir = osutils::ParentDirectory(path);
    while (JavaBuildFileOf(dir).empty() && osutils::IsBelow(dir, projectDir)) dir = osutils::ParentDirectory(dir);
    if (dir == projectDir || osutils::IsBelow(dir, projectDir)) byFolder[dir].push_back(test.Source);
  }
  std::vector<std::string> lines;
  for (const auto& [dir, sources] : byFolder) {
    const std::string buildFile = JavaBuildFileOf(dir);
    // The climb can end at the project folder without having found a build file.
    if (buildFile.empty()) continue;
    // For the project "/w" and the folder "/w/core", substr(3) skips "/w/" and the name shown is
    // "core/pom.xml".
    const std::string shown = dir == projectDir ? buildFile : dir.substr(projectDir.size() + 1) + "/" + buildFile;
    if (std::string line = LineOf(dir, buildFile, shown, sources); !line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace kelvatrix::language::java
