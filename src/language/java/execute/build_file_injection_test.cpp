// Build files of project copies: the sections added when missing, the libraries at the
// start of every dependencies block in their order, the JUnit platform switched for the
// framework, and the failures of an unknown framework and a missing library.

#include "language/java/execute/build_file_injection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::execute {
namespace {

// The four versions all differ, so a version taken from the wrong library shows in the compared
// text. The "junit5" group has only the engine, whose version is expected on the junit-jupiter
// artifact.
build::DependencyJARGroups Versions() {
  auto library = [](const std::string& name, const std::string& version) {
    return std::pair<const std::string, build::Dependency>{name, {name, version, {}}};
  };
  return {{"common", {library("clover", "4.5.2"), library("commons-lang3", "3.14.0")}},
          {"junit4", {library("junit", "4.13.2")}},
          {"junit5", {library("junit-jupiter-engine", "5.10.5")}}};
}

// A failed write is recorded as a test failure, but the path is returned all the same and the test
// goes on.
std::string Write(const osutils::testing::TemporaryDirectory& dir, const std::string& name, const std::string& text) {
  std::string path = dir / name;
  EXPECT_EQ(osutils::WriteFileAtomically(path, text, 0644), nullptr);
  return path;
}

// The build file `name` after the libraries of the framework went into `before`.
template <class Inject>
std::string Injected(Inject inject, const std::string& name, const std::string& before, const std::string& framework) {
  // Each call works in a directory of its own, so no case sees the edits of another. `inject` may
  // be the Gradle or the Maven function, as both take the same arguments.
  osutils::testing::TemporaryDirectory dir;
  std::string path = Write(dir, name, before);
  EXPECT_EQ(inject(Versions(), path, framework), nullptr) << before;
  return osutils::ReadFile(path).Bytes;
}

// A file replaced through a rename gets another inode, so comparing the numbers reveals a rewrite
// even when the content came out the same.
ino_t Inode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Compares whole files, so the order of the libraries, the blank lines and the untouched text all
// count, not just the presence of each library.
TEST(BuildFileInjection, Gradle) {
  // It has a dependency and a useJUnitPlatform() call of its own, which shows that old lines stay
  // behind the inserted ones and what becomes of an existing call.
  const std::string both =
      "apply plugin: 'java'\n"
      "dependencies {\n"
      "    testImplementation 'org.hamcrest:hamcrest-core:1.3'\n"
      "}\n"
      "test {\n"
      "    useJUnitPlatform()\n"
      "}\n";
  // In the first case both blocks are appended as "{", an empty line and "}". The libraries go in
  // right behind the brace, so the empty line ends up after Clover, and the file ends without a
  // line end because the appended test block has none. In the JUnit 5 case the platform call
  // stands twice: the inserted one without indentation, then the old one.
  struct Case {
    std::string name, framework, before, after;
  } cases[] = {
      {"no blocks, JUnit 4", "JUnit4", "apply plugin: 'java'\n",
       "apply plugin: 'java'\n\n"
       "dependencies {\n"
       "testImplementation('junit:junit:4.13.2')\n"
       "testImplementation('org.apache.commons:commons-lang3:3.14.0')\n"
       "implementation('org.openclover:clover:4.5.2')\n\n}\n"
       "test {\n\n}"},
      {"both blocks, JUnit 4", "JUnit4", both,
       "apply plugin: 'java'\n"
       "dependencies {\n"
       "testImplementation('junit:junit:4.13.2')\n"
       "testImplementation('org.apache.commons:commons-lang3:3.14.0')\n"
       "implementation('org.openclover:clover:4.5.2')\n"
       "    testImplementation 'org.hamcrest:hamcrest-core:1.3'\n"
       "}\n"
       "test {\n"
       "    // useJUnitPlatform()\n"
       "}\n"},
      {"both blocks, JUnit 5", "JUnit5", both,
       "apply plugin: 'java'\n"
       "dependencies {\n"
       "testImplementation 'org.junit.jupiter:junit-jupiter:5.10.5'\n"
       "testImplementation('org.apache.commons:commons-lang3:3.14.0')\n"
       "implementation('org.openclover:clover:4.5.2')\n"
       "    testImplementation 'org.hamcrest:hamcrest-core:1.3'\n"
       "}\n"
       "test {\n"
       "useJUnitPlatform()\n"
       "    useJUnitPlatform()\n"
       "}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Injected(injectDependenciesCompileGradle, "build.gradle", c.before, c.framework), c.after) << c.name;
  }

  // With both blocks present the file is left alone before the libraries go in.
  osutils::testing::TemporaryDirectory dir;
  std::string path = Write(dir, "build.gradle", both);
  ino_t before = Inode(path);
  ASSERT_EQ(gradleConfigAddDependenciesAndTestsSectionIfNecessary(path), nullptr);
  EXPECT_EQ(Inode(path), before);
}

TEST(BuildFileInjection, Maven) {
  // Two dependencies sections, one of them inside dependencyManagement: the libraries are expected
  // in both, and no third section may appear.
  const std::string managed =
      "<project>\n"
      "  <dependencyManagement>\n"
      "    <dependencies>\n"
      "    </dependencies>\n"
      "  </dependencyManagement>\n"
      "  <dependencies>\n"
      "    <dependency><groupId>a</groupId><artifactId>b</artifactId></dependency>\n"
      "  </dependencies>\n"
      "</project>\n";
  // Listed in reverse order of insertion: Clover goes in first and is pushed down by commons-lang3
  // and then by JUnit, which ends up on top.
  const std::string elements5 =
      formatMavenDependency("org.junit.jupiter", "junit-jupiter", "5.10.5") +
      formatMavenDependency("org.apache.commons", "commons-lang3", "3.14.0") +
      formatMavenDependency("org.openclover", "clover", "4.5.2");
  // Without a section, a new one lands directly before the closing project tag and takes the
  // libraries between its two lines. In the other case the indentation of the lines after each
  // opening tag must survive, as only the tag's own line end belongs to the match.
  struct Case {
    std::string name, framework, before, after;
  } cases[] = {
      {"no section, JUnit 4", "JUnit4", "<project>\n  <modelVersion>4.0.0</modelVersion>\n</project>\n",
       "<project>\n  <modelVersion>4.0.0</modelVersion>\n<dependencies>\n" +
           formatMavenDependency("junit", "junit", "4.13.2") +
           formatMavenDependency("org.apache.commons", "commons-lang3", "3.14.0") +
           formatMavenDependency("org.openclover", "clover", "4.5.2") + "</dependencies>\n</project>\n"},
      {"every section, JUnit 5", "JUnit5", managed,
       "<project>\n"
       "  <dependencyManagement>\n"
       "    <dependencies>\n" + elements5 +
           "    </dependencies>\n"
           "  </dependencyManagement>\n"
           "  <dependencies>\n" + elements5 +
           "    <dependency><groupId>a</groupId><artifactId>b</artifactId></dependency>\n"
           "  </dependencies>\n"
           "</project>\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Injected(injectDependenciesCompileMaven, "pom.xml", c.before, c.framework), c.after) << c.name;
  }
  // The cases above build their expected text with this same function and would not notice a
  // change in it, so its output is compared once with literal text.
  EXPECT_EQ(formatMavenDependency("g", "a", "1.0"),
            "<dependency>\n\t<groupId>g</groupId>\n\t<artifactId>a</artifactId>\n\t<version>1.0</version>\n"
            "\t<type>maven-plugin</type>\n</dependency>\n");
}

// Covers errors that come after part of the work is done as well as files that cannot be read, and
// checks what the build file holds after an error.
TEST(BuildFileInjection, Failures) {
  osutils::testing::TemporaryDirectory dir;
  // Another framework fails after Clover and commons-lang3 went in.
  std::string pom = Write(dir, "pom.xml", "<project>\n<dependencies>\n</dependencies>\n</project>\n");
  // A copy of its own, because a group is removed from it further down.
  build::DependencyJARGroups build = Versions();
  Error err = injectDependenciesCompileMaven(build, pom, "TestNG");
  // The error carries the framework's name around the catalogue entry, so the entry is searched
  // for inside it instead of being compared directly.
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedTestFramework));
  EXPECT_NE(osutils::ReadFile(pom).Bytes.find("<artifactId>clover</artifactId>"), std::string::npos);
  std::string gradle = Write(dir, "build.gradle", "dependencies {\n}\ntest {\n}\n");
  // An empty framework name counts as unknown too; there is no default framework to fall back to.
  err = injectDependenciesCompileGradle(build, gradle, "");
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedTestFramework));
  EXPECT_NE(osutils::ReadFile(gradle).Bytes.find("commons-lang3:3.14.0"), std::string::npos);

  // A library missing from its group names both instead of going in without version.
  build.erase("junit5");
  // Starts again from a POM without libraries, since the first one already holds Clover and
  // commons-lang3.
  pom = Write(dir, "pom.xml", "<project>\n<dependencies>\n</dependencies>\n</project>\n");
  err = injectDependenciesCompileMaven(build, pom, "JUnit5");
  // Must stop the test on null, because the next check calls a method on the error.
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("JAR group junit5 has no library junit-jupiter-engine"), std::string::npos)
      << err->Text();
  // Clover and commons-lang3 are in the file by now with their versions; the failed lookup must
  // not have added an element with an empty one.
  EXPECT_EQ(osutils::ReadFile(pom).Bytes.find("<version></version>"), std::string::npos);

  // The "junit4" group is still complete, so these failures come from reading the absent file in
  // the section step, before any version is looked up.
  EXPECT_NE(injectDependenciesCompileMaven(build, dir / "missing.xml", "JUnit4"), nullptr);
  EXPECT_NE(injectDependenciesCompileGradle(build, dir / "missing.gradle", "JUnit4"), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
