// Validation of projects and their credentials.

#include <string_view>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/project.h"
#include "model/test_record.h"
#include "osutils/url.h"
#include "strconv/quote.h"
// Last: it declares model::Error, which would hide kelvatrix::Error in the headers above.
#include "model/error_record.h"

namespace kelvatrix::model {

// The error value is named in full: model::Error, the plain record, shares its name,
// and a using-declaration beside it is ambiguous to clang.

const kelvatrix::Error ErrProjectNameInvalidCharacters =
    NewError("only alphanumeric characters, \"-\" and \"_\" are allowed for project names");

namespace {

// The ranges are spelled out for ASCII, so the locale plays no part, and a UTF-8 letter such as
// "é" fails because its bytes lie outside them.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ' ';
}

bool IsOneOf(const std::string& s, std::initializer_list<std::string_view> options) {
  for (std::string_view o : options) {
    if (s == o) return true;
  }
  return false;
}

// Requires `c.Values` to be set, as it is dereferenced unchecked. A missing key and an empty value
// both come back as an empty string, so callers report them alike.
std::string ValueOf(const Credential& c, const std::string& key) {
  auto it = c.Values->find(key);
  return it == c.Values->end() ? std::string() : it->second;
}

// Error data never holds the secret values themselves.
reflect::Any CredentialData(const Credential* c) {
  if (c == nullptr) return reflect::Any(std::shared_ptr<Credential>());
  return reflect::Any(c->Redacted());
}

kelvatrix::Error CheckCredential(const Credential* c, const Project* project) {
  if (project == nullptr) return NewInternalError(ErrArgumentIsNil, reflect::Any(std::shared_ptr<Project>()));
  if (project->URL.empty()) return nullptr;
  if (c == nullptr) return NewInternalError(ErrArgumentIsNil, CredentialData(c));
  osutils::ParsedURL url = osutils::ParseURL(project->URL);
  if (url.err) return NewInternalError(url.err, CredentialData(c));
  std::string safeURL = osutils::RedactedURL(project->URL);
  auto badURL = [&] {
    return NewInternalError(ErrInvalidGitURL, reflect::Any(std::vector<reflect::Any>{CredentialData(c), safeURL}));
  };
  auto missing = [&](const char* key) {
    return NewInternalError(ErrMissingValue,
                            reflect::Any(std::vector<reflect::Any>{CredentialData(c), std::string(key)}));
  };
  // An absent map counts as 0 entries, so the size checks below also prove that `Values` is set
  // before ValueOf dereferences it.
  auto entries = [&] { return c->Values ? c->Values->size() : 0; };
  if (c->Kind == "none") {
    // Even an empty map is refused: the kind "none" requires `Values` to be absent.
    if (c->Values) return NewInternalError(ErrMalformedData, CredentialData(c));
    if (!IsOneOf(url.scheme, {"git", "ssh", "http", "https"})) return badURL();
    return nullptr;
  }
  if (c->Kind == "basic") {
    // With exactly two entries and both keys filled, there is no room for a third key. The keys
    // "x" and "password" pass this count and then fail on "user".
    if (entries() != 2) return NewInternalError(ErrMalformedData, CredentialData(c));
    if (ValueOf(*c, "user").empty()) return missing("user");
    if (ValueOf(*c, "password").empty()) return missing("password");
    if (!IsOneOf(url.scheme, {"git", "ssh", "http", "https"})) return badURL();
    return nullptr;
  }
  if (c->Kind == "sshkey") {
    if (entries() != 1) return NewInternalError(ErrMalformedData, CredentialData(c));
    if (ValueOf(*c, "sshkey").empty()) return missing("sshkey");
    if (url.scheme != "ssh") return badURL();
    return nullptr;
  }
  return NewInternalError(ErrUnknownKind, CredentialData(c));
}

}  // namespace

std::vector<kelvatrix::Error> Credential::Validate(const Credential* credential, const model::Project* project) {
  if (kelvatrix::Error err = CheckCredential(credential, project)) return {err};
  return {};
}

// Collects findings instead of stopping. A URL that fails to parse is reported here and, if a
// credential is set, once more by CheckCredential together with the redacted credential.
std::vector<kelvatrix::Error> Project::Validate() const {
  std::vector<kelvatrix::Error> findings;
  if (Name.empty()) {
    findings.push_back(NewRecordError(ErrorType::ErrorTypeRequired, strconv::Quote("Name") + " is required"));
  } else {
    for (char c : Name) {
      if (!IsNameByte(c)) {
        findings.push_back(ErrProjectNameInvalidCharacters);
        break;
      }
    }
  }
  if (!URL.empty()) {
    osutils::ParsedURL url = osutils::ParseURL(URL);
    if (url.err) {
      findings.push_back(url.err);
    } else if (url.host.empty()) {
      findings.push_back(ErrInvalidGitURL);
    }
  }
  // Before `::` the compiler looks up types and not data members, so `Credential::Validate` names
  // the struct's function although the member is also called Credential.
  for (kelvatrix::Error& e : Credential::Validate(Credential.get(), this)) findings.push_back(std::move(e));
  return findings;
}

// Accepts the values 0, 1 and 2; 3 gives ErrMalformedData.
kelvatrix::Error Validate(TestAssessment assessment) {
  if (static_cast<uint8_t>(assessment) <= 2) return nullptr;
  return NewInternalError(ErrMalformedData, reflect::Any(assessment));
}

}  // namespace kelvatrix::model
