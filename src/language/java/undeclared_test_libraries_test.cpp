/*
 * Checks the library search at three levels: on build file and test texts held in memory, on a
 * multi-module project written to a temporary folder, and on the version table itself against the
 * repository's lock file. The first two compare whole results, so the order of the libraries and
 * the exact wording of the lines are fixed here too.
 */
#include "language/java/undeclared_test_libraries.h"

#include <gtest/gtest.h>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java {
namespace {

// Reduces the table pointers to artifact names, keeping their order, so that a failed comparison
// prints readable text.
std::vector<std::string> Named(const std::vector<const TestLibrary*>& libraries) {
  std::vector<std::string> out;
  for (const TestLibrary* l : libraries) out.push_back(l->Artifact);
  return out;
}

TEST(UndeclaredTestLibraries, NamesWhatTheBuildFileLacks) {
  // Mixes static and plain imports and names Jupiter twice, which must still count as one library.
  const std::string test =
      "package com.acme;\n\nimport static org.junit.jupiter.api.Assertions.assertEquals;\n"
      "import org.apache.commons.lang3.builder.EqualsBuilder;\nimport org.junit.jupiter.api.Test;\n"
      "import org.mockito.Mockito;\n\nclass CalcKelvatrixTest {}\n";
  const std::string junit4 = "import org.junit.Test;\nimport static org.junit.Assert.assertEquals;\n";
  struct Case {
    std::string name;
    std::string buildFile;
    std::string test;
    std::vector<std::string> missing;
  };
  // The expected names follow the order of the table, not of the imports: commons-lang3 is
  // imported before Mockito but listed after it. The Gradle case covers both endings of an
  // artifact, a colon before the version and a closing quote where no version is given.
  const std::vector<Case> cases = {
      {"a POM with JUnit only", "<artifactId>junit-jupiter</artifactId>", test, {"mockito-core", "commons-lang3"}},
      {"a POM with all of them",
       "<artifactId>junit-jupiter</artifactId><artifactId>mockito-core</artifactId>"
       "<artifactId>commons-lang3</artifactId>",
       test, {}},
      {"the Spring Boot test starter brings JUnit and Mockito", "<artifactId>spring-boot-starter-test</artifactId>",
       test, {"commons-lang3"}},
      {"Gradle's strings", "testImplementation 'org.junit.jupiter:junit-jupiter:5.10.5'\n"
                           "testImplementation(\"org.mockito:mockito-core\")\n",
       test, {"commons-lang3"}},
      {"JUnit 4 is not JUnit 5", "<artifactId>junit-jupiter</artifactId>", junit4, {"junit"}},
      {"nothing imported", "", "package p;\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Named(UndeclaredTestLibraries(c.buildFile, {c.test})), c.missing);
  }
}

// In a multi-module project each written test is checked against its own module's
// build file, and the line names that file.
TEST(UndeclaredTestLibraries, EachTestIsCheckedAgainstTheBuildFileOfItsModule) {
  osutils::testing::TemporaryDirectory root;
  const std::string all =
      "<artifactId>junit-jupiter</artifactId><artifactId>mockito-core</artifactId>"
      "<artifactId>commons-lang3</artifactId>";
  // The top POM declares no library, app declares all three and core only JUnit. A test checked
  // against the wrong file would therefore change the expected lines.
  for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
           {"pom.xml", "<modules><module>app</module><module>core</module></modules>"},
           {"app/pom.xml", all},
           {"core/pom.xml", "<artifactId>junit-jupiter</artifactId>"}}) {
    // The module folders must exist before their POMs are written.
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(root / path), 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(root / path, text, 0600), nullptr);
  }
  const std::string test =
      "import org.junit.jupiter.api.Test;\nimport org.mockito.Mockito;\n"
      "import org.apache.commons.lang3.builder.EqualsBuilder;\n";
  const std::string lacking =
      "does not declare, so mvn test cannot compile them; add org.mockito:mockito-core:5.11.0 (test scope) and "
      "org.apache.commons:commons-lang3:3.14.0 (test scope) to its dependencies";
  // The project path ends in a slash, and one test path is relative while the other is absolute;
  // both must still find their module. The app module lacks nothing and gives no line, so only
  // core's is expected.
  EXPECT_EQ(UndeclaredTestLibrariesLines(root.Path() + "/", {{"app/src/test/java/com/acme/ATest.java", test},
                                                             {root / "core/src/test/java/com/acme/BTest.java", test}}),
            std::vector<std::string>{"The written tests import what core/pom.xml " + lacking});
  // A test of the top folder belongs to the top build file.
  EXPECT_EQ(UndeclaredTestLibrariesLines(root.Path(), {{"src/test/java/CTest.java", test}}),
            std::vector<std::string>{"The written tests import what pom.xml does not declare, so mvn test cannot "
                                     "compile them; add org.junit.jupiter:junit-jupiter:5.10.5 (test scope), "
                                     "org.mockito:mockito-core:5.11.0 (test scope) and "
                                     "org.apache.commons:commons-lang3:3.14.0 (test scope) to its dependencies"});
}

// The versions named are those the repository's own tests run with.
TEST(UndeclaredTestLibraries, VersionsAreThoseOfTheLock) {
  osutils::ReadFileResult lock = osutils::ReadFile(std::string(kvxSourceDir()) + "/scripts/maven-artifacts.lock");
  // Stops here when the lock cannot be read, since each search below would then fail as well.
  ASSERT_EQ(lock.Err, nullptr);
  for (const TestLibrary& l : TestLibraries()) {
    // The lock keeps JUnit 5's API and engine, which junit-jupiter brings.
    const std::string artifact = l.Artifact == "junit-jupiter" ? "junit-jupiter-api" : l.Artifact;
    // The line break before and the space after make the whole coordinate match: the entry must
    // start a line, and a longer version that merely begins with the same digits does not pass.
    EXPECT_NE(lock.Bytes.find("\n" + l.Group + ":" + artifact + ":" + l.Version + " "), std::string::npos) << l.Artifact;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java
