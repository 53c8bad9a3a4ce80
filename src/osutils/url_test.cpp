#include "osutils/url.h"

#include <gtest/gtest.h>

#include "fmt/sprintf.h"

namespace kelvatrix::osutils {
namespace {

std::string Parts(const ParsedURL& u) {
  if (u.err) return "error: " + u.err->Text();
  return fmt::Sprintf("scheme=%q user=%t host=%q hostname=%q rawPath=%q path=%q fragment=%q", u.scheme, u.hasUser,
                      u.host, u.hostname, u.rawPath, u.path, u.fragment);
}

// The rows follow Go 1.19's url.Parse, except that a password shows as "xxxxx" and a
// control character in the fragment is refused.
TEST(ParseURL, AsGoParses) {
  struct Case {
    std::string url;
    std::string want;
  } cases[] = {
      {"HTTP://[::1]:80/a%2Fb?q=%zz#x%41",
       R"(scheme="http" user=false host="[::1]:80" hostname="::1" rawPath="/a%2Fb" path="/a/b" fragment="xA")"},
      {"ssh://git@h.example:22/r.git",
       R"(scheme="ssh" user=true host="h.example:22" hostname="h.example" rawPath="/r.git" path="/r.git" fragment="")"},
      {"http://h:/a", R"(scheme="http" user=false host="h:" hostname="h" rawPath="/a" path="/a" fragment="")"},
      {"//h.example/x", R"(scheme="" user=false host="h.example" hostname="h.example" rawPath="/x" path="/x" fragment="")"},
      {"mailto:a%zz@b", R"(scheme="mailto" user=false host="" hostname="" rawPath="" path="" fragment="")"},
      {"http://h:x/a", R"(error: parse "http://h:x/a": invalid port ":x" after host)"},
      {"http://h/%41", R"(scheme="http" user=false host="h" hostname="h" rawPath="/%41" path="/A" fragment="")"},
      {"http://h/a%zz", R"(error: parse "http://h/a%zz": invalid URL escape "%zz")"},
      {"http://h/a%4", R"(error: parse "http://h/a%4": invalid URL escape "%4")"},
      {"http://h/a%+1b", R"(error: parse "http://h/a%+1b": invalid URL escape "%+1")"},
      {"http://h/a%-1b", R"(error: parse "http://h/a%-1b": invalid URL escape "%-1")"},
      {"//h%zz/x", R"(error: parse "//h%zz/x": invalid URL escape "%zz")"},
      {"http://h/#%zz", R"(error: parse "http://h/#%zz": invalid URL escape "%zz")"},
      {"http://[::1/a", R"(error: parse "http://[::1/a": missing ']' in host)"},
      {"http://[::1]x/a", R"(error: parse "http://[::1]x/a": invalid port "x" after host)"},
      {"http://[::1]:x/a", R"(error: parse "http://[::1]:x/a": invalid port ":x" after host)"},
      {"http://h:x/#%zz", R"(error: parse "http://h:x/": invalid port ":x" after host)"},
      {"https://u:secret@h:x/r#frag", R"(error: parse "https://u:xxxxx@h:x/r": invalid port ":x" after host)"},
      {"https://u:secret@h/\x01",
       R"(error: parse "https://u:xxxxx@h/\x01": net/url: invalid control character in URL)"},
      {"http://h/#a\nb", R"(error: parse "http://h/#a\nb": net/url: invalid control character in URL)"},
      {"git@host:a/b.git", R"(error: parse "git@host:a/b.git": first path segment in URL cannot contain colon)"},
      {":x", R"(error: parse ":x": missing protocol scheme)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(ParseURL(c.url)), c.want) << c.url;
}

// Go's url.ParseRequestURI: "#" is part of the path, and "//" only follows a scheme.
TEST(ParseRequestURI, AsGoParses) {
  struct Case {
    std::string url;
    std::string want;
  } cases[] = {
      {"file:///a#b%23c?q", R"(scheme="file" user=false host="" hostname="" rawPath="/a#b%23c" path="/a#b#c" fragment="")"},
      {"file://srv/share/x.go",
       R"(scheme="file" user=false host="srv" hostname="srv" rawPath="/share/x.go" path="/share/x.go" fragment="")"},
      {"//h/x", R"(scheme="" user=false host="" hostname="" rawPath="//h/x" path="//h/x" fragment="")"},
      {"file:x", R"(scheme="file" user=false host="" hostname="" rawPath="" path="" fragment="")"},
      {"x.go", R"(error: parse "x.go": invalid URI for request)"},
      {"", R"(error: parse "": empty url)"},
      {"file:///a%zz", R"(error: parse "file:///a%zz": invalid URL escape "%zz")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(ParseRequestURI(c.url)), c.want) << c.url;
}

}  // namespace
}  // namespace kelvatrix::osutils
