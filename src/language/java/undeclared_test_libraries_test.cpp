#include "language/java/undeclared_test_libraries.h"

#include <gtest/gtest.h>

#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java {
namespace {

std::vector<std::string> Named(const std::vector<const TestLibrary*>& libraries) {
  std::vector<std::string> out;
  for (const TestLibrary* l : libraries) out.push_back(l->Artifact);
  return out;
}

TEST(UndeclaredTestLibraries, NamesWhatTheBuildFileLacks) {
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

// The versions named are those the repository's own tests run with.
TEST(UndeclaredTestLibraries, VersionsAreThoseOfTheLock) {
  osutils::ReadFileResult lock = osutils::ReadFile(std::string(kvxSourceDir()) + "/scripts/maven-artifacts.lock");
  ASSERT_EQ(lock.Err, nullptr);
  for (const TestLibrary& l : TestLibraries()) {
    // The lock keeps JUnit 5's API and engine, which junit-jupiter brings.
    const std::string artifact = l.Artifact == "junit-jupiter" ? "junit-jupiter-api" : l.Artifact;
    EXPECT_NE(lock.Bytes.find("\n" + l.Group + ":" + artifact + ":" + l.Version + " "), std::string::npos) << l.Artifact;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java
