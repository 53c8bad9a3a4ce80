#include "language/java/execute/build_file_injection.h"

#include <re2/re2.h>

#include "bytesutil/search_and_replace_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::execute {

namespace {

constexpr const char* gradleConfigDependenciesRe = R"((dependencies\s+\{)\n)";
constexpr const char* gradleConfigTestsRe = R"((test\s+\{)\n)";
constexpr const char* mavenConfigDependenciesRe = R"((<dependencies>\s*\n))";
constexpr const char* mavenConfigProjectCloseTagRe = R"((</project>))";

bool Matches(const std::string& text, const char* pattern) { return RE2::PartialMatch(text, RE2(pattern)); }

struct VersionResult {
  std::string Version;
  Error Err;
};

// The library's version for a replacement template (a "$" in it stays itself). A
// library missing from its group would leave an empty version, and Maven's or
// Gradle's failure would then pass as problems of the test.
VersionResult Version(BuildSupport& build, const std::string& group, const std::string& library) {
  std::optional<std::string> version = build.DependencyJARVersion(group, library);
  if (!version) {
    return {{}, NewInternalError(ErrNotFound, "JAR group " + group + " has no library " + library)};
  }
  std::string escaped;
  for (char c : *version) {
    escaped += c;
    if (c == '$') escaped += '$';
  }
  return {escaped, nullptr};
}

// Inserts the line made of `format` and the library's version behind every opening line
// of a Gradle block that `pattern` matches.
Error AddGradleLine(BuildSupport& build, const std::string& path, const char* pattern, const std::string& format,
                    const std::string& group, const std::string& library) {
  VersionResult version = Version(build, group, library);
  if (version.Err) return version.Err;
  std::size_t at = format.find("%s");
  std::string line = format.substr(0, at) + version.Version + format.substr(at + 2);
  return bytesutil::SearchAndReplaceFile(path, pattern, "$1\n" + line + "\n");
}

Error AddMavenDependency(BuildSupport& build, const std::string& path, const std::string& groupID,
                         const std::string& artifactID, const std::string& group, const std::string& library) {
  VersionResult version = Version(build, group, library);
  if (version.Err) return version.Err;
  return bytesutil::SearchAndReplaceFile(path, mavenConfigDependenciesRe,
                                         "$1" + formatMavenDependency(groupID, artifactID, version.Version));
}

}  // namespace

Error gradleConfigAddDependenciesAndTestsSectionIfNecessary(const std::string& path) {
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return NewInternalError(read.Err, path);
  std::string content = read.Bytes;
  if (!Matches(content, gradleConfigDependenciesRe)) content += "\ndependencies {\n\n}";
  if (!Matches(content, gradleConfigTestsRe)) content += "\ntest {\n\n}";
  if (content.size() == read.Bytes.size()) return nullptr;
  if (Error e = osutils::WriteFileAtomically(path, content, 0660)) return NewInternalError(e, path);
  return nullptr;
}

Error injectDependenciesCompileGradle(BuildSupport& build, const std::string& path, const std::string& framework) {
  if (Error e = gradleConfigAddDependenciesAndTestsSectionIfNecessary(path)) return e;
  if (Error e = AddGradleLine(build, path, gradleConfigDependenciesRe, "implementation('org.openclover:clover:%s')",
                              "common", "clover")) {
    return e;
  }
  if (Error e = AddGradleLine(build, path, gradleConfigDependenciesRe,
                              "testImplementation('org.apache.commons:commons-lang3:%s')", "common", "commons-lang3")) {
    return e;
  }
  if (framework == "JUnit4") {
    if (Error e = AddGradleLine(build, path, gradleConfigDependenciesRe, "testImplementation('junit:junit:%s')",
                                "junit4", "junit")) {
      return e;
    }
    return bytesutil::SearchAndReplaceFile(path, R"(useJUnitPlatform\(\))", "// useJUnitPlatform()");
  }
  if (framework == "JUnit5") {
    if (Error e = AddGradleLine(build, path, gradleConfigDependenciesRe,
                                "testImplementation 'org.junit.jupiter:junit-jupiter:%s'", "junit5",
                                "junit-jupiter-engine")) {
      return e;
    }
    return bytesutil::SearchAndReplaceFile(path, gradleConfigTestsRe, "$1\nuseJUnitPlatform()\n");
  }
  return NewInternalError(ErrUnsupportedTestFramework, framework);
}

Error mavenConfigAddDependenciesSectionIfNecessary(const std::string& path) {
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return NewInternalError(read.Err, path);
  if (Matches(read.Bytes, mavenConfigDependenciesRe)) return nullptr;
  return bytesutil::SearchAndReplaceFile(path, mavenConfigProjectCloseTagRe, "<dependencies>\n</dependencies>\n$1");
}

Error injectDependenciesCompileMaven(BuildSupport& build, const std::string& path, const std::string& framework) {
  if (Error e = mavenConfigAddDependenciesSectionIfNecessary(path)) return e;
  if (Error e = AddMavenDependency(build, path, "org.openclover", "clover", "common", "clover")) return e;
  if (Error e = AddMavenDependency(build, path, "org.apache.commons", "commons-lang3", "common", "commons-lang3")) {
    return e;
  }
  if (framework == "JUnit4") return AddMavenDependency(build, path, "junit", "junit", "junit4", "junit");
  if (framework == "JUnit5") {
    return AddMavenDependency(build, path, "org.junit.jupiter", "junit-jupiter", "junit5", "junit-jupiter-engine");
  }
  return NewInternalError(ErrUnsupportedTestFramework, framework);
}

std::string formatMavenDependency(const std::string& groupID, const std::string& artifactID,
                                  const std::string& version) {
  return "<dependency>\n"
         "\t<groupId>" + groupID + "</groupId>\n"
         "\t<artifactId>" + artifactID + "</artifactId>\n"
         "\t<version>" + version + "</version>\n"
         "\t<type>maven-plugin</type>\n"
         "</dependency>\n";
}

}  // namespace kelvatrix::language::java::execute
