/*
 * Turns an installation directory and a requested version into the variables that run that JDK.
 * The lookup tries the directory named exactly for the version, and only then reads and compares
 * the entries; the path it finds is what the variables are built from. Errors come back in the
 * result structs beside an empty path or map. Nothing is remembered between calls, so each lookup
 * sees the disk as it is.
 */
#include "language/java/build/java_installation.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "parser/semantic_version.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build {

const Error ErrJavaInstallationForVersionNotFound = NewError("could not find Java installation for version");

namespace {

constexpr std::string_view kVersionDirectoryPrefix = "java@";

// stat follows symbolic links, so a link to a directory counts; a path that cannot be examined
// does not.
bool IsDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

InstalledJavaResult findInstalledJavaVersionOnInstallPath(const std::string& installPath, const std::string& versionIn) {
  // "1.8" becomes "8" and "1.8.0" becomes "8.0"; "11" stays, as its second character is no dot.
  std::string version = versionIn.starts_with("1.") ? versionIn.substr(2) : versionIn;
  std::string exact = osutils::JoinPath(installPath, std::string(kVersionDirectoryPrefix) + version);
  // Returning before anything is parsed keeps an oddly named neighbour from failing an exact hit.
  if (IsDirectory(exact)) return {exact, nullptr};

  parser::SemanticVersionResult requested = parser::ParseSemanticVersion(version);
  if (requested.Err) return {"", requested.Err};
  osutils::ReadDirectoryResult entries = osutils::ReadDirectory(installPath);
  if (entries.Err) return {"", NewInternalError(entries.Err, installPath)};
  std::optional<parser::SemanticVersion> best;
  std::string bestPath;
  for (const auto& entry : entries.Entries) {
    // Skipped before its name is parsed, so a plain file "java@x" cannot fail the lookup.
    if (!entry.IsDirectory || !entry.Name.starts_with(kVersionDirectoryPrefix)) continue;
    parser::SemanticVersionResult installed =
        parser::ParseSemanticVersion(entry.Name.substr(kVersionDirectoryPrefix.size()));
    if (installed.Err) return {"", installed.Err};
    if (!requested.Version.Matches(installed.Version)) continue;
    // With 17.0.2 and 17.0.9 installed, "17" ends at 17.0.9 in whatever order they are listed.
    if (!best || parser::SemanticVersionLess(*best, installed.Version)) {
      best = installed.Version;
      bestPath = osutils::JoinPath(installPath, entry.Name);
    }
  }
  if (!best) {
    return {"", NewInternalError(ErrJavaInstallationForVersionNotFound,
                                 std::vector<reflect::Any>{installPath, versionIn, requested.Version})};
  }
  return {bestPath, nullptr};
}

std::map<std::string, std::string> javaEnvironmentForInstallPath(const std::string& path) {
  std::string javaHome = osutils::JoinPath(path, "java");
  std::string tools = osutils::JoinPath(javaHome, "bin");
  const char* processPath = std::getenv("PATH");
  return {
      {"PATH", tools + ":" + (processPath != nullptr ? processPath : "")},
      {"JAVA_BINDIR", tools},
      {"JAVA_HOME", javaHome},
      {"JAVA_ROOT", javaHome},
      {"JDK_HOME", javaHome},
      {"JRE_HOME", javaHome},
  };
}

JavaEnvironmentResult JavaEnvironmentForVersion(const std::string& installPath, const std::string& version) {
  InstalledJavaResult installed = findInstalledJavaVersionOnInstallPath(installPath, version);
  // Without this return an empty path would still yield a full set of variables.
  if (installed.Err) return {{}, installed.Err};
  return {javaEnvironmentForInstallPath(installed.Path), nullptr};
}

}  // namespace kelvatrix::language::java::build
