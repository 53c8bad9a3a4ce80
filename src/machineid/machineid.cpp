/*
 * Finds an identifier for the machine, the container or the user's home directory, and can turn
 * each into an application-specific digest. The raw lookups read the paths given in Sources, and
 * the protected variants pass their result through one helper that hashes only a usable
 * identifier. Nothing is cached, so each call reads the files again; only the generated identifier
 * is written to disk, on the first call that finds none.
 */
#include "bytesutil/words.h"
#include "machineid/machineid.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <re2/re2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "bytesutil/hex_digest.h"
#include "executil/os_error.h"
#include "osutils/files.h"
#include "osutils/uuid.h"

namespace kelvatrix::machineid {

namespace {

// The trimmed content, or empty when the file cannot be read.
std::string ReadTrimmed(const std::string& path) {
  osutils::ReadFileResult r = osutils::ReadFile(path);
  return r.Err ? std::string() : bytesutil::TrimSpace(r.Bytes);
}

IDResult Protected(std::string_view appID, IDResult r) {
  // Errors and empty identifiers pass through unhashed; otherwise a container lookup that found
  // nothing would yield a digest that looks like a real identifier.
  if (r.Err || r.ID.empty()) return r;
  return {Protect(appID, r.ID), nullptr};
}

Error ContainerIDError(std::string_view why) {
  return NewError("machineid: cannot query container ID: " + std::string(why));
}

Error WriteNewFile(const std::string& path, std::string_view bytes) {
  return osutils::WriteFileAtomically(path, bytes, 0600);
}

}  // namespace

Sources Sources::System() {
  Sources s;
  s.HomeDirectory = []() -> std::pair<std::string, Error> {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as undefined, so the identifier file never lands on a path built from
    // an empty directory.
    if (!home || !*home) return {"", NewError("$HOME is not defined")};
    return {home, nullptr};
  };
  return s;
}

std::string Protect(std::string_view appID, std::string_view id) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The identifier is the key and the application name the message, so two applications on one
  // machine get unrelated values, and neither value reveals the identifier.
  HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()), reinterpret_cast<const unsigned char*>(appID.data()),
       appID.size(), digest, &length);
  return bytesutil::LowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

IDResult ID(const Sources& sources) {
  for (const std::string& file : sources.MachineIDFiles) {
    std::string id = ReadTrimmed(file);
    // An unreadable file and a blank one look the same here; both move on to the next path.
    if (!id.empty()) return {id, nullptr};
  }
  return {"", NewError("machineid: machine ID is empty")};
}

IDResult ProtectedID(std::string_view appID, const Sources& sources) { return Protected(appID, ID(sources)); }

IDResult ContainerID(const Sources& sources) {
  osutils::ReadFileResult env = osutils::ReadFile(sources.ContainerEnvFile);
  // A readable environment file settles the matter: without an id="..." entry the result is an
  // error, and the mount table is not consulted.
  if (!env.Err) {
    static const RE2 oci(R"re(id="([^"]+)")re");
    std::string id;
    if (RE2::PartialMatch(env.Bytes, oci, &id)) return {id, nullptr};
    return {"", ContainerIDError("unable to determine OCI container ID")};
  }
  osutils::ReadFileResult mounts = osutils::ReadFile(sources.MountInfoFile);
  // With neither file readable there is no sign of a container, which is reported as an empty
  // identifier without an error.
  if (mounts.Err) return {"", nullptr};
  static const RE2 containerd(R"re(\/agent\/containerd\/[^\/]+?\/(?:containers|sandboxes)\/(\w+)\/)re");
  static const RE2 docker(R"re(docker\/containers\/(\w+)\/)re");
  std::string id;
  // The containerd pattern is tried first. A mount path holding "docker/containers/abc/" yields
  // "abc" through the second.
  if (RE2::PartialMatch(mounts.Bytes, containerd, &id) || RE2::PartialMatch(mounts.Bytes, docker, &id)) {
    return {id, nullptr};
  }
  return {"", ContainerIDError("unable to determine container ID through mount information")};
}

IDResult ContainerProtectedID(std::string_view appID, const Sources& sources) {
  return Protected(appID, ContainerID(sources));
}

IDResult GeneratedID(const Sources& sources) {
  // Sources built without System() may leave HomeDirectory unset, in which case the process's HOME
  // is used.
  auto [home, homeErr] = sources.HomeDirectory ? sources.HomeDirectory() : Sources::System().HomeDirectory();
  if (homeErr) return {"", NewError("machineid: cannot query home directory: " + homeErr->Text())};
  std::string file = osutils::JoinPath(home, kGeneratedIDFile);
  std::string kept = ReadTrimmed(file);
  // A missing, unreadable or blank file falls through to generating a new identifier.
  if (!kept.empty()) return {kept, nullptr};
  osutils::UUIDResult uuid = osutils::NewTimeUUID();
  if (uuid.Err) return {"", NewError("machineid: cannot generate UUID " + uuid.Err->Text())};
  if (Error err = WriteNewFile(file, uuid.UUID)) {
    // The new UUID is not returned when it could not be stored, since the next call would produce
    // a different one.
    return {"", NewError("machineid: cannot write machine ID file " + err->Text())};
  }
  return {uuid.UUID, nullptr};
}

IDResult GeneratedProtectedID(std::string_view appID, const Sources& sources) {
  return Protected(appID, GeneratedID(sources));
}

}  // namespace kelvatrix::machineid
