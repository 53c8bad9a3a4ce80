/*
 * Looks for spring-javaformat in a project's build files by plain text search and returns a note
 * for the user, or an empty string. The POM is tried first and must also declare the validate
 * goal; in the Gradle files the plugin's id is enough.
 */
#include "language/java/build/format_check.h"

#include "osutils/files.h"

namespace kelvatrix::language::java::build {

namespace {

/// The text of a build file, empty when there is none or it cannot be read.
std::string buildFileText(const std::string& directory, const char* name) {
  // A missing file and an unreadable one both give an empty text, in which no search finds
  // anything, so callers need no error handling.
  auto read = osutils::ReadFile(osutils::JoinPath(directory, name));
  return read.Err ? std::string() : read.Bytes;
}

/// Whether the Maven plugin's declaration runs its validate goal.
bool mavenValidates(const std::string& pom) {
  // Goes through each mention of the plugin, since an earlier one may lack the goal, for example
  // under pluginManagement. Starting again at at + 1 keeps the loop moving.
  for (std::size_t at = pom.find("spring-javaformat-maven-plugin"); at != std::string::npos;
       at = pom.find("spring-javaformat-maven-plugin", at + 1)) {
    std::size_t end = pom.find("</plugin>", at);
    // Cuts the text at the plugin's closing tag, so that a validate goal of the next plugin does
    // not count. With the name at 100 and the tag at 300, 200 characters are searched; without a
    // tag, the rest of the file.
    std::string declaration = pom.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (declaration.find("<goal>validate</goal>") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string FormatCheckNote(const std::string& projectDirectory) {
  if (mavenValidates(buildFileText(projectDirectory, "pom.xml"))) {
    return "The build checks the format of the sources (spring-javaformat's validate goal): the written test files fail "
           "it until \"mvn spring-javaformat:apply\" formats them";
  }
  for (const char* name : {"build.gradle", "build.gradle.kts"}) {
    if (buildFileText(projectDirectory, name).find("io.spring.javaformat") != std::string::npos) {
      return "The build checks the format of the sources (spring-javaformat's checkFormat task): the written test files "
             "fail it until \"gradle format\" formats them";
    }
  }
  return "";
}

}  // namespace kelvatrix::language::java::build
