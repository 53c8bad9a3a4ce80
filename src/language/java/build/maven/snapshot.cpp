/*
 * Looks a snapshot's source JAR up in the configured repository and downloads it. The repository
 * address is checked before any request goes out; then the snapshot directory's metadata is
 * fetched and decoded, its entry for the sources names the timestamped file, and that file is
 * streamed to disk beside its final place and renamed. Both requests go through the shared HTTP
 * connection, and each step returns its error at once, so nothing later runs on a partial result.
 */
#include "language/java/build/maven/snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <pugixml.hpp>

#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "language/java/build/maven/snapshot_repository.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/http_connection.h"

namespace kelvatrix::language::java::build::maven {

namespace {

// A missing child gives an empty string, because pugixml answers queries on absent nodes with
// empty values; optional metadata fields therefore need no checks.
std::string Text(const pugi::xml_node& n, const char* name) { return n.child(name).text().as_string(); }

bool IsSuccess(int status) { return status >= 200 && status < 300; }

Error StatusError(const std::string& url, const osutils::HTTPResponse& response) {
  return NewInternalError(NewError(fmt::Sprintf("unexpected answer %q", response.Status)), url);
}

// Writes the answer's body to a new file beside `path` and renames it into place once
// the whole body of a successful answer arrived.
Error Download(const std::string& url, const std::string& path) {
  // mkstemp writes the real name over the six X's in place, so `temporary` names the file from
  // then on. Standing beside `path` keeps both on one file system, which rename needs; the
  // directory must exist already.
  std::string temporary = path + ".kvx-download-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return NewInternalError(executil::NewOsError("open", temporary, errno), path);
  // Starting at 0, which is no success, it makes the body writer drop bytes until the headers have
  // set it.
  int status = 0;
  Error writeErr;
  osutils::HTTPRequest request;
  request.URL = url;
  request.KeepHTTPS = true;
  request.OnHeaders = [&](const osutils::HTTPResponse& r) { status = r.StatusCode; };
  request.BodyWriter = [&](std::string_view bytes) -> Error {
    if (!IsSuccess(status)) return nullptr;  // an error page is no archive
    while (!bytes.empty()) {
      // One write may take only part of the bytes, so the loop removes what was taken and goes on
      // with the rest; an interrupted call is repeated.
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return writeErr = executil::NewOsError("write", temporary, errno);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return nullptr;
  };
  osutils::HTTPResult r = osutils::SharedHTTPConnection().Do(request);
  Error err = r.Err ? NewInternalError(r.Err, url) : nullptr;
  // The body writer accepts an error page silently, so the status has to be tested here to turn it
  // into a failure.
  if (!err && !IsSuccess(r.Response.StatusCode)) err = StatusError(url, r.Response);
  // Closing can report a late write failure, so it comes before the rename. An earlier error is
  // kept, as it tells the cause.
  if (::close(fd) != 0 && !err) err = NewInternalError(executil::NewOsError("close", temporary, errno), path);
  if (!err && ::rename(temporary.c_str(), path.c_str()) != 0) {
    err = NewInternalError(executil::NewOsError("rename", temporary, errno), path);
  }
  if (err) ::unlink(temporary.c_str());
  return err;
}

}  // namespace

MetadataResult parseRemoteMetadata(const std::string& url) {
  osutils::HTTPRequest request;
  request.URL = url;
  request.KeepHTTPS = true;
  osutils::HTTPResult r = osutils::SharedHTTPConnection().Do(request);
  if (r.Err) return {{}, NewInternalError(r.Err, url)};
  if (!IsSuccess(r.Response.StatusCode)) return {{}, StatusError(url, r.Response)};
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(r.Response.Body.data(), r.Response.Body.size());
  if (!parsed) return {{}, NewInternalError(NewError(parsed.description()), url)};
  pugi::xml_node root = doc.child("metadata");
  // Well-formed XML with another root element, such as an HTML page, is refused here instead of
  // passing as empty metadata.
  if (!root) return {{}, NewInternalError(ErrMalformedData, url)};
  MetadataResult result;
  Metadata& m = result.Metadata;
  m.GroupID = Text(root, "groupId");
  m.ArtifactID = Text(root, "artifactId");
  m.Version = Text(root, "version");
  pugi::xml_node versioning = root.child("versioning");
  m.Versioning.Snapshot = {Text(versioning.child("snapshot"), "timestamp"),
                           Text(versioning.child("snapshot"), "buildNumber")};
  m.Versioning.LastUpdated = Text(versioning, "lastUpdated");
  // Without a "versioning" or "snapshotVersions" element this range is empty and the list stays
  // empty, which the caller treats as no sources.
  for (auto v : versioning.child("snapshotVersions").children("snapshotVersion")) {
    m.Versioning.SnapshotVersions.push_back(
        {Text(v, "classifier"), Text(v, "extension"), Text(v, "value"), Text(v, "updated")});
  }
  return result;
}

std::string remoteSnapshotMetadataPath(const std::string& repository, const Artifact& artifact) {
  return repository + "/" + osutils::JoinPath(osutils::JoinPath(artifact.packagePath, artifact.identifier),
                                              artifact.version) +
         "/maven-metadata.xml";
}

std::string remoteSnapshotArtifact(const std::string& repository, const Artifact& artifact,
                                   const SnapshotVersion& snapshot) {
  // The directory carries the artifact's own version, the file name the timestamped one:
  // identifier "lib", version "1.0-SNAPSHOT" and value "1.0-7" end in
  // "1.0-SNAPSHOT/lib-1.0-7-sources.jar".
  return repository + "/" +
         osutils::JoinPath(osutils::JoinPath(artifact.packagePath, artifact.identifier), artifact.version) + "/" +
         artifact.identifier + "-" + snapshot.Value + "-" + snapshot.Classifier + "." + snapshot.Extension;
}

Error resolveSnapshotVersion(const std::string& cachePath, const Artifact& artifact) {
  std::string repository = SnapshotRepository();
  if (repository.empty()) return NewInternalError(NewError("no snapshot repository configured"));
  if (!osutils::IsHTTPSOrLoopbackURL(repository)) {
    return NewInternalError(NewError("snapshot repository address must use https"), repository);
  }
  MetadataResult metadata = parseRemoteMetadata(remoteSnapshotMetadataPath(repository, artifact));
  if (metadata.Err) return metadata.Err;
  for (const auto& snapshot : metadata.Metadata.Versioning.SnapshotVersions) {
    // The first sources entry decides: its download result is returned even when it failed, and
    // later entries are not tried.
    if (snapshot.Classifier != "sources") continue;
    return Download(remoteSnapshotArtifact(repository, artifact, snapshot),
                    osutils::JoinPath(cachePath, artifact.sourceJARPath()));
  }
  return ErrNoSuchFileOrDirectory;
}

}  // namespace kelvatrix::language::java::build::maven
