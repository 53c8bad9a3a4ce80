/*
 * Checks the URI conversions with tables of input and expected text: file URI to path, any URI to
 * canonical form, and path to file URI. Errors are folded into the compared string, so a table row
 * can expect either a value or an exact message. JSON reading and writing of `URI` and the
 * escaping of a single segment are checked beside the tables.
 */
#include "cmd/kelvatrix-local/language-server/lsp/uri.h"

#include <gtest/gtest.h>

#include "encoding/json.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {
namespace {

// The "error: " prefix keeps a failure apart from a path that happens to have the same text.
std::string PathOrError(const FilePathResult& r) { return r.Err ? "error: " + r.Err->Text() : r.Path; }

// The rows cover both the shortcut for plain paths and the full parse, which must agree on how a
// path comes out. "file:x" has no path after its scheme and gives an empty one without an error.
TEST(URITest, GivesTheFilePathOfFileURIs) {
  struct Case {
    std::string uri;
    std::string want;
  } cases[] = {
      {"file:///home/u/x.go", "/home/u/x.go"},
      {"file:///home/u/a%20b.go", "/home/u/a b.go"},
      {"file:///c%3A/Users/x.go", "C:/Users/x.go"},
      {"file:///C:/Users/x.go", "C:/Users/x.go"},
      {"file:///c:/x", "C:/x"},
      {"file://server/share/x.go", "/share/x.go"},
      {"file:///a?b=1", "/a"},
      {"file:///a#b", "/a#b"},
      {"file:///a+b", "/a+b"},
      {"file:x", ""},
      {"File:///x", "/x"},
      {"", ""},
      {"untitled:Untitled-1", R"(error: only file URIs are supported, got "untitled" from "untitled:Untitled-1")"},
      {"/home/u/x.go", R"(error: only file URIs are supported, got "" from "/home/u/x.go")"},
      {"file:///a%zz", R"(error: parse "file:///a%zz": invalid URL escape "%zz")"},
      {"file:///a\x01", R"(error: parse "file:///a\x01": net/url: invalid control character in URL)"},
      {":x", R"(error: parse ":x": missing protocol scheme)"},
      {"x.go", R"(error: parse "x.go": invalid URI for request)"},
      {"file://h:x/a", R"(error: parse "file://h:x/a": invalid port ":x" after host)"},
  };
  // Both types share one conversion, so each row must hold for both.
  for (const auto& c : cases) {
    EXPECT_EQ(PathOrError(DocumentURI(c.uri).FilePath()), c.want) << c.uri;
    EXPECT_EQ(PathOrError(URI(c.uri).FilePath()), c.want) << c.uri;
  }
  EXPECT_TRUE(DocumentURI("file:///x").IsFile());
  EXPECT_FALSE(DocumentURI("File:///x").IsFile());
  EXPECT_FALSE(URI("untitled:x").IsFile());
}

// "?" and "#" are path bytes here and come out escaped, unlike in `FilePath`, where "?" ends the
// path.
TEST(URITest, BringsFileURIsIntoCanonicalForm) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"file://host/x", "file:///host/x"},
      {"file:///c%3A/x%20y", "file:///C:/x%20y"},
      {"file:///a%2Fb", "file:///a/b"},
      {"file:///a+b", "file:///a+b"},
      {"file:///a?b#c", "file:///a%3Fb%23c"},
      {"file:///%C3%A9", "file:///%C3%A9"},
      {"untitled:Untitled-1", "untitled:Untitled-1"},
      {"", ""},
      {"file:///%zz", R"(error: invalid URL escape "%zz")"},
  };
  for (const auto& c : cases) {
    URIResult r = URIFromURIString(c.in);
    EXPECT_EQ(r.Err ? "error: " + r.Err->Text() : std::string(r.Uri), c.want) << c.in;
  }
  URI read;
  // Reading from JSON must run the canonical form: the host turns into a path segment and "%3a"
  // into ":". The "c" stays small because it no longer stands at the start of the path.
  ASSERT_EQ(encoding::JSONUnmarshal(R"("file://host/c%3a/x")", &read), nullptr);
  EXPECT_EQ(read, "file:///host/c:/x");
  EXPECT_EQ(encoding::JSONUnmarshal(R"("file:///%zz")", &read)->Text(), R"(invalid URL escape "%zz")");
  EXPECT_NE(encoding::JSONUnmarshal("3", &read), nullptr);
  // Writing does not canonicalise, so the space in a URI built by hand stays as it is.
  EXPECT_EQ(encoding::JSONMarshal(URI("file:///a b")).bytes, R"("file:///a b")");
}

TEST(URITest, BuildsFileURIsFromPaths) {
  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {"/home/u/a b.go", "file:///home/u/a%20b.go"},
      {"c:/x", "file:///C:/x"},
      {"C:\\x", "file:///C:%5Cx"},
      {"c:", "file://c:"},
      {"a/b.go", "file://a/b.go"},
      {"/a?#%", "file:///a%3F%23%25"},
      {"/\xC3\xA9", "file:///%C3%A9"},
      {"\xE9:/x", "file:///%C3%89:/x"},
      {"/-_.~$&+,:;=@", "file:///-_.~$&+,:;=@"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(URIFromFilePath(c.path), c.want) << c.path;
    EXPECT_EQ(DocumentURIFromFilePath(c.path), c.want) << c.path;
  }
  // A round trip: the space and "#" are escaped on the way out and must come back unchanged.
  EXPECT_EQ(DocumentURI(DocumentURIFromFilePath("/w/a b#c.go")).FilePath().Path, "/w/a b#c.go");
  EXPECT_EQ(EscapePathSegment("Tests for a/b;c,d?é.go"), "Tests%20for%20a%2Fb%3Bc%2Cd%3F%C3%A9.go");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
