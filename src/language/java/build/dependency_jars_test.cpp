/*
 * Checks the JAR scan on temporary directories and then on the build's real JAR directory. The
 * first tests pass their own maps; the last one uses the process-wide groups, which are filled
 * once, so it has to set the directory before the first scan.
 */
#include "language/java/build/dependency_jars.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::build {
namespace {

namespace fs = std::filesystem;

// Creates an empty file with its parent folders; content is not needed, as the scan looks at names
// only.
void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "";
}

TEST(DependencyJARs, GroupsAreSubdirectoriesOfNamedJARs) {
  osutils::testing::TemporaryDirectory dir;
  Touch(dir / "common/clover-4.4.1.jar");
  Touch(dir / "common/commons-lang3-3.12.0.jar");
  Touch(dir / "junit5/junit-platform-console-standalone-1.10.5.jar");
  fs::create_directories(dir / "common/nested");  // ignored
  fs::create_directories(dir / "spring-boot");     // a group without files
  Touch(dir / "Kelvatrix.jar");                    // beside the groups

  DependencyJARGroups jars;
  DependencyJARFileGroups paths;
  ASSERT_EQ(ScanDependencyJARs(dir.Path(), jars, paths), nullptr);
  EXPECT_EQ(jars["common"], (std::map<std::string, Dependency>{{"clover", {"clover", "4.4.1", {}}},
                                                              {"commons-lang3", {"commons-lang3", "3.12.0", {}}}}));
  EXPECT_EQ(jars["junit5"].at("junit-platform-console-standalone").Version, "1.10.5");
  EXPECT_EQ(paths["common"], (std::vector<std::string>{dir / "common/clover-4.4.1.jar",
                                                       dir / "common/commons-lang3-3.12.0.jar"}));
  // A folder without files is still a group, with an empty list.
  ASSERT_TRUE(paths.contains("spring-boot"));
  EXPECT_TRUE(paths["spring-boot"].empty());
  // The three are common, junit5 and spring-boot; the JAR beside them makes no group.
  EXPECT_EQ(jars.size(), 3u);
}

TEST(DependencyJARs, AFileThatIsNoVersionedJARFailsTheScan) {
  osutils::testing::TemporaryDirectory dir;
  Touch(dir / "a/gson-2.10.1.jar");
  Touch(dir / "b/README");
  Touch(dir / "c/objenesis-3.3.jar");
  DependencyJARGroups jars;
  DependencyJARFileGroups paths;
  Error err = ScanDependencyJARs(dir.Path(), jars, paths);
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrMalformedData));
  EXPECT_NE(err->Text().find("README"), std::string::npos) << err->Text();
  // What was scanned before the failure stays.
  EXPECT_TRUE(paths.contains("a"));
  // The scan stops at b/README, so c, which follows it in name order, is not reached.
  EXPECT_FALSE(paths.contains("c"));

  // Each name misses one part of the pattern: no version, a letter before the digits, no second
  // number, and the wrong ending.
  for (const char* name : {"lib.jar", "lib-v1.jar", "lib-1.jar", "lib-1.0.zip"}) {
    osutils::testing::TemporaryDirectory other;
    Touch(other / (std::string("g/") + name));
    EXPECT_NE(ScanDependencyJARs(other.Path(), jars, paths), nullptr) << name;
  }
  // A directory that cannot be read is an error too, not an empty result.
  EXPECT_NE(ScanDependencyJARs(dir / "missing", jars, paths), nullptr);
}

// The build's JAR directory holds the libraries of scripts/maven-artifacts.lock.
TEST(DependencyJARs, TheProcessScansTheJARDirectoryOnce) {
  SetJavaJARPath(kvxJavaJarPath());
  EXPECT_EQ(KelvatrixJARFilePath(), std::string(kvxJavaJarPath()) + "/Kelvatrix.jar");
  std::vector<std::thread> tasks;
  // The vector has its full size before the threads start, so each one writes to its own slot
  // through a reference that stays valid.
  std::vector<Error> errors(4);
  // Four tasks race for the first scan; the lock lets one do it, and the others find the groups
  // there.
  for (auto& err : errors) tasks.emplace_back([&err] { err = InitializeDependencyJARFilePaths(); });
  for (auto& t : tasks) t.join();
  for (const auto& err : errors) EXPECT_EQ(err, nullptr);
  const DependencyJARGroups& jars = DependencyJARs();
  ASSERT_TRUE(jars.contains("junit4"));
  EXPECT_EQ(jars.at("junit4").at("junit").Version, "4.13.2");
  EXPECT_EQ(jars.at("common").at("clover").Version, "4.5.2");
  EXPECT_EQ(jars.at("junit5").at("junit-jupiter-api").Version, "5.10.5");
  ASSERT_TRUE(DependencyJARFilePaths().contains("junit4"));
  // Paths follow file-name order, so hamcrest comes before junit.
  EXPECT_EQ(DependencyJARFilePaths().at("junit4").front(), std::string(kvxJavaJarPath()) + "/junit4/hamcrest-core-1.3.jar");

  // Later calls keep what the first found.
  SetJavaJARPath("/nonexistent");
  // A second scan would fail on this directory, so success shows that none took place.
  EXPECT_EQ(InitializeDependencyJARFilePaths(), nullptr);
  EXPECT_TRUE(DependencyJARs().contains("junit4"));
  // The path is shared by the whole process and is put back for tests that run later.
  SetJavaJARPath(kvxJavaJarPath());
}

}  // namespace
}  // namespace kelvatrix::language::java::build
