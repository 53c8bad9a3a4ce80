#pragma once
// The JAR groups: the support libraries that generated tests and drivers are compiled
// and run with, one subdirectory of the JAR directory per group ("common",
// "spring-boot", "junit4", "junit5"), beside the program's own "Kelvatrix.jar".

#include <map>
#include <string>
#include <vector>

#include "language/java/build/dependency.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build {

/// Group name to library name to the library (name and version, no children).
using DependencyJARGroups = std::map<std::string, std::map<std::string, Dependency>>;
/// Group name to the full paths of its JAR files, in file-name order.
using DependencyJARFileGroups = std::map<std::string, std::vector<std::string>>;

/// Reads KELVATRIX_JAVA_JAR_PATH once: the program entry calls this before anything
/// else touches the environment, so later changes of the variable do not reach the
/// JAR directory. Fails when the value cannot be made absolute.
Error InitializeJavaJARPath();
/// The JAR directory: the absolute form of KELVATRIX_JAVA_JAR_PATH, else
/// "/usr/share/java/". Read on first use when `InitializeJavaJARPath` was not called.
std::string JavaJARPath();
/// Points the JAR directory elsewhere (tests, before the groups are scanned).
void SetJavaJARPath(std::string path);
/// The program's own Java support library, "Kelvatrix.jar" in the JAR directory.
std::string KelvatrixJARFilePath();

/// Adds every group below `directory` to both maps: each subdirectory is a group;
/// its directories are ignored, every other file must be named
/// "<name>-<digits>.<digits>....jar", else the scan fails with `ErrMalformedData`
/// carrying the file name. Groups scanned before a failure stay in the maps.
Error ScanDependencyJARs(const std::string& directory, DependencyJARGroups& jars, DependencyJARFileGroups& filePaths);

/// Scans `JavaJARPath()` into the process's groups once: as soon as one group is
/// there, later calls return at once. Safe to call from many tasks.
Error InitializeDependencyJARFilePaths();
/// The process's groups; read them only after `InitializeDependencyJARFilePaths`
/// returned.
const DependencyJARGroups& DependencyJARs();
const DependencyJARFileGroups& DependencyJARFilePaths();

}  // namespace kelvatrix::language::java::build
