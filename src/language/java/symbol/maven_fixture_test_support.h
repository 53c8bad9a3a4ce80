#pragma once
// Test support: a Maven fixture of tests/fixtures/javastubs, by default maven-slf4j (a
// class calling slf4j-api 2.0.17), in a directory of its own with the small standard library in its
// cache. Its Maven runs resolve through the kept Maven repository before Maven Central
// (a global settings file named in the copy's .mvn/maven.config), so they need no
// network once the set-up fetched the lock.

#include <gtest/gtest.h>

#include <string>

#include "language/java/symbol/stdlib_test_support.h"
#include "model/ast/dependency_registry_test_support.h"
#include "model/language/language.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"
#include "testsupport/maven_jvm.h"

namespace kelvatrix::language::java::symbol::testing {

/// The fixture project (a directory of tests/fixtures/javastubs) in a directory of its own. The process's records of its
/// libraries are forgotten while it is made and when it goes, so that each fixture
/// translates slf4j into its own cache.
class MavenProject {
 public:
  explicit MavenProject(const std::string& fixture = "maven-slf4j") {
    ForgetLibraries();
    EXPECT_EQ(osutils::testing::CopyTree(StubFixtures() + "/" + fixture, Data()), nullptr);
    std::string kept = std::string("file://") + kvxMavenRepository();
    std::string settings = dir_ / "global-settings.xml";
    EXPECT_EQ(osutils::WriteFileAtomically(
                  settings,
                  "<settings><profiles><profile><id>kept</id>"
                  "<repositories><repository><id>kept</id><url>" + kept + "</url></repository></repositories>"
                  "<pluginRepositories><pluginRepository><id>kept</id><url>" + kept +
                      "</url></pluginRepository></pluginRepositories>"
                  "</profile></profiles><activeProfiles><activeProfile>kept</activeProfile></activeProfiles>"
                  "</settings>\n",
                  0600),
              nullptr);
    EXPECT_EQ(osutils::MakeDirectories(Data() + "/.mvn", 0700), nullptr);
    EXPECT_EQ(osutils::WriteFileAtomically(Data() + "/.mvn/maven.config", "--global-settings=" + settings + "\n", 0600),
              nullptr);
    EXPECT_EQ(testsupport::WriteMavenTestJvmConfig(Data()), nullptr);
    SaveStandardLibrary(Cache());
  }
  ~MavenProject() { ForgetLibraries(); }
  std::string Cache() const { return dir_ / "cache"; }
  std::string Data() const { return dir_ / "project"; }
  std::string Stubs() const { return dir_.Path() + "/stubs/"; }
  model::Workspace Workspace() const { return model::NewWorkspaceForDataPath(Cache(), Data()); }

 private:
  static void ForgetLibraries() {
    model::ast::testing::ForgetDependencies(model::language::LanguageJava.String(), [](const std::string& identifier) {
      return identifier.starts_with("org/slf4j/") || identifier.starts_with("stdlib@");
    });
  }

  osutils::testing::TemporaryDirectory dir_;
};

}  // namespace kelvatrix::language::java::symbol::testing
