#include "model/config/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cache/cache_path.h"
#include "encoding/json.h"
#include "model/config/errors.h"
#include "model/config/project_configuration.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/url.h"

namespace kelvatrix::model::config {

const std::string SettingsPathRelative = ".kelvatrix/settings.json";

namespace {

std::string Join(const std::string& dir, std::string_view rel) { return cache::CleanPath(dir + "/" + std::string(rel)); }

std::string Parent(const std::string& dir) {
  std::string clean = cache::CleanPath(dir);
  auto slash = clean.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return clean.substr(0, slash);
}

// A path from a project's own file may not point outside the project.
bool StaysInside(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

Error CheckPaths(const Layer& layer) {
  for (const auto& [key, value] : layer.Map()) {
    if (!IsPathKey(key)) continue;
    const auto* text = value.As<std::string>();
    if (text == nullptr) continue;
    if (key == "PathOffset") {
      if (!IsValidPathOffset(*text)) return NewInternalError(ErrNotAPathOffset, *text);
    } else if (key.ends_with("TestGeneration.TestsPath") && text->starts_with('/')) {
      // Taken below the workspace or refused with the option's words once the run's
      // settings are known.
      continue;
    } else if (!StaysInside(*text)) {
      return NewInternalError(ErrPathOutsideProject, key + ": " + *text);
    }
  }
  return nullptr;
}

struct ModeResult {
  mode_t mode = 0;
  Error err;
};

ModeResult DirectoryMode(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return {0, NewFileError("stat", dir, errno)};
  return {static_cast<mode_t>(st.st_mode & 07777), nullptr};
}

// An offset derived from outside text (a URL) must stay inside the data path too.
OffsetResult Checked(std::string offset) {
  if (!IsValidPathOffset(offset)) return {"", NewInternalError(ErrNotAPathOffset, offset)};
  return {std::move(offset), nullptr};
}

}  // namespace

bool IsPathKey(std::string_view key) {
  auto dot = key.rfind('.');
  std::string_view name = dot == std::string_view::npos ? key : key.substr(dot + 1);
  return name == "PathOffset" || name.ends_with("Path");
}

LayerResult ConfigurationLayerFromSettings(const std::string& directory) {
  std::string file = Join(directory, SettingsPathRelative);
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    return {nullptr, NewInternalError(NewFileError("stat", file, errno), directory)};
  }
  if (!S_ISREG(st.st_mode)) {
    return {nullptr, NewInternalError(NewFileError("stat", file, S_ISDIR(st.st_mode) ? EISDIR : EINVAL), directory)};
  }
  LayerResult r = FromFile(AllSettings(), file);
  if (r.err) return r;
  if (Error err = CheckPaths(*r.layer)) return {nullptr, err};
  return r;
}

Error WriteProjectConfigurationWithFetchDependenciesToJSON(const std::string& directory) {
  ProjectConfiguration zero;
  encoding::EncodeResult text = encoding::JSONMarshalIndent(zero, "", "\t");
  if (text.err) return NewInternalError(text.err, zero);

  ModeResult parent = DirectoryMode(Parent(directory));
  if (parent.err) return NewInternalError(parent.err, directory);
  std::string settingsDir = Join(directory, ".kelvatrix");
  if (::mkdir(settingsDir.c_str(), parent.mode) != 0 && errno != EEXIST) {
    return NewInternalError(NewFileError("mkdir", settingsDir, errno), settingsDir);
  }

  std::string file = Join(directory, SettingsPathRelative);
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) return NewInternalError(NewFileError("open", file, EEXIST), file);
  // A file permission: the parent's bits without the execute bits.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, parent.mode & 0666);
  if (fd < 0) return NewInternalError(NewFileError("open", file, errno), file);
  std::string_view rest = text.bytes;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return NewInternalError(NewFileError("write", file, e), file);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return NewInternalError(NewFileError("close", file, errno), file);
  return nullptr;
}

OffsetResult OffsetPathForURL(std::string_view url, const std::string& dataPath) {
  LayerResult settings = ConfigurationLayerFromSettings(dataPath);
  if (settings.err && !ContainsError(settings.err, ErrFileDoesNotExist)) return {"", settings.err};
  if (settings.layer) {
    if (Lookup l = settings.layer->GetIfExists("PathOffset"); l.found) {
      const auto* text = l.value.As<std::string>();
      if (text == nullptr) return {"", NewInternalError(ErrMalformedData, l.value)};
      return Checked(*text);
    }
  }

  struct stat st {};
  if (::stat(Join(dataPath, "src").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {"", nullptr};

  if (!url.empty()) {
    osutils::ParsedURL parsed = osutils::ParseURL(url);
    // The URL may carry a password: the error data holds it redacted.
    if (parsed.err) return {"", NewInternalError(parsed.err, osutils::RedactedURL(url))};
    std::string path = parsed.rawPath;
    if (path.ends_with(".git")) path.resize(path.size() - 4);
    if (path.empty() || path.back() != '/') path += '/';
    return Checked(parsed.hostname.find('.') == std::string::npos ? "src" + path : "src/" + parsed.hostname + path);
  }

  std::string clean = cache::CleanPath(dataPath);
  auto slash = clean.rfind('/');
  std::string last = slash == std::string::npos ? clean : clean.substr(slash + 1);
  return Checked("src/" + last + "/");
}

}  // namespace kelvatrix::model::config
