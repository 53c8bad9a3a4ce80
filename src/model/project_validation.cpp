// Validation of projects and their credentials.

#include <string_view>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/project.h"
#include "model/test_record.h"
#include "strconv/quote.h"
// Last: it declares model::Error, which would hide kelvatrix::Error in the headers above.
#include "model/error_record.h"

namespace kelvatrix::model {

using kelvatrix::Error;

const Error ErrProjectNameInvalidCharacters =
    NewError("only alphanumeric characters, \"-\" and \"_\" are allowed for project names");

namespace {

// The parts of a URL that validation needs, parsed as Go's net/url parses them.
struct ParsedURL {
  std::string scheme;
  std::string host;
  Error err;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The URL with the password of its user information replaced, so that parse errors
// never carry it.
std::string RedactedURL(std::string_view url) {
  std::size_t start = url.find("//");
  if (start == std::string_view::npos) return std::string(url);
  std::size_t end = url.find_first_of("/?#", start + 2);
  std::string_view authority = url.substr(start + 2, end == std::string_view::npos ? end : end - start - 2);
  std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, start + 2 + colon + 1));
  out += "xxxxx";
  out += url.substr(start + 2 + at);
  return out;
}

Error ParseError(std::string_view url, const std::string& reason) {
  return NewError("parse " + strconv::Quote(RedactedURL(url)) + ": " + reason);
}

std::string CheckEscapes(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') continue;
    if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0) {
      return "invalid URL escape " + strconv::Quote(s.substr(i, 3));
    }
    i += 2;
  }
  return "";
}

bool IsSchemeByte(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

ParsedURL ParseURL(std::string_view url) {
  ParsedURL p;
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      p.err = ParseError(url, "net/url: invalid control character in URL");
      return p;
    }
  }
  std::string_view rest = url.substr(0, url.find('#'));
  if (rest.size() < url.size()) {
    if (std::string reason = CheckEscapes(url.substr(rest.size() + 1)); !reason.empty()) {
      p.err = ParseError(url, reason);
      return p;
    }
  }
  for (std::size_t i = 0; i < rest.size(); i++) {
    char c = rest[i];
    if (c == ':') {
      if (i == 0) {
        p.err = ParseError(url, "missing protocol scheme");
        return p;
      }
      for (char s : rest.substr(0, i)) p.scheme += static_cast<char>(s >= 'A' && s <= 'Z' ? s - 'A' + 'a' : s);
      rest.remove_prefix(i + 1);
      break;
    }
    if (!IsSchemeByte(c, i == 0)) break;
  }
  rest = rest.substr(0, rest.find('?'));
  if (!rest.starts_with("/")) {
    if (!p.scheme.empty()) return p;  // opaque: no host
    if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
      p.err = ParseError(url, "first path segment in URL cannot contain colon");
      return p;
    }
  }
  if ((!p.scheme.empty() || !rest.starts_with("///")) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    std::size_t slash = authority.find('/');
    authority = authority.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(2 + slash);
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
      std::string_view port = host.substr(colon);
      if (port.substr(1).find_first_not_of("0123456789") != std::string_view::npos) {
        p.err = ParseError(url, "invalid port " + strconv::Quote(port) + " after host");
        return p;
      }
    }
    if (std::string reason = CheckEscapes(host); !reason.empty()) {
      p.err = ParseError(url, reason);
      return p;
    }
    p.host = std::string(host);
  }
  if (std::string reason = CheckEscapes(rest); !reason.empty()) p.err = ParseError(url, reason);
  return p;
}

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

std::string ValueOf(const Credential& c, const std::string& key) {
  auto it = c.Values->find(key);
  return it == c.Values->end() ? std::string() : it->second;
}

// Error data never holds the secret values themselves.
reflect::Any CredentialData(const Credential* c) {
  if (c == nullptr) return reflect::Any(std::shared_ptr<Credential>());
  return reflect::Any(c->Redacted());
}

Error CheckCredential(const Credential* c, const Project* project) {
  if (project == nullptr) return NewInternalError(ErrArgumentIsNil, reflect::Any(std::shared_ptr<Project>()));
  if (project->URL.empty()) return nullptr;
  if (c == nullptr) return NewInternalError(ErrArgumentIsNil, CredentialData(c));
  ParsedURL url = ParseURL(project->URL);
  if (url.err) return NewInternalError(url.err, CredentialData(c));
  std::string safeURL = RedactedURL(project->URL);
  auto badURL = [&] {
    return NewInternalError(ErrInvalidGitURL, reflect::Any(std::vector<reflect::Any>{CredentialData(c), safeURL}));
  };
  auto missing = [&](const char* key) {
    return NewInternalError(ErrMissingValue,
                            reflect::Any(std::vector<reflect::Any>{CredentialData(c), std::string(key)}));
  };
  auto entries = [&] { return c->Values ? c->Values->size() : 0; };
  if (c->Kind == "none") {
    if (c->Values) return NewInternalError(ErrMalformedData, CredentialData(c));
    if (!IsOneOf(url.scheme, {"git", "ssh", "http", "https"})) return badURL();
    return nullptr;
  }
  if (c->Kind == "basic") {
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

std::vector<Error> Credential::Validate(const Credential* credential, const model::Project* project) {
  if (Error err = CheckCredential(credential, project)) return {err};
  return {};
}

std::vector<Error> Project::Validate() const {
  std::vector<Error> findings;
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
    ParsedURL url = ParseURL(URL);
    if (url.err) {
      findings.push_back(url.err);
    } else if (url.host.empty()) {
      findings.push_back(ErrInvalidGitURL);
    }
  }
  for (Error& e : Credential::Validate(Credential.get(), this)) findings.push_back(std::move(e));
  return findings;
}

Error Validate(TestAssessment assessment) {
  if (static_cast<uint8_t>(assessment) <= 2) return nullptr;
  return NewInternalError(ErrMalformedData, reflect::Any(assessment));
}

}  // namespace kelvatrix::model
