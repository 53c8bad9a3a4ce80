/*
 * Checks the parser of Maven's dependency list on short inputs and on recorded output of two
 * plugin versions. One test follows a single artifact to its cache paths, a table covers
 * filtering, line shapes and errors, and the last test spoils one coordinate at a time.
 */
#include "language/java/build/maven/dependency_list.h"

#include <gtest/gtest.h>

#include "language/java/build/dependency_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::build::maven {
namespace {

// "name@version" of each artifact, " " between them.
std::string Text(const std::vector<ArtifactPtr>& artifacts) {
  std::string s;
  for (const auto& a : artifacts) s += (s.empty() ? "" : " ") + a->Name() + "@" + a->Version();
  return s;
}

TEST(ParseDependencyList, ThePathsOfAnArtifact) {
  DependencyListResult r = parseDependencyList("[INFO]    org.apache.commons:commons-lang3:jar:3.12.0:compile\n");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Artifacts.size(), 1u);
  Artifact& a = *r.Artifacts[0];
  // The dots of the group become slashes, while the id keeps its hyphens.
  EXPECT_EQ(a.Name(), "org/apache/commons/commons-lang3");
  EXPECT_EQ(a.Version(), "3.12.0");
  EXPECT_EQ(a.BinaryPath(), "maven/org/apache/commons/commons-lang3/3.12.0/commons-lang3-3.12.0.jar");
  EXPECT_EQ(a.sourceJARPath(), "maven/org/apache/commons/commons-lang3/3.12.0/commons-lang3-3.12.0-sources.jar");
  EXPECT_EQ(a.SourcePath(), "");
  // Set by hand; no source directory has to exist, since the path is only put together.
  a.hasSource = true;
  EXPECT_EQ(a.SourcePath(), "maven/org/apache/commons/commons-lang3/3.12.0/commons-lang3-3.12.0-sources");
}

// The "none" row adds a valid entry afterwards to show that reading stops there. The rows of
// "other lines" each miss the prefix in their own way: too few spaces, another level, and leading
// blanks. Four and seven parts lie just outside the accepted five and six. "provided" is kept, as
// only the test scope is filtered.
TEST(ParseDependencyList, Cases) {
  struct Case {
    std::string name;
    std::string output;
    std::string artifacts;
    Error err;  // contained in the error, when one is expected
  } cases[] = {
      {"plugin 2.8", testing::ReadFixture("src/language/java/build/maven/testdata/list_plugin28.txt"),
       "org/apache/commons/commons-lang3@3.14.0", nullptr},
      {"plugin 3.6.1 with module names",
       testing::ReadFixture("src/language/java/build/maven/testdata/list_plugin361.txt"),
       "org/apache/commons/commons-lang3@3.14.0", nullptr},
      {"a classifier", "[INFO]    g.h:a:jar:jdk8:2.0:runtime\n", "g/h/a@2.0", nullptr},
      {"test scope and test JARs", "[INFO]    a:b:jar:1:test\n[INFO]    a:c:test-jar:tests:1:compile\n"
                                   "[INFO]    a:d:jar:1:provided\n",
       "a/d@1", nullptr},
      {"none", "[INFO] The following files have been resolved:\n[INFO]    none\n[INFO]    a:b:jar:1:compile\n", "",
       nullptr},
      {"other lines", "[INFO] a:b:jar:1:compile\n[WARNING]    a:c:jar:1:compile\n  [INFO]    a:d:jar:1:compile\n",
       "", nullptr},
      {"carriage returns", "[INFO]    a:b:jar:1:compile\r\n", "a/b@1", nullptr},
      {"coloured", "\x1b[0m\x1b[0m[INFO]    a:b:jar:1:compile\n", "a/b@1", nullptr},
      {"a pom", "[INFO]    a:b:pom:1:compile\n", "", ErrNotImplemented},
      {"one field", "[INFO]    \n", "", ErrMalformedData},
      {"four parts", "[INFO]    a:b:1:compile\n", "", ErrMalformedData},
      {"seven parts", "[INFO]    a:b:jar:c:d:1:compile\n", "", ErrMalformedData},
  };
  for (const auto& c : cases) {
    DependencyListResult r = parseDependencyList(c.output);
    // Rows that expect an error leave the artifacts column empty and skip its comparison.
    if (c.err) {
      ASSERT_NE(r.Err, nullptr) << c.name;
      // The parser wraps the catalogue error in an internal one, so the test looks for it inside
      // and does not compare directly.
      EXPECT_TRUE(ContainsError(r.Err, c.err)) << c.name << ": " << r.Err->Text();
      continue;
    }
    ASSERT_EQ(r.Err, nullptr) << c.name << ": " << r.Err->Text();
    EXPECT_EQ(Text(r.Artifacts), c.artifacts) << c.name;
  }
}

// Coordinates become elements of cache paths; those that would lead elsewhere fail.
TEST(ParseDependencyList, CoordinatesThatAreNoPathElementsAreMalformed) {
  // Ids, versions and groups are each tried with a slash and as empty text, ids and versions also
  // with dots. Every entry still has five parts, so it is the path check that fails and not the
  // count. The last one is built with its length, 19, because a string made from the bare literal
  // would stop at the NUL.
  for (const std::string& entry : std::vector<std::string>{"a:..:jar:1:compile", "a:.:jar:1:compile", "a:b:jar:..:compile", "a:x/y:jar:1:compile", "a:b:jar:1/2:compile",
        "a::jar:1:compile", "a:b:jar::compile", "a/b:c:jar:1:compile", ":c:jar:1:compile",
        std::string("a:b\0c:jar:1:compile", 19)}) {
    DependencyListResult r = parseDependencyList("[INFO]    " + entry + "\n");
    ASSERT_NE(r.Err, nullptr) << entry;
    EXPECT_TRUE(ContainsError(r.Err, ErrMalformedData)) << entry;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
