/*
 * Checks which findings projects and credentials yield and in what order, that secret values stay
 * out of printed findings, and how data and repository paths are built. Findings of the credential
 * check wrap their cause, so they are matched with ContainsError. The findings about a name's
 * characters and a missing host are the catalogue values themselves and are compared directly.
 */
#include <gtest/gtest.h>

#include "fmt/sprintf.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/project.h"
#include "model/test_record.h"
#include "model/workspace.h"

namespace kelvatrix::model {
namespace {

// `std::nullopt` and an empty map are different inputs: for the kind "none" the first is valid and
// the second malformed.
std::shared_ptr<Credential> NewCredential(std::string kind, std::optional<std::map<std::string, std::string>> values) {
  auto c = std::make_shared<Credential>();
  c->Kind = std::move(kind);
  c->Values = std::move(values);
  return c;
}

TEST(ProjectValidate, FindingsInOrder) {
  Project p;
  p.URL = "git@host:a/b.git";
  auto findings = p.Validate();
  // The three are the empty name, the URL that does not parse, and the credential that was never
  // set.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0]->Text(), "required - \"Name\" is required");
  EXPECT_EQ(findings[1]->Text(), "parse \"git@host:a/b.git\": first path segment in URL cannot contain colon");
  EXPECT_TRUE(ContainsError(findings[2], ErrArgumentIsNil));

  p.Name = "my project-1_x";
  p.URL = "";
  // An empty URL needs no credential, so the name alone decides here and for "a/b" below.
  EXPECT_TRUE(p.Validate().empty());
  p.Name = "a/b";
  ASSERT_EQ(p.Validate().size(), 1u);
  EXPECT_EQ(p.Validate()[0], ErrProjectNameInvalidCharacters);
  p.Name = "a";
  p.URL = "/local/path";
  // The path parses but has no host, which is the first finding; the second is the missing
  // credential, which a non-empty URL makes necessary.
  ASSERT_EQ(p.Validate().size(), 2u);
  EXPECT_EQ(p.Validate()[0], ErrInvalidGitURL);
}

TEST(CredentialValidate, ByKind) {
  using Values = std::map<std::string, std::string>;
  struct Case {
    std::string url;
    std::shared_ptr<Credential> credential;
    Error want;  // null: valid
  };
  // For "basic", three entries fail the count before a key is read, while "x" in place of "user"
  // passes the count and fails as a missing value.
  const Case cases[] = {
      {"", nullptr, nullptr},
      {"https://h/r", nullptr, ErrArgumentIsNil},
      {"https://h/r", NewCredential("none", std::nullopt), nullptr},
      {"ftp://h/r", NewCredential("none", std::nullopt), ErrInvalidGitURL},
      {"https://h/r", NewCredential("none", Values{}), ErrMalformedData},
      {"https://h/r", NewCredential("basic", Values{{"user", "u"}, {"password", "p"}}), nullptr},
      {"https://h/r", NewCredential("basic", Values{{"user", "u"}, {"password", "p"}, {"x", "y"}}), ErrMalformedData},
      {"https://h/r", NewCredential("basic", Values{{"user", "u"}, {"password", ""}}), ErrMissingValue},
      {"https://h/r", NewCredential("basic", Values{{"x", "u"}, {"password", "p"}}), ErrMissingValue},
      {"ssh://h/r", NewCredential("sshkey", Values{{"sshkey", "k"}}), nullptr},
      {"https://h/r", NewCredential("sshkey", Values{{"sshkey", "k"}}), ErrInvalidGitURL},
      {"ssh://h/r", NewCredential("sshkey", Values{{"key", "k"}}), ErrMissingValue},
      {"ssh://h/r", NewCredential("token", std::nullopt), ErrUnknownKind},
  };
  for (const Case& c : cases) {
    Project p;
    p.Name = "p";
    p.URL = c.url;
    auto findings = Credential::Validate(c.credential.get(), &p);
    if (!c.want) {
      EXPECT_TRUE(findings.empty()) << c.url << " " << (c.credential ? c.credential->Kind : "nil");
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.url;
    EXPECT_TRUE(ContainsError(findings[0], c.want)) << c.url << ": " << findings[0]->Text();
  }
  // The project is tested before the credential, so null for both is a finding, unlike the first
  // row with its empty URL.
  EXPECT_TRUE(ContainsError(Credential::Validate(nullptr, nullptr)[0], ErrArgumentIsNil));
}

TEST(CredentialValidate, SecretsStayOutOfFindings) {
  Project p;
  p.Name = "p";
  // The scheme is wrong but user and password are filled in, so the check gets as far as the
  // finding that holds both the credential and the URL.
  p.URL = "ftp://user:topsecret@h/r";
  auto c = NewCredential("basic", std::map<std::string, std::string>{{"user", "u"}, {"password", "hunter2"}});
  auto findings = Credential::Validate(c.get(), &p);
  ASSERT_EQ(findings.size(), 1u);
  std::string printed = fmt::Sprintf("%v %+v %#v", findings[0], findings[0], findings[0]);
  EXPECT_EQ(printed.find("hunter2"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("topsecret"), std::string::npos) << printed;

  // The port "x" makes parsing fail, and the parse error quotes the URL, so the password in it
  // must be masked.
  p.URL = "https://user:topsecret@h:x/r";
  auto parse = p.Validate();
  ASSERT_FALSE(parse.empty());
  EXPECT_EQ(parse[0]->Text(), "parse \"https://user:xxxxx@h:x/r\": invalid port \":x\" after host");
}

TEST(ProjectPaths, DataAndRepositoryPaths) {
  Project p;
  p.ID = 7;
  p.URL = "https://h/r";
  EXPECT_EQ(p.DataPath("/data"), "/data/7/");
  EXPECT_EQ(p.DataPath("/data/"), "/data/7/");
  EXPECT_EQ(p.RepositoryPath("/data"), "/data/7/repo/");
  EXPECT_EQ(Project::RepositoryPathForDataPath(""), "/repo/");
  auto fetch = p.CreateAnalyzeFetch();
  EXPECT_EQ(fetch.AnalyzeID, 0u);
  ASSERT_TRUE(fetch.Fetch);
  EXPECT_EQ(fetch.Fetch->URL, "https://h/r");
  EXPECT_EQ(fetch.Project->ID, 7u);
  Workspace w = NewWorkspaceForDataPath("/cache", "/data/");
  EXPECT_EQ(p.RepositoryOffsetPath(w, "/data"), "/data/7/repo/");
}

TEST(TestAssessmentValidate, Range) {
  EXPECT_EQ(Validate(TestAssessment::TestAssessmentIncorrect), nullptr);
  // 3 is the first value above the accepted range of 0 to 2.
  EXPECT_TRUE(ContainsError(Validate(static_cast<TestAssessment>(3)), ErrMalformedData));
}

}  // namespace
}  // namespace kelvatrix::model
