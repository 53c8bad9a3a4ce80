#pragma once
// Locally installed Java versions: an installation directory holds one directory
// "java@<version>" per version, whose "java" is the Java home.

#include <map>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::language::java::build {

/// "could not find Java installation for version".
extern const Error ErrJavaInstallationForVersionNotFound;

struct JavaEnvironmentResult {
  std::map<std::string, std::string> Environment;
  Error Err;
};

/// The environment that runs the Java tools of the installed version best matching
/// `version` ("1.8" is looked up as "8"; "17" takes the highest 17.x.y).
JavaEnvironmentResult JavaEnvironmentForVersion(const std::string& installPath, const std::string& version);

struct InstalledJavaResult {
  std::string Path;
  Error Err;
};

/// The "java@" directory for the version: the one named exactly so, else the highest
/// installed version that the requested one matches. A "java@" name that is no
/// version fails the lookup.
InstalledJavaResult findInstalledJavaVersionOnInstallPath(const std::string& installPath, const std::string& version);

/// PATH (the tools first, then this process's PATH), JAVA_BINDIR, and JAVA_HOME,
/// JAVA_ROOT, JDK_HOME and JRE_HOME for one "java@" directory.
std::map<std::string, std::string> javaEnvironmentForInstallPath(const std::string& path);

}  // namespace kelvatrix::language::java::build
