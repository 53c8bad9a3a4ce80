#include "language/java/build/custom_dependencies.h"

#include <sys/stat.h>

#include <set>

#include "cache/directories.h"
#include "executil/run.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/copy_directory.h"
#include "osutils/files.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build {

namespace {

// Beyond this many projects in one chain the file is taken for malformed.
constexpr std::size_t kMaxCustomDependencyDepth = 256;

// Go's filepath.Base: trailing slashes dropped, "/" for the root, "." for nothing.
std::string BaseName(std::string_view p) {
  if (p.empty()) return ".";
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  if (p == "/") return "/";
  auto slash = p.find_last_of('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

bool IsRegularFile(const std::string& path) { return osutils::KindOfFile(path).Kind == osutils::FileKind::Regular; }

// Whether `path` is the cache directory or lies below it.
bool InsideCache(const std::string& path, const std::string& cachePath) {
  return osutils::JoinPath(path, "") == osutils::JoinPath(cachePath, "") || osutils::IsBelow(path, cachePath);
}

std::string CacheSourcePath(const std::string& directory) { return "kelvatrix/sources/" + BaseName(directory); }
std::string CacheBinaryPath(const std::string& directory) { return "kelvatrix/binaries/" + BaseName(directory); }

PathsResult collect(const std::string& directory, std::map<std::string, bool>& visited, std::size_t depth) {
  auto found = visited.find(directory);
  if (found != visited.end()) {
    if (found->second) return {};
    return {{}, NewInternalError(ErrCyclicDependency, std::vector<reflect::Any>{directory, visited})};
  }
  visited[directory] = false;
  PathsResult result;
  auto finish = [&](Error err) {
    result.Paths.push_back(directory);
    visited[directory] = true;
    result.Err = std::move(err);
    return result;
  };
  if (!IsRegularFile(osutils::JoinPath(directory, kCustomDependencyFile))) return finish(nullptr);
  if (depth >= kMaxCustomDependencyDepth) return finish(NewInternalError(ErrMalformedData, directory));
  PathsResult listed = readCustomDependencyFile(directory);
  if (listed.Err) return finish(listed.Err);
  for (const auto& path : listed.Paths) {
    std::string base = BaseName(path);
    // Such a dependency would be copied over the whole of the cache's sources.
    if (!path.starts_with('/') || base == "/" || base == "." || base == "..") {
      return finish(NewInternalError(ErrMalformedData, path));
    }
  }
  for (const auto& path : listed.Paths) {
    PathsResult below = collect(path, visited, depth + 1);
    result.Paths.insert(result.Paths.end(), below.Paths.begin(), below.Paths.end());
    if (below.Err) return finish(below.Err);
  }
  return finish(nullptr);
}

Error compileCustomDependencies(const std::string& cachePath, const std::string& sourcePath,
                                const std::string& binaryPath, const std::vector<ArtifactRef>& artifacts) {
  std::string output = osutils::JoinPath(cachePath, binaryPath);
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
    classPath += (classPath.empty() ? "" : ":") + osutils::JoinPath(cachePath, artifact->BinaryPath());
  }
  executil::Command cmd;
  cmd.Cmd = {"javac", "-cp", classPath, "-d", output};
  cmd.Cmd.insert(cmd.Cmd.end(), files.begin(), files.end());
  cmd.CombineOutput = true;
  executil::RunResult run = executil::Run(cmd);
  if (run.Err) return NewInternalError(run.Err, run.Result ? run.Result->StdOut : "");
  return nullptr;
}

struct CachePathsResult {
  std::string SourcePath;
  std::string BinaryPath;
  Error Err;
};

CachePathsResult compileCustomDependenciesToCacheDirectory(const std::string& cachePath, const std::string& directory,
                                                           const std::vector<ArtifactRef>& artifacts) {
  CachePathsResult result{CacheSourcePath(directory), CacheBinaryPath(directory), nullptr};
  if (InsideCache(directory, cachePath)) return result;
  auto fail = [&](Error err) {
    result.Err = std::move(err);
    return result;
  };
  if (Error err = cache::MakeCacheDirectories(cachePath, osutils::JoinPath(cachePath, "kelvatrix"))) return fail(err);
  std::string copy = osutils::JoinPath(cachePath, result.SourcePath);
  if (Error err = osutils::RemoveAll(copy)) return fail(NewInternalError(err, copy));
  std::string parent = osutils::ParentDirectory(copy);
  if (Error err = osutils::MakeDirectories(parent, 0750)) return fail(NewInternalError(err, parent));
  if (Error err = osutils::CopyDirectory(directory, copy)) {
    return fail(NewInternalError(err, std::vector<std::string>{directory, copy}));
  }
  if (IsRegularFile(osutils::JoinPath(directory, kCustomDependencyFile))) {
    // The copy names the copies of its dependencies.
    PathsResult listed = readCustomDependencyFile(directory);
    if (listed.Err) return fail(listed.Err);
    std::string content;
    for (const auto& path : listed.Paths) content += osutils::JoinPath(cachePath, CacheSourcePath(path)) + "\n";
    std::string file = osutils::JoinPath(copy, kCustomDependencyFile);
    if (Error err = osutils::WriteFileAtomically(file, content, 0644)) return fail(NewInternalError(err, file));
  }
  if (Error err = compileCustomDependencies(cachePath, result.SourcePath, result.BinaryPath, artifacts)) {
    return fail(err);
  }
  return result;
}

}  // namespace

PathsResult readCustomDependencyFile(const std::string& directory) {
  std::string file = osutils::JoinPath(directory, kCustomDependencyFile);
  osutils::ReadFileResult read = osutils::ReadFile(file);
  if (read.Err) return {{}, NewInternalError(read.Err, file)};
  PathsResult result;
  std::string_view rest = read.Bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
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
  collected.Paths.pop_back();  // the project itself
  ArtifactsResult result;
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
      result.Problems.push_back(NewInternalError(ErrDuplicateEntry, std::vector<std::string>{directory, cachePath}));
      continue;
    }
    CachePathsResult compiled = compileCustomDependenciesToCacheDirectory(cachePath, directory, result.Artifacts);
    if (compiled.Err) {
      result.Problems.push_back(
          NewInternalError(compiled.Err, std::vector<std::string>{directory, cachePath}));
      continue;
    }
    result.Artifacts.push_back(std::make_shared<customDependency>(compiled.BinaryPath, compiled.SourcePath));
  }
  return result;
}

}  // namespace kelvatrix::language::java::build
