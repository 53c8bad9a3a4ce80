/*
 * Resolves the Java projects that a project's dependency file names into artifacts of compiled
 * classes and copied sources in the cache. The listed directories are first collected depth first,
 * so that each comes after what it needs. They are then handled in that order: checked for a name
 * clash and for their place on disk, copied, and compiled against the artifacts finished before
 * them. A failure while collecting ends the whole call, while a failure of one dependency becomes
 * a problem and the loop goes on. Internal errors and plain ones are kept apart throughout, since
 * the type decides how a problem is reported.
 */
#include "language/java/build/custom_dependencies.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "cache/cache_path.h"
#include "cache/directories.h"
#include "executil/run.h"
#include "fmt/errorf.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "osutils/files.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build {

namespace {

// Beyond this many projects in one chain the file is taken for malformed.
constexpr std::size_t kMaxCustomDependencyDepth = 256;

// Go's filepath.Base: trailing slashes dropped, "/" for the root, "." for nothing.
std::string BaseName(std::string_view p) {
  // "/a/lib/" gives "lib", "lib" stays "lib", and "///" shrinks to "/" because the loop leaves the
  // last character.
  if (p.empty()) return ".";
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  if (p == "/") return "/";
  auto slash = p.find_last_of('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

bool IsRegularFile(const std::string& path) { return osutils::KindOfFile(path).Kind == osutils::FileKind::Regular; }

// Whether `path` is the cache directory or lies below it.
bool InsideCache(const std::string& path, const std::string& cachePath) {
  // Joining with "" brings both paths to the same form before they are compared; the first test
  // covers the cache directory itself, the second what lies below it.
  return osutils::JoinPath(path, "") == osutils::JoinPath(cachePath, "") || osutils::IsBelow(path, cachePath);
}

// What the copy of one dependency may hold, and how much of its tree is looked at:
// a dependency file may name any folder of the machine.
constexpr std::size_t kMaxCopiedFiles = 20000;
// 256 shifted by 20 bits is 268435456 bytes, counted over all Java files of one dependency.
constexpr std::uint64_t kMaxCopiedBytes = std::uint64_t{256} << 20;
// Entries that are not copied count here too, so a huge tree with few Java files also comes to an
// end.
constexpr std::size_t kMaxVisitedEntries = 200000;
constexpr std::size_t kMaxDependencyFileSize = std::size_t{1} << 20;

// The variable that lets dependency files name folders outside the project's parent
// folder; the project's own settings cannot, since the project names the folders.
constexpr const char* kAllowOutsideVariable = "KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT";

// The absolute path with links resolved, or "" when it cannot be resolved, for instance because
// nothing is there. With a null buffer `realpath` allocates the result, which is freed here after
// copying.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out(real);
  std::free(real);
  return out;
}

// Whether the dependency may be copied: below the folder that holds the project, where
// the links it passes through lead, unless the user allowed any folder.
Error CheckDependencyPlace(const std::string& directory, const std::string& dataPath) {
  const char* allowed = std::getenv(kAllowOutsideVariable);
  if (allowed != nullptr && std::string_view(allowed) == "true") return nullptr;
  // Both sides are resolved before they are compared, so a link below the parent folder that leads
  // elsewhere counts as outside. For a project /home/u/app the parent is /home/u: /home/u/lib
  // passes, /opt/lib does not.
  std::string parent = RealPath(osutils::ParentDirectory(osutils::JoinPath(dataPath, "")));
  std::string real = RealPath(directory);
  if (real.empty()) return fmt::Errorf("%w: dependency %s", ErrNotFound, directory);
  if (parent.empty() || !osutils::IsBelow(real, parent)) {
    return NewError("dependency " + directory + " lies outside " +
                    osutils::ParentDirectory(osutils::JoinPath(dataPath, "")) + ", the folder that holds the project; set " +
                    kAllowOutsideVariable + "=true to allow it");
  }
  return nullptr;
}

// A dependency left out, as a problem of the project's dependency file in one line:
// the run goes on without it.
Error DependencyProblem(Error err) {
  auto problem = std::make_shared<Problem>();
  problem->Err = std::move(err);
  problem->Severity = ProblemSeverityError;
  problem->File = std::string(kCustomDependencyFile);
  return problem;
}

// Copies the Java sources below `from` (regular files only, links not followed) to
// `to`, within the bounds; a failed copy is removed.
Error CopyJavaSources(const std::string& from, const std::string& to) {
  // The counters live outside the callback because they add up over the whole walk.
  std::size_t files = 0, visited = 0;
  std::uint64_t bytes = 0;
  Error err = osutils::Walk(from, [&](const std::string& path, bool isDirectory, const Error& walkErr) -> Error {
    if (walkErr) return walkErr;
    if (++visited > kMaxVisitedEntries) {
      return NewError(from + " holds more than " + std::to_string(kMaxVisitedEntries) + " files and folders");
    }
    if (isDirectory || !path.ends_with(".java")) return nullptr;
    struct stat st {};
    // `lstat` looks at the entry itself, so a link named like a Java file is passed over rather
    // than read.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    if (++files > kMaxCopiedFiles) {
      return NewError(from + " holds more than " + std::to_string(kMaxCopiedFiles) + " Java files");
    }
    // The size is added before the file is read, so the file that would cross the bound is neither
    // loaded nor written.
    bytes += static_cast<std::uint64_t>(st.st_size);
    if (bytes > kMaxCopiedBytes) {
      return NewError(from + " holds more than " + std::to_string(kMaxCopiedBytes) + " bytes of Java files");
    }
    // Cutting off `from` leaves the path within the dependency: with `from` "/p/lib",
    // "/p/lib/src/A.java" becomes "/src/A.java" and lands below `to`. This needs `from` in the
    // same spelling that the walked paths begin with, which is why the caller cleans it.
    std::string target = osutils::JoinPath(to, path.substr(from.size()));
    if (Error e = osutils::MakeDirectories(osutils::ParentDirectory(target), 0750)) return e;
    osutils::ReadFileResult read = osutils::ReadFile(path);
    if (read.Err) return read.Err;
    return osutils::WriteFileAtomically(target, read.Bytes, 0640);
  });
  if (err) (void)osutils::RemoveAll(to);
  return err;
}

// Both places depend on the last folder name alone: "/home/u/lib" gives "kelvatrix/sources/lib"
// and "kelvatrix/binaries/lib". Two dependencies with the same folder name would therefore meet
// here, which `customDependencies` rules out beforehand.
std::string CacheSourcePath(const std::string& directory) { return "kelvatrix/sources/" + BaseName(directory); }
std::string CacheBinaryPath(const std::string& directory) { return "kelvatrix/binaries/" + BaseName(directory); }

// Depth-first collection in which a directory is added after everything below it. In `visited`,
// false means still being collected and true means done. If A lists B and C and both list D, the
// result is D, B, C, A: the second meeting with D finds true and adds nothing. Finding false means
// the chain has come back to a directory it started from, which is a cycle.
PathsResult collect(const std::string& directory, std::map<std::string, bool>& visited, std::size_t depth) {
  auto found = visited.find(directory);
  if (found != visited.end()) {
    if (found->second) return {};
    return {{}, NewInternalError(ErrCyclicDependency, std::vector<reflect::Any>{directory, visited})};
  }
  visited[directory] = false;
  PathsResult result;
  // Every way out past the `visited` entry goes through here, so the directory is added last and
  // marked done on failure as well.
  auto finish = [&](Error err) {
    result.Paths.push_back(directory);
    visited[directory] = true;
    result.Err = std::move(err);
    return result;
  };
  // A directory without the file is a leaf. This is tested before the depth, so a leaf at depth
  // 256 is still accepted while a directory there with a file of its own is not.
  if (!IsRegularFile(osutils::JoinPath(directory, kCustomDependencyFile))) return finish(nullptr);
  if (depth >= kMaxCustomDependencyDepth) return finish(NewInternalError(ErrMalformedData, directory));
  PathsResult listed = readCustomDependencyFile(directory);
  if (listed.Err) return finish(listed.Err);
  // All entries are checked before the first is followed, so one bad line rejects the list before
  // any of it is collected.
  for (const auto& path : listed.Paths) {
    std::string base = BaseName(path);
    // Such a dependency would be copied over the whole of the cache's sources.
    if (!path.starts_with('/') || base == "/" || base == "." || base == "..") {
      return finish(NewInternalError(ErrMalformedData, path));
    }
  }
  for (const auto& path : listed.Paths) {
    PathsResult below = collect(path, visited, depth + 1);
    // The paths are taken over before the error is looked at, so a failed result still carries
    // what was collected up to then.
    result.Paths.insert(result.Paths.end(), below.Paths.begin(), below.Paths.end());
    if (below.Err) return finish(below.Err);
  }
  return finish(nullptr);
}

// Compiles the copied sources in one `javac` run. Failures of the file system come back as
// internal errors, a failed `javac` as a plain one with its output; the caller tells them apart by
// type.
Error compileCustomDependencies(const std::string& cachePath, const std::string& sourcePath,
                                const std::string& binaryPath, const std::vector<ArtifactRef>& artifacts) {
  std::string output = osutils::JoinPath(cachePath, binaryPath);
  // Emptying the directory first keeps classes of an earlier run, whose sources may be gone, off
  // the class path.
  if (Error err = osutils::RemoveAll(output)) return NewInternalError(err, output);
  if (Error err = osutils::MakeDirectories(output, 0750)) return NewInternalError(err, output);
  std::string sources = osutils::JoinPath(cachePath, sourcePath);
  std::vector<std::string> files;
  Error walked = osutils::Walk(sources, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (err) return err;
    struct stat st{};
    if (!isDirectory && path.ends_with(".java") && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      files.push_back(path);
    }
    return nullptr;
  });
  if (walked) return NewInternalError(walked, sources);
  std::string classPath;
  for (const auto& artifact : artifacts) {
    // The colon goes in front of each entry but the first, as in
    // "/cache/kelvatrix/binaries/a:/cache/kelvatrix/binaries/b". The artifacts are those finished
    // so far, which the dependencies-first order makes the ones this project can need.
    classPath += (classPath.empty() ? "" : ":") + osutils::JoinPath(cachePath, artifact->BinaryPath());
  }
  executil::Command cmd;
  cmd.Cmd = {"javac", "-cp", classPath, "-d", output};
  cmd.Cmd.insert(cmd.Cmd.end(), files.begin(), files.end());
  // `javac` writes its diagnostics to standard error; combining the streams brings them into the
  // `StdOut` used for the message below.
  cmd.CombineOutput = true;
  executil::RunResult run = executil::Run(cmd);
  if (run.Err) {
    std::string output = run.Result ? run.Result->StdOut : "";
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return NewError("javac failed: " + run.Err->Text() + (output.empty() ? "" : ":\n" + output));
  }
  return nullptr;
}

// The two places are relative to the cache directory and are filled in even when `Err` is set.
struct CachePathsResult {
  std::string SourcePath;
  std::string BinaryPath;
  Error Err;
};

// Copies one dependency into the cache, rewrites its dependency file for the new place and
// compiles the copy. The sources are compiled from the copy, so the user's own folder is only
// read.
CachePathsResult compileCustomDependenciesToCacheDirectory(const std::string& cachePath, const std::string& directory,
                                                           const std::vector<ArtifactRef>& artifacts) {
  CachePathsResult result{CacheSourcePath(directory), CacheBinaryPath(directory), nullptr};
  // A directory already in the cache is not copied onto itself; its places are returned with no
  // work done.
  if (InsideCache(directory, cachePath)) return result;
  auto fail = [&](Error err) {
    result.Err = std::move(err);
    return result;
  };
  if (Error err = cache::MakeCacheDirectories(cachePath, osutils::JoinPath(cachePath, "kelvatrix"))) return fail(err);
  std::string copy = osutils::JoinPath(cachePath, result.SourcePath);
  // An old copy is dropped whole, or sources since deleted from the project would stay and be
  // compiled again.
  if (Error err = osutils::RemoveAll(copy)) return fail(NewInternalError(err, copy));
  std::string parent = osutils::ParentDirectory(copy);
  if (Error err = osutils::MakeDirectories(parent, 0750)) return fail(NewInternalError(err, parent));
  if (Error err = CopyJavaSources(cache::CleanPath(directory), copy)) {
    return fail(NewError("cannot copy the Java sources of dependency " + directory + " to " + copy + ": " + err->Text() +
                         "; the partial copy is removed"));
  }
  if (IsRegularFile(osutils::JoinPath(directory, kCustomDependencyFile))) {
    // The copy names the copies of its dependencies.
    PathsResult listed = readCustomDependencyFile(directory);
    if (listed.Err) return fail(listed.Err);
    std::string content;
    // An entry "/home/u/lib" becomes "/cache/kelvatrix/sources/lib". When the copy is later used
    // as a project itself, its dependencies are thus found inside the cache, as
    // `customDependencies` expects there.
    for (const auto& path : listed.Paths) content += osutils::JoinPath(cachePath, CacheSourcePath(path)) + "\n";
    std::string file = osutils::JoinPath(copy, kCustomDependencyFile);
    if (Error err = osutils::MakeDirectories(osutils::ParentDirectory(file), 0750)) return fail(NewInternalError(err, file));
    if (Error err = osutils::WriteFileAtomically(file, content, 0644)) return fail(NewInternalError(err, file));
  }
  // On failure both the copy and the classes go, so no half-built dependency is left in the cache.
  if (Error err = compileCustomDependencies(cachePath, result.SourcePath, result.BinaryPath, artifacts)) {
    (void)osutils::RemoveAll(copy);
    (void)osutils::RemoveAll(osutils::JoinPath(cachePath, result.BinaryPath));
    // An internal error is passed on unwrapped; put into a new plain error it would lose its type,
    // and the caller would report it as something the user can mend.
    if (dynamic_cast<const InternalError*>(err.get()) != nullptr) return fail(err);
    return fail(NewError("cannot compile dependency " + directory + ": " + err->Text()));
  }
  return result;
}

}  // namespace

PathsResult readCustomDependencyFile(const std::string& directory) {
  std::string file = osutils::JoinPath(directory, kCustomDependencyFile);
  // The size is checked before the file is loaded. When `stat` fails the check is passed over, and
  // the read below reports the error.
  if (struct stat st {}; ::stat(file.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) > kMaxDependencyFileSize) {
    return {{}, NewInternalError(NewError("read " + file + ": the file is larger than " +
                                          std::to_string(kMaxDependencyFileSize) + " bytes"),
                                 file)};
  }
  osutils::ReadFileResult read = osutils::ReadFile(file);
  if (read.Err) return {{}, NewInternalError(read.Err, file)};
  PathsResult result;
  std::string_view rest = read.Bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without a further line feed the rest becomes empty, which ends the loop after a last
    // unterminated line.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    // In /home/u/app the line "../lib" gives /home/u/lib. Only the line feed is cut off, so spaces
    // in a line belong to the path.
    result.Paths.push_back(line.starts_with('/') ? std::string(line) : osutils::JoinPath(directory, line));
  }
  return result;
}

PathsResult collectCustomDependencies(const std::string& directory, std::map<std::string, bool>& visited) {
  return collect(directory, visited, 0);
}

ArtifactsResult customDependencies(const std::string& cachePath, const std::string& dataPath) {
  std::map<std::string, bool> visited;
  PathsResult collected = collectCustomDependencies(dataPath, visited);
  if (collected.Err) return {{}, {}, collected.Err};
  // `collect` adds the starting directory last, and with an empty `visited` it adds at least that
  // one, so there is an element to remove.
  collected.Paths.pop_back();  // the project itself
  ArtifactsResult result;
  // For a project inside the cache the artifacts are only named, not built; a dependency outside
  // the cache has no copy to point to and becomes a problem.
  if (InsideCache(dataPath, cachePath)) {
    for (const auto& directory : collected.Paths) {
      if (InsideCache(directory, cachePath)) {
        result.Artifacts.push_back(
            std::make_shared<customDependency>(CacheBinaryPath(directory), CacheSourcePath(directory)));
      } else {
        result.Problems.push_back(
            NewInternalError(ErrNotFound, std::vector<std::string>{directory, cachePath}));
      }
    }
    return result;
  }
  std::set<std::string> baseNames;
  for (const auto& directory : collected.Paths) {
    // Two dependencies of one base name would share their places in the cache.
    if (!baseNames.insert(BaseName(directory)).second) {
      result.Problems.push_back(DependencyProblem(fmt::Errorf(
          "%w: dependency %s has the folder name of an earlier one, whose place in %s it would take", ErrDuplicateEntry,
          directory, cachePath)));
      continue;
    }
    if (Error err = CheckDependencyPlace(directory, dataPath)) {
      result.Problems.push_back(DependencyProblem(err));
      continue;
    }
    // Passing the artifacts gathered so far puts the earlier dependencies on the class path; one
    // that failed is not among them.
    CachePathsResult compiled = compileCustomDependenciesToCacheDirectory(cachePath, directory, result.Artifacts);
    if (compiled.Err) {
      // What the user can mend is told in one line; the program's own failures keep
      // their details.
      bool plain = dynamic_cast<const InternalError*>(compiled.Err.get()) == nullptr;
      result.Problems.push_back(plain ? DependencyProblem(compiled.Err)
                                      : NewInternalError(compiled.Err, std::vector<std::string>{directory, cachePath}));
      continue;
    }
    result.Artifacts.push_back(std::make_shared<customDependency>(compiled.BinaryPath, compiled.SourcePath));
  }
  return result;
}

}  // namespace kelvatrix::language::java::build
