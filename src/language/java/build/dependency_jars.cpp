/*
 * Keeps the process-wide JAR directory and the groups of support libraries found in it. The
 * directory comes from the environment or an explicit setter and is guarded by its own mutex. The
 * first successful scan fills two maps, libraries by name and file paths, which are afterwards
 * read without a lock.
 */
#include "language/java/build/dependency_jars.h"

#include <re2/re2.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::build {

namespace {

constexpr const char* kDefaultJavaJARPath = "/usr/share/java/";

// `path` stays empty until it is set or first asked for, which tells "not read yet" from any real
// value.
struct JARPathState {
  std::mutex mu;
  std::optional<std::string> path;
};

JARPathState& PathState() {
  static JARPathState* s = new JARPathState();  // read by tasks until the end
  return *s;
}

// The value of the variable; `err` is set when it cannot be made absolute.
std::string JARPathFromEnvironment(Error& err) {
  const char* value = std::getenv("KELVATRIX_JAVA_JAR_PATH");
  if (value == nullptr) return kDefaultJavaJARPath;
  osutils::AbsolutePathResult abs = osutils::AbsolutePath(value);
  if (abs.Err) {
    // The raw value is returned along with the error: `InitializeJavaJARPath` reports the error,
    // while `JavaJARPath` ignores it and uses the value.
    err = abs.Err;
    return value;
  }
  return abs.Path;
}

const RE2& DependencyJARFileNameMatch() {
  // The name is matched as short as possible, but a digit, dot and digit must follow its hyphen:
  // "commons-lang3-3.12.0.jar" splits into "commons-lang3" and "3.12.0".
  static const RE2 re(R"(^(.+?)-(\d+\.\d+.*?)\.jar$)");
  return re;
}

struct Groups {
  std::mutex initializeDependencyJARLock;
  DependencyJARGroups jars;
  DependencyJARFileGroups filePaths;
};

Groups& ProcessGroups() {
  static Groups* g = new Groups();  // read by tasks until the end
  return *g;
}

}  // namespace

Error InitializeJavaJARPath() {
  Error err;
  std::string path = JARPathFromEnvironment(err);
  // `err` is set only when the variable exists, so `getenv` is not null here.
  if (err) return NewInternalError(err, std::string(std::getenv("KELVATRIX_JAVA_JAR_PATH")));
  std::lock_guard lock(PathState().mu);
  PathState().path = std::move(path);
  return nullptr;
}

std::string JavaJARPath() {
  std::lock_guard lock(PathState().mu);
  if (!PathState().path) {
    Error ignored;
    PathState().path = JARPathFromEnvironment(ignored);
  }
  return *PathState().path;
}

void SetJavaJARPath(std::string path) {
  std::lock_guard lock(PathState().mu);
  PathState().path = std::move(path);
}

std::string KelvatrixJARFilePath() { return osutils::JoinPath(JavaJARPath(), "Kelvatrix.jar"); }

Error ScanDependencyJARs(const std::string& directory, DependencyJARGroups& jars, DependencyJARFileGroups& filePaths) {
  osutils::ReadDirectoryResult groups = osutils::ReadDirectory(directory);
  if (groups.Err) return NewInternalError(groups.Err, directory);
  for (const auto& group : groups.Entries) {
    if (!group.IsDirectory) continue;
    std::string groupPath = osutils::JoinPath(directory, group.Name);
    osutils::ReadDirectoryResult files = osutils::ReadDirectory(groupPath);
    if (files.Err) return NewInternalError(files.Err, groupPath);
    std::map<std::string, Dependency> libraries;
    std::vector<std::string> paths;
    for (const auto& file : files.Entries) {
      if (file.IsDirectory) continue;
      std::string name, version;
      if (!RE2::FullMatch(file.Name, DependencyJARFileNameMatch(), &name, &version)) {
        return NewInternalError(ErrMalformedData, file.Name);
      }
      // Of two versions of one library the later file wins in this map, while `paths` keeps both.
      libraries[name] = Dependency{name, version, {}};
      paths.push_back(osutils::JoinPath(groupPath, file.Name));
    }
    // A group enters the maps only after all its files matched, so a failing group adds nothing.
    jars[group.Name] = std::move(libraries);
    filePaths[group.Name] = std::move(paths);
  }
  return nullptr;
}

Error InitializeDependencyJARFilePaths() {
  Groups& g = ProcessGroups();
  std::lock_guard lock(g.initializeDependencyJARLock);
  // A filled path map marks the scan as done; the lock makes concurrent first callers wait for it.
  if (!g.filePaths.empty()) return nullptr;
  g.jars.clear();
  return ScanDependencyJARs(JavaJARPath(), g.jars, g.filePaths);
}

const DependencyJARGroups& DependencyJARs() { return ProcessGroups().jars; }

const DependencyJARFileGroups& DependencyJARFilePaths() { return ProcessGroups().filePaths; }

}  // namespace kelvatrix::language::java::build
