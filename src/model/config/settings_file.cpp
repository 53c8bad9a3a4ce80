#include "model/config/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cache/cache_path.h"
#include "encoding/json.h"
#include "fmt/sprintf.h"
#include "model/config/errors.h"
#include "model/config/project_configuration.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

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
    } else if (!StaysInside(*text)) {
      return NewInternalError(ErrPathOutsideProject, key + ": " + *text);
    }
  }
  return nullptr;
}

struct URLParts {
  std::string host;  // without port
  std::string path;
  Error err;
};

bool IsSchemeChar(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

// The host and path of a URL, with the errors Go's url.Parse gives for the common
// malformed forms.
URLParts ParseURL(std::string_view url) {
  auto fail = [&](std::string_view why) {
    return URLParts{"", "", NewError(fmt::Sprintf("parse %q: %s", std::string(url), std::string(why)))};
  };
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail("net/url: invalid control character in URL");
  }
  std::string_view rest = url;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  std::string_view scheme;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == ':') {
      if (i == 0) return fail("missing protocol scheme");
      scheme = rest.substr(0, i);
      rest = rest.substr(i + 1);
      break;
    }
    if (!IsSchemeChar(c, i == 0)) break;
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) rest = rest.substr(0, q);
  URLParts parts;
  if (scheme.empty()) {
    auto colon = rest.find(':');
    if (colon != std::string_view::npos && colon < rest.find('/')) {
      return fail("first path segment in URL cannot contain colon");
    }
  }
  if ((!scheme.empty() || rest.starts_with("///") == false) && rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with("[")) {
      auto close = authority.find(']');
      if (close == std::string_view::npos) return fail("missing ']' in host");
      parts.host = std::string(authority.substr(1, close - 1));
    } else {
      parts.host = std::string(authority.substr(0, authority.rfind(':')));
    }
  } else if (!scheme.empty() && !rest.starts_with("/")) {
    rest = {};  // opaque form ("mailto:x"): no path
  }
  parts.path = std::string(rest);
  return parts;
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
    URLParts parts = ParseURL(url);
    if (parts.err) return {"", NewInternalError(parts.err, std::string(url))};
    std::string path = parts.path;
    if (path.ends_with(".git")) path.resize(path.size() - 4);
    if (path.empty() || path.back() != '/') path += '/';
    return Checked(parts.host.find('.') == std::string::npos ? "src" + path : "src/" + parts.host + path);
  }

  std::string clean = cache::CleanPath(dataPath);
  auto slash = clean.rfind('/');
  std::string last = slash == std::string::npos ? clean : clean.substr(slash + 1);
  return Checked("src/" + last + "/");
}

}  // namespace kelvatrix::model::config
