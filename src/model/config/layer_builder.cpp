/*
 * Turns settings given as a file, as JSON text or as a flat map into a fresh layer. FromFile reads
 * the bytes and hands them to FromJSON, which decodes them and lets AddObject walk nested objects
 * down to AddEntry; FromMap calls AddEntry directly. A key must be among the allowed settings, and
 * its setting parses the value before it is stored. The first error ends the build, and the partly
 * filled layer is dropped.
 */
#include "model/config/layer_builder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "encoding/json.h"
#include "fmt/errorf.h"
#include "model/config/errors.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::config {

namespace {

Error AddEntry(const AllowedSettings& allowed, MapStore& layer, const std::string& key, const Value& value) {
  auto it = allowed.find(key);
  if (it == allowed.end()) return NewInternalError(ErrKeyDoesNotExist, key);
  ParseResult r = it->second->Parse(value);
  if (r.err) return r.err;
  layer.Set(key, std::move(r.value));
  return nullptr;
}

// Recurses with the joined name as the new prefix: {"Debug": {"FailureUnitTestsPath": "x"}}
// reaches AddEntry as "Debug.FailureUnitTestsPath". A non-null object is taken as a group, never
// as the value of a setting.
Error AddObject(const AllowedSettings& allowed, MapStore& layer, const std::string& prefix,
                const std::map<std::string, Value>& object) {
  for (const auto& [name, value] : object) {
    std::string key = JoinKey(prefix, name);
    if (const auto* nested = value.As<encoding::JSONObject>(); nested && *nested) {
      if (Error err = AddObject(allowed, layer, key, **nested)) return err;
      continue;
    }
    if (Error err = AddEntry(allowed, layer, key, value)) return err;
  }
  return nullptr;
}

}  // namespace

LayerResult FromFile(const AllowedSettings& allowed, const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {nullptr, NewInternalError(NewFileError("open", path, errno), path)};
  // A settings file is a few lines: what is read stays bounded whatever the file holds.
  std::string bytes;
  char buf[65536];
  int e = 0;
  // Reading goes on until the size is above the limit, by at most one buffer, so a file of exactly
  // the limit is still accepted and a larger one is noticed.
  while (bytes.size() <= kMaxSettingsFileSize) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Kept in a local because close may overwrite errno.
    if (n < 0) e = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (e != 0) return {nullptr, NewInternalError(NewFileError("read", path, e), path)};
  if (bytes.size() > kMaxSettingsFileSize) {
    return {nullptr, NewInternalError(NewFileError("read", path, EFBIG), path)};
  }
  // The user has to know which file to mend.
  LayerResult r = FromJSON(allowed, bytes);
  if (!r.err) return r;
  auto* internal = dynamic_cast<const InternalError*>(r.err.get());
  const std::string* key = internal != nullptr ? internal->Data.As<std::string>() : nullptr;
  // AddEntry attaches the full key as Data to an unknown-key error, which lets the message name
  // the setting as well as the file.
  if (key != nullptr && ContainsError(r.err, ErrKeyDoesNotExist)) {
    r.err = fmt::Errorf("settings file %s: unknown setting %q: %w", path, *key, ErrKeyDoesNotExist);
  } else {
    r.err = fmt::Errorf("settings file %s: %w", path, r.err);
  }
  return r;
}

LayerResult FromJSON(const AllowedSettings& allowed, std::string_view bytes) {
  encoding::JSONObject object;
  if (Error err = encoding::JSONUnmarshal(bytes, &object)) return {nullptr, err};
  auto layer = NewMapStore();
  // Text that decodes to no object without an error gives an empty layer.
  if (object) {
    if (Error err = AddObject(allowed, *layer, "", *object)) return {nullptr, err};
  }
  return {layer, nullptr};
}

LayerResult FromMap(const AllowedSettings& allowed, const std::map<std::string, Value>& table) {
  auto layer = NewMapStore();
  for (const auto& [key, value] : table) {
    if (Error err = AddEntry(allowed, *layer, key, value)) return {nullptr, err};
  }
  return {layer, nullptr};
}

}  // namespace kelvatrix::model::config
