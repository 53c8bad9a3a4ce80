/*
 * Describes the project records to the reflection layer, derives the paths of a project's data and
 * orders records by a single string field. Credentials get special care: their JSON and text forms
 * are both made from a redacted copy, so secret values are masked before anything is written. The
 * JSON form passes through a second type that carries no hooks. A fetch starts from a copy of the
 * project together with a new fetch record holding its URL. Each type description is built on
 * first use and shared afterwards.
 */
#include "model/project.h"

#include <algorithm>

#include "encoding/json.h"
#include "model/analysis.h"
#include "model/workspace.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::model {

namespace {

// Redacted masks just the keys named here, by exact comparison. A new kind of secret has to be
// added, or its value is written out as it is.
bool IsSecretKey(const std::string& key) { return key == "password" || key == "sshkey"; }

// The shape of a credential as it leaves the process.
struct CredentialOut {
  // The order of these members matters, because the JSON hook fills them by position.
  uint64_t ID = 0;
  std::string Kind;
  std::optional<std::map<std::string, std::string>> Values;

  static const reflect::Type* ReflectType() {
    // Registered under the same name and field names as Credential, so the two descriptions have
    // to be changed together.
    static const reflect::Type* t = reflect::RecordBuilder<CredentialOut>("model", "Credential")
                                        .Field<&CredentialOut::ID>("ID")
                                        .Field<&CredentialOut::Kind>("Kind")
                                        .Field<&CredentialOut::Values>("Values")
                                        .Build();
    return t;
  }
};

// Writes a Go struct literal, such as model.Credential{ID: 7, Kind: "k"}. Absent Values are left
// out, while an empty map is still shown as map[string]string{}. Redacting comes first, so later
// steps see only masked values.
std::string CredentialGo(const Credential& c) {
  std::shared_ptr<Credential> r = c.Redacted();
  std::string s = "model.Credential{ID: " + std::to_string(r->ID) + ", Kind: " + strconv::Quote(r->Kind);
  if (r->Values) {
    s += ", Values: map[string]string{";
    bool first = true;
    for (const auto& [k, v] : *r->Values) {
      if (!first) s += ", ";
      first = false;
      s += strconv::Quote(k) + ": " + strconv::Quote(v);
    }
    s += "}";
  }
  return s + "}";
}

// Null sorts before a record and two nulls are equal: with only `a` null the result is 0 - 1 = -1.
// The string comparison may return any number, so it is reduced to -1, 0 or 1.
template <class T>
int CompareBy(const T* a, const T* b, const std::string T::*field) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  int c = (a->*field).compare(b->*field);
  return (c > 0) - (c < 0);
}

}  // namespace

// Masks in a copy and leaves this credential usable. The key stays and just its value is replaced,
// even an empty one, so a reader still sees which secrets are present.
std::shared_ptr<Credential> Credential::Redacted() const {
  auto c = std::make_shared<Credential>(*this);
  if (c->Values) {
    for (auto& [k, v] : *c->Values) {
      if (IsSecretKey(k)) v = RedactedSecret;
    }
  }
  return c;
}

const reflect::Type* Credential::ReflectType() {
  // The hooks are set inside the initialiser, so no caller can get the type before they are in
  // place.
  static const reflect::Type* t = [] {
    reflect::Type* r = reflect::RecordBuilder<Credential>("model", "Credential")
                           .Field<&Credential::ID>("ID")
                           .Field<&Credential::Kind>("Kind")
                           .Field<&Credential::Values>("Values")
                           .Build();
    // `v` must point to a Credential, as the cast is unchecked.
    r->hooks.marshalJSON = [](const void* v) {
      std::shared_ptr<Credential> red = static_cast<const Credential*>(v)->Redacted();
      // Marshalling the redacted Credential itself could lead back into this hook; CredentialOut
      // has none.
      CredentialOut out{red->ID, red->Kind, red->Values};
      return encoding::JSONMarshal(out).bytes;
    };
    r->hooks.stringGo = [](const void* v, bool viaPointer) {
      return (viaPointer ? "&" : "") + CredentialGo(*static_cast<const Credential*>(v));
    };
    r->hooks.string = [](const void* v) { return CredentialGo(*static_cast<const Credential*>(v)); };
    return r;
  }();
  return t;
}

// No hook is set for the project itself; masking belongs to the Credential type.
const reflect::Type* Project::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Project>("model", "Project")
                                      .Field<&Project::ID>("ID")
                                      .Field<&Project::Name>("Name")
                                      .Field<&Project::URL>("URL", {.omitEmpty = true})
                                      .Field<&Project::Credential>("Credential", {.omitEmpty = true})
                                      .Build();
  return t;
}

const reflect::Type* ProjectFetch::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ProjectFetch>("model", "ProjectFetch")
                                      .Field<&ProjectFetch::ProjectID>("ProjectID")
                                      .Field<&ProjectFetch::ID>("ID")
                                      .Field<&ProjectFetch::Project>("Project")
                                      .Field<&ProjectFetch::URL>("URL")
                                      .Field<&ProjectFetch::Fetched>("Fetched")
                                      .Build();
  return t;
}

const reflect::Type* ProjectFileCoverage::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ProjectFileCoverage>("model", "ProjectFileCoverage")
                                      .Field<&ProjectFileCoverage::Coverable>("Coverable")
                                      .Field<&ProjectFileCoverage::Covered>("Covered")
                                      .Field<&ProjectFileCoverage::CoverableLines>("CoverableLines")
                                      .Build();
  return t;
}

const reflect::Type* ProjectFile::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ProjectFile>("model", "ProjectFile")
                                      .Field<&ProjectFile::ProjectID>("ProjectID")
                                      .Field<&ProjectFile::ID>("ID")
                                      .Field<&ProjectFile::Project>("Project")
                                      .Field<&ProjectFile::Path>("Path")
                                      .Field<&ProjectFile::Language>("Language")
                                      .Field<&ProjectFile::Package>("Package")
                                      .Field<&ProjectFile::Data>("Data")
                                      .Field<&ProjectFile::Coverage>("Coverage")
                                      .Build();
  return t;
}

namespace {
// "data" becomes "data/", "data/" stays as it is, and an empty path becomes "/".
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}
}  // namespace

// The copied project keeps its real credential, not a redacted one.
AnalyzeFetch Project::CreateAnalyzeFetch() const {
  AnalyzeFetch f;
  f.Project = std::make_shared<model::Project>(*this);
  // Calls the method below, not a constructor: within Project the method hides the type of that
  // name, which is why the type is written model::ProjectFetch.
  f.Fetch = ProjectFetch();
  return f;
}

// Only the URL is filled in; the other fields keep their defaults.
std::shared_ptr<ProjectFetch> Project::ProjectFetch() const {
  auto f = std::make_shared<model::ProjectFetch>();
  f->URL = URL;
  return f;
}

// For ID 7 and "data" this gives "data/7/", and RepositoryPath gives "data/7/repo/".
std::string Project::DataPath(const std::string& path) const { return WithSlash(path) + std::to_string(ID) + "/"; }

std::string Project::RepositoryPath(const std::string& path) const { return DataPath(path) + "repo/"; }

// Here `path` already includes the project's ID, as DataPath returns it. The "repo/" ending must
// stay the same as in RepositoryPath, or the two name different directories.
std::string Project::RepositoryPathForDataPath(const std::string& path) { return WithSlash(path) + "repo/"; }

std::string Project::RepositoryOffsetPath(const Workspace& workspace, const std::string& path) const {
  return workspace.OffsetPath(RepositoryPath(path));
}

std::shared_ptr<Project> Project::Redacted() const {
  auto p = std::make_shared<Project>(*this);
  // The copy still shares the original's credential, so the pointer is replaced instead of masking
  // through it.
  if (p->Credential) p->Credential = p->Credential->Redacted();
  return p;
}

// Projects with equal names compare as 0 even when their IDs differ.
int CompareProject(const Project* a, const Project* b) { return CompareBy(a, b, &Project::Name); }
int CompareProjectFetch(const ProjectFetch* a, const ProjectFetch* b) { return CompareBy(a, b, &ProjectFetch::URL); }
int CompareProjectFile(const ProjectFile* a, const ProjectFile* b) { return CompareBy(a, b, &ProjectFile::Path); }

// Paths compare byte by byte, so "a-b" comes before "a/b". Files with equal paths keep their
// order, and null entries move to the front.
void SortProjectFileByOrder(std::vector<std::shared_ptr<ProjectFile>>& files) {
  std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return CompareProjectFile(a.get(), b.get()) < 0;
  });
}

}  // namespace kelvatrix::model
