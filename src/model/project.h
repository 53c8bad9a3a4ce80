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

/// How to access a project's repository. Secret values ("password", "sshkey")
/// never leave the process: printed and JSON forms show them redacted.
struct Credential {
  uint64_t ID = 0;
  std::string Kind;
  std::optional<std::map<std::string, std::string>> Values;

  /// A copy whose secret values are replaced by "[REDACTED]", for error data and logs.
  std::shared_ptr<Credential> Redacted() const;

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
