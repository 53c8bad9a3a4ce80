/*
 * Edits a Gradle or Maven build file in place, one library at a time. Each entry point first makes
 * sure the needed sections exist, then looks every version up in the JAR groups and has a regular
 * expression replacement put the library behind the section's opening line. Since each insertion
 * goes to the same spot, later libraries stand above earlier ones. The steps are separate rewrites
 * of the file, so an error midway leaves the earlier insertions in it.
 */
#include "language/java/execute/build_file_injection.h"

#include <re2/re2.h>

#include "bytesutil/search_and_replace_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::execute {

namespace {

// The line end lies outside the group, so replacements must write it again after "$1". The brace
// has to be the last character of its line, and whitespace must stand before it.
constexpr const char* gradleConfigDependenciesRe = R"((dependencies\s+\{)\n)";
constexpr const char* gradleConfigTestsRe = R"((test\s+\{)\n)";
// Here the line end is part of the group, so new text can follow "$1" directly. Blank lines after
// the tag are taken in too, but not the indentation of the next line with text.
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
VersionResult Version(const build::DependencyJARGroups& jars, const std::string& group, const std::string& library) {
  auto libraries = jars.find(group);
  if (libraries != jars.end()) {
    auto dependency = libraries->second.find(library);
    if (dependency != libraries->second.end()) {
      std::string escaped;
      for (char c : dependency->second.Version) {
        escaped += c;
        // In a replacement template "$" starts a group reference, so it is doubled: "1.$2" is
        // passed on as "1.$$2" and ends up in the file as "1.$2".
        if (c == '$') escaped += '$';
      }
      return {escaped, nullptr};
    }
  }
  return {{}, NewInternalError(ErrNotFound, "JAR group " + group + " has no library " + library)};
}

// Inserts the line made of `format` and the library's version behind every opening line
// of a Gradle block that `pattern` matches.
Error AddGradleLine(const build::DependencyJARGroups& jars, const std::string& path, const char* pattern,
                    const std::string& format, const std::string& group, const std::string& library) {
  VersionResult version = Version(jars, group, library);
  if (version.Err) return version.Err;
  // Each caller's format holds exactly one "%s", and the text on both sides of it is kept:
  // "testImplementation('junit:junit:%s')" with 4.13.2 becomes
  // "testImplementation('junit:junit:4.13.2')".
  std::size_t at = format.find("%s");
  std::string line = format.substr(0, at) + version.Version + format.substr(at + 2);
  return bytesutil::SearchAndReplaceFile(path, pattern, "$1\n" + line + "\n");
}

Error AddMavenDependency(const build::DependencyJARGroups& jars, const std::string& path, const std::string& groupID,
                         const std::string& artifactID, const std::string& group, const std::string& library) {
  VersionResult version = Version(jars, group, library);
  if (version.Err) return version.Err;
  return bytesutil::SearchAndReplaceFile(path, mavenConfigDependenciesRe,
                                         "$1" + formatMavenDependency(groupID, artifactID, version.Version));
}

}  // namespace

Error gradleConfigAddDependenciesAndTestsSectionIfNecessary(const std::string& path) {
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return NewInternalError(read.Err, path);
  std::string content = read.Bytes;
  // The appended text ends its opening line right after the brace, so it matches the pattern that
  // the later insertions search for.
  if (!Matches(content, gradleConfigDependenciesRe)) content += "\ndependencies {\n\n}";
  if (!Matches(content, gradleConfigTestsRe)) content += "\ntest {\n\n}";
  // Text is only ever appended, so an equal size means that both blocks were there and the file
  // need not be written.
  if (content.size() == read.Bytes.size()) return nullptr;
  if (Error e = osutils::WriteFileAtomically(path, content, 0660)) return NewInternalError(e, path);
  return nullptr;
}

Error injectDependenciesCompileGradle(const build::DependencyJARGroups& jars, const std::string& path,
                                      const std::string& framework) {
  // This has to come first: the insertions below need an opening line to go behind.
  if (Error e = gradleConfigAddDependenciesAndTestsSectionIfNecessary(path)) return e;
  if (Error e = AddGradleLine(jars, path, gradleConfigDependenciesRe, "implementation('org.openclover:clover:%s')",
                              "common", "clover")) {
    return e;
  }
  if (Error e = AddGradleLine(jars, path, gradleConfigDependenciesRe,
                              "testImplementation('org.apache.commons:commons-lang3:%s')", "common", "commons-lang3")) {
    return e;
  }
  if (framework == "JUnit4") {
    if (Error e = AddGradleLine(jars, path, gradleConfigDependenciesRe, "testImplementation('junit:junit:%s')",
                                "junit4", "junit")) {
      return e;
    }
    // The call is commented out where it stands, so its indentation stays; whatever follows it on
    // that line becomes part of the comment.
    return bytesutil::SearchAndReplaceFile(path, R"(useJUnitPlatform\(\))", "// useJUnitPlatform()");
  }
  if (framework == "JUnit5") {
    // The version is looked up under the engine's name but written for the junit-jupiter artifact,
    // so the "junit5" group must have an entry for the engine.
    if (Error e = AddGradleLine(jars, path, gradleConfigDependenciesRe,
                                "testImplementation 'org.junit.jupiter:junit-jupiter:%s'", "junit5",
                                "junit-jupiter-engine")) {
      return e;
    }
    // The call is added without looking for an existing one, so a test block that already has it
    // holds it twice afterwards.
    return bytesutil::SearchAndReplaceFile(path, gradleConfigTestsRe, "$1\nuseJUnitPlatform()\n");
  }
  return NewInternalError(ErrUnsupportedTestFramework, framework);
}

Error mavenConfigAddDependenciesSectionIfNecessary(const std::string& path) {
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return NewInternalError(read.Err, path);
  if (Matches(read.Bytes, mavenConfigDependenciesRe)) return nullptr;
  // "$1" puts the closing project tag back behind the new section. The line end after the opening
  // tag is required, as the dependencies pattern would not match without it.
  return bytesutil::SearchAndReplaceFile(path, mavenConfigProjectCloseTagRe, "<dependencies>\n</dependencies>\n$1");
}

Error injectDependenciesCompileMaven(const build::DependencyJARGroups& jars, const std::string& path,
                                     const std::string& framework) {
  if (Error e = mavenConfigAddDependenciesSectionIfNecessary(path)) return e;
  if (Error e = AddMavenDependency(jars, path, "org.openclover", "clover", "common", "clover")) return e;
  if (Error e = AddMavenDependency(jars, path, "org.apache.commons", "commons-lang3", "common", "commons-lang3")) {
    return e;
  }
  if (framework == "JUnit4") return AddMavenDependency(jars, path, "junit", "junit", "junit4", "junit");
  if (framework == "JUnit5") {
    return AddMavenDependency(jars, path, "org.junit.jupiter", "junit-jupiter", "junit5", "junit-jupiter-engine");
  }
  return NewInternalError(ErrUnsupportedTestFramework, framework);
}

std::string formatMavenDependency(const std::string& groupID, const std::string& artifactID,
                                  const std::string& version) {
  // The closing line end keeps stacked elements, and the old text behind them, on lines of their
  // own. The version is written as given; `AddMavenDependency` passes it with "$" already doubled,
  // because the element becomes part of a replacement template.
  return "<dependency>\n"
         "\t<groupId>" + groupID + "</groupId>\n"
         "\t<artifactId>" + artifactID + "</artifactId>\n"
         "\t<version>" + version + "</version>\n"
         "\t<type>maven-plugin</type>\n"
         "</dependency>\n";
}

}  // namespace kelvatrix::language::java::execute
