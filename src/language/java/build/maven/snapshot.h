#pragma once
// Source JARs of snapshot versions that Maven could not get, looked up once more in
// the snapshot repository by the snapshot's metadata.

#include <string>
#include <vector>

#include "language/java/build/maven/artifact.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::build::maven {

/// One "snapshotVersion" of a snapshot directory's metadata.
struct SnapshotVersion {
  std::string Classifier;
  std::string Extension;
  /// The timestamped version the file names carry.
  std::string Value;
  std::string Updated;
};

struct MetadataSnapshot {
  std::string Timestamp;
  std::string BuildNumber;
};

struct MetadataVersioning {
  MetadataSnapshot Snapshot;
  std::string LastUpdated;
  std::vector<SnapshotVersion> SnapshotVersions;
};

/// The "metadata" document of a snapshot directory ("maven-metadata.xml").
struct Metadata {
  std::string GroupID;
  std::string ArtifactID;
  std::string Version;
  MetadataVersioning Versioning;
};

struct MetadataResult {
  maven::Metadata Metadata;
  Error Err;
};

/// Gets and decodes the metadata at the address; an answer other than 2xx fails.
MetadataResult parseRemoteMetadata(const std::string& url);

/// The metadata address of the artifact's snapshot directory in the repository.
std::string remoteSnapshotMetadataPath(const std::string& repository, const Artifact& artifact);
/// The address of one file of the snapshot.
std::string remoteSnapshotArtifact(const std::string& repository, const Artifact& artifact,
                                   const SnapshotVersion& snapshot);

/// Downloads the snapshot's "sources" file into the artifact's source JAR path. No
/// repository, one not reached over https (plain http only on this machine), a
/// failed request, an answer other than 2xx or metadata without sources fail; the
/// source JAR appears only complete.
Error resolveSnapshotVersion(const std::string& cachePath, const Artifact& artifact);

}  // namespace kelvatrix::language::java::build::maven
