#pragma once
// The analysed project, its repository credential, fetches and files.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

struct AnalyzeFetch;
struct Project;
struct ProjectFetch;
struct Workspace;

/// Project names hold only ASCII letters, digits, "-", "_" and the space.
extern const Error ErrProjectNameInvalidCharacters;

/// How to access a project's repository. Secret values ("password", "sshkey")
/// never leave the process: printed and JSON forms show them redacted.
struct Credential {
  uint64_t ID = 0;
  std::string Kind;
  std::optional<std::map<std::string, std::string>> Values;

  /// A copy whose secret values are replaced by "[REDACTED]", for error data and logs.
  std::shared_ptr<Credential> Redacted() const;

  /// At most one finding: whether the credential fits its kind and the project's
  /// URL. An absent credential or project is a finding too.
  static std::vector<Error> Validate(const Credential* credential, const model::Project* project);

  static const reflect::Type* ReflectType();
};

/// The text that stands for a secret value in every form that leaves the process.
inline constexpr std::string_view RedactedSecret = "[REDACTED]";

/// The analysed project.
struct Project {
  uint64_t ID = 0;
  std::string Name;
  std::string URL;
  std::shared_ptr<model::Credential> Credential;

  /// Every finding about name, URL and credential, in that order; empty when valid.
  std::vector<Error> Validate() const;
  /// A fetch record of the project's URL, in a chain record with analysis ID 0.
  AnalyzeFetch CreateAnalyzeFetch() const;
  /// A new fetch of the project's URL, other fields zero.
  std::shared_ptr<model::ProjectFetch> ProjectFetch() const;
  /// "<path>/<ID>/".
  std::string DataPath(const std::string& path) const;
  /// "<path>/<ID>/repo/".
  std::string RepositoryPath(const std::string& path) const;
  /// "<path>/repo/"; the project's fields are not used.
  static std::string RepositoryPathForDataPath(const std::string& path);
  /// The workspace's offset path of the repository path.
  std::string RepositoryOffsetPath(const Workspace& workspace, const std::string& path) const;
  /// A copy whose credential is redacted, for error data and logs.
  std::shared_ptr<model::Project> Redacted() const;

  static const reflect::Type* ReflectType();
};

/// One fetch of the project's repository.
struct ProjectFetch {
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<model::Project> Project;
  std::string URL;
  bool Fetched = false;

  static const reflect::Type* ReflectType();
};

/// Line coverage of one file.
struct ProjectFileCoverage {
  Int Coverable = 0;
  Int Covered = 0;
  /// Entry k is the coverable range of line k+1; all-zero for a blank line.
  std::vector<ast::location::Range> CoverableLines;

  static const reflect::Type* ReflectType();
};

/// One file of the project.
struct ProjectFile {
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<model::Project> Project;
  std::string Path;
  std::string Language;
  std::string Package;
  std::vector<uint8_t> Data;
  std::shared_ptr<ProjectFileCoverage> Coverage;

  static const reflect::Type* ReflectType();
};

/// -1, 0 or 1 with an absent record first: projects by name, fetches by URL, files
/// by path.
int CompareProject(const Project* a, const Project* b);
int CompareProjectFetch(const ProjectFetch* a, const ProjectFetch* b);
int CompareProjectFile(const ProjectFile* a, const ProjectFile* b);

/// Sorts files by path (absent first).
void SortProjectFileByOrder(std::vector<std::shared_ptr<ProjectFile>>& files);

}  // namespace kelvatrix::model
