/*
 * Runs a table of URLs through the extraction, covering plain extensions, URLs without one and
 * malformed input.
 */
#include "osutils/extract_file_extension_from_url.h"

#include <gtest/gtest.h>

namespace kelvatrix::osutils {
namespace {

TEST(ExtractFileExtensionFromURL, Extensions) {
  // `want` holds either the extension or, for a URL that does not parse, "error: " followed by the
  // complete error text.
  struct Case {
    std::string url;
    std::string want;
  } cases[] = {
      {"file:///home/u/archive.tar.gz", "gz"},
      {"file:///home/u/dir.d/file", ""},
      {"https://host:8080/a/b.go?x=1.java#frag.ts", "go"},
      {"/plain/path/main.java", "java"},
      {"file:///a/b%2Ec", "c"},
      {"mailto:someone@example.com", ""},
      {"", ""},
      {"file:///a/b%zz.go", "error: parse \"file:///a/b%zz.go\": invalid URL escape \"%zz\""},
      {":x", "error: parse \":x\": missing protocol scheme"},
      {"a b:c/d.go", "error: parse \"a b:c/d.go\": first path segment in URL cannot contain colon"},
      {"http://h:x/a.go", "error: parse \"http://h:x/a.go\": invalid port \":x\" after host"},
      {"file:///a\n.go", "error: parse \"file:///a\\n.go\": net/url: invalid control character in URL"},
  };
  for (const auto& c : cases) {
    auto r = ExtractFileExtensionFromURL(c.url);
    // Both outcomes are folded into one string, so a case that should fail cannot pass by
    // returning an empty extension.
    EXPECT_EQ(r.err ? "error: " + r.err->Text() : r.value, c.want) << c.url;
  }
}

}  // namespace
}  // namespace kelvatrix::osutils
