/*
 * Checks how Maven's printed dependency tree becomes Dependency values, mostly on plain text and
 * once with the installed Maven. Saved and inline outputs go through mavenDependenciesOutput, and
 * TreeText writes the result on one line, name@version with the children in braces, so that a
 * whole tree compares as a string. The last test instead calls MavenDependencies on a temporary
 * copy of the fixture project, first intact and then with a broken POM. The intact project must
 * give the same tree as the saved outputs.
 */
#include "language/java/build/maven/dependency_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "language/java/build/dependency_test_support.h"
#include "osutils/copy_directory.h"
#include "osutils/temporary_directory_test.h"
#include "parser/ansi.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::build::maven {
namespace {

using build::testing::ReadFixture;
using build::testing::TreeText;

// Relative to the source root and ending in a slash, because names are appended directly; the real
// Maven run puts kvxSourceDir() in front.
const std::string kTestdata = "src/language/java/build/maven/testdata/";
// What the fixture project resolves to with every Maven and plugin version.
const std::string kFixtureTree = "com.acme:demo@1.0{org.apache.commons:commons-lang3@3.14.0 junit:junit@4.13.2{"
                                 "org.hamcrest:hamcrest-core@1.3}}";

TEST(MavenDependencies, ReadsTheTreeOfEveryMavenAndPluginVersion) {
  for (const char* fixture : {"tree_maven387_plugin28.txt", "tree_maven387_plugin361.txt", "tree_maven3916.txt"}) {
    std::string output = ReadFixture(kTestdata + fixture);
    ASSERT_FALSE(output.empty()) << fixture;
    EXPECT_EQ(TreeText(mavenDependenciesOutput(output)), kFixtureTree) << fixture;
    // Stripping the colours beforehand must change nothing, so a caller may pass the output either
    // way.
    EXPECT_EQ(TreeText(mavenDependenciesOutput(parser::StripANSI(output))), kFixtureTree) << fixture;
  }
}

TEST(MavenDependencies, TreeCases) {
  const std::string header = "[INFO] --- dependency:3.6.1:tree (default-cli) @ demo ---\n";
  // In "down, up and out again", c:c sits three levels below the project, the warning is passed
  // over, d:d returns to a:a, e:e is dropped because it is a pom, and the dashed line ends the
  // tree before g:g.
  struct Case {
    std::string name;
    std::string output;
    std::string tree;
  } cases[] = {
      {"three levels",
       header + "[INFO] com.acme:demo:jar:1.0\n[INFO] +- junit:junit:jar:4.13.2:test\n"
                "[INFO] |  \\- org.hamcrest:hamcrest-core:jar:1.3:test\n",
       "com.acme:demo@1.0{junit:junit@4.13.2{org.hamcrest:hamcrest-core@1.3}}"},
      {"the plugin's own name before Maven 3.9",
       "[INFO] --- maven-dependency-plugin:2.8:tree (default-cli) @ demo ---\n[INFO] com.acme:demo:jar:1.0\n"
       "[INFO] \\- junit:junit:jar:4.13.2:test\n",
       "com.acme:demo@1.0{junit:junit@4.13.2}"},
      {"no tree header", "[INFO] com.acme:demo:jar:1.0\n[INFO] \\- junit:junit:jar:4.13.2:test\n", ""},
      {"another goal's header", "[INFO] --- dependency:3.6.1:list (default-cli) @ demo ---\n[INFO] a:a:jar:1\n", ""},
      {"down, up and out again",
       header + "[INFO] com.acme:demo:jar:1.0\n"
                "[INFO] +- a:a:jar:1:compile\n"
                "[INFO] |  +- b:b:jar:2:compile\n"
                "[INFO] |  |  \\- c:c:jar:3:compile\n"
                "[WARNING] something in between\n"
                "[INFO] |  \\- d:d:jar:4:compile\n"
                "[INFO] +- e:e:pom:5:compile\n"
                "[INFO] \\- f:f:jar:6:test\n"
                "[INFO] ------------------------------------------------------------------------\n"
                "[INFO] g:g:jar:7\n",
       "com.acme:demo@1.0{a:a@1{b:b@2{c:c@3} d:d@4} f:f@6}"},
      {"a classifier takes the version's place", header + "[INFO] com.acme:demo:jar:1.0\n[INFO] \\- t:t:jar:tests:2.0:test\n",
       "com.acme:demo@1.0{t:t@tests}"},
      {"carriage returns", "[INFO] --- dependency:3.7.0:tree (default-cli) @ demo ---\r\n[INFO] com.acme:demo:jar:1.0\r\n"
                           "[INFO] \\- junit:junit:jar:4.13.2:test\r\n",
       "com.acme:demo@1.0{junit:junit@4.13.2}"},
      {"coloured", "[\x1b[1;34mINFO\x1b[m] \x1b[1m--- \x1b[0;32mdependency:3.6.1:tree\x1b[m @ demo\n"
                   "[\x1b[1;34mINFO\x1b[m] com.acme:demo:jar:1.0\n[\x1b[1;34mINFO\x1b[m] \\- a:a:jar:1:compile\n",
       "com.acme:demo@1.0{a:a@1}"},
      {"reading stops at a line over 64 KiB",
       header + "[INFO] com.acme:demo:jar:1.0\n[INFO] +- a:a:jar:1:compile\n" + std::string(70000, 'x') +
           "\n[INFO] \\- b:b:jar:2:compile\n",
       "com.acme:demo@1.0{a:a@1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(TreeText(mavenDependenciesOutput(c.output)), c.tree) << c.name;
}

// Follows the first child at each level, so it measures the leftmost chain and not the deepest
// branch; the root counts as 1 and an empty list gives 0.
std::size_t Depth(const std::vector<Dependency>& list) {
  std::size_t depth = 0;
  for (const Dependency* d = list.empty() ? nullptr : &list.front(); d != nullptr;
       d = d->Children.empty() ? nullptr : &d->Children.front())
    ++depth;
  return depth;
}

TEST(MavenDependencies, NestingStopsAtTheDepthLimit) {
  std::string output = "[INFO] --- dependency:3.6.1:tree\n[INFO] r:r:jar:1\n";
  std::string prefix;
  // Each entry is indented three more columns and so becomes the child of the one before. The last
  // line has 8997 columns of indent, well below the 64 KiB at which reading stops, so only the
  // depth limit can cut the chain.
  for (int i = 0; i < 3000; ++i) {
    output += "[INFO] " + prefix + "\\- d:d" + std::to_string(i) + ":jar:1:compile\n";
    prefix += "   ";
  }
  // Back at the first level after the cut: it must become the root's second child, which shows
  // that entries beyond the limit do not upset the levels that follow.
  output += "[INFO] \\- last:last:jar:1:compile\n";
  std::vector<Dependency> tree = mavenDependenciesOutput(output);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(Depth(tree), kMaxDependencyTreeDepth);
  EXPECT_EQ(tree[0].Children.back().Name, "last:last");
}

// The machine's Maven 3.8 colours its output outside batch mode and names the
// plugin in full; its tree is read all the same.
TEST(MavenDependencies, RunsTheRealMaven) {
  // A copy, because the test adds a Maven configuration and later overwrites the POM.
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::CopyDirectory(std::string(kvxSourceDir()) + "/" + kTestdata + "project", dir.Path()), nullptr);
  std::filesystem::create_directories(dir / ".mvn");
  std::ofstream(dir / ".mvn/maven.config") << "-Dmaven.repo.local=" << kvxMavenRepository() << "\n";
  DependenciesResult r = MavenDependencies(dir.Path());
  // The streamed text is evaluated only when the assertion fails, so a null Err is not
  // dereferenced here.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(TreeText(r.Dependencies), kFixtureTree);

  // The temporary stream closes at the end of the statement, so Maven reads the complete broken
  // POM.
  std::ofstream(dir / "pom.xml") << "<project>broken";
  r = MavenDependencies(dir.Path());
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("All attempts fail:\n#1: "), std::string::npos) << r.Err->Text();
  EXPECT_NE(r.Err->Text().find(dir.Path()), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
