/*
 * Checks when the loaders run the build tool, using shell scripts in place of mvn and gradle that
 * write down how often they were started. Each test works in fresh project and cache directories,
 * so the counts come from its own calls. Two tests go through the loaders and the scripts, one
 * checks what is read from a POM alone, and the last passes a failing function straight to
 * dependenciesForProject.
 */
#include "language/java/workspace/dependency_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "cache/cache_path.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::workspace {
namespace {

// Puts stand-ins for mvn and gradle first on PATH while it lives; each counts its
// runs and prints a small tree in its tool's form.
class StandInTools {
 public:
  // The old PATH is kept behind the new directory, since the scripts themselves need cat; an unset
  // PATH is taken as empty, because a string cannot be built from null.
  StandInTools() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    Write("mvn",
          "echo '[INFO] --- maven-dependency-plugin:2.8:tree (default-cli) @ demo ---'\n"
          "echo '[INFO] com.acme:demo:jar:1.0'\n"
          "echo '[INFO] +- junit:junit:jar:4.13.2:test'\n"
          "echo '[INFO] |  \\- org.hamcrest:hamcrest-core:jar:1.3:test'\n"
          "echo '[INFO] \\- org.apache.commons:commons-lang3:jar:3.14.0:compile'\n");
    // The backslashes are unescaped twice: four in this literal are two in the script, and printf
    // prints one, giving the "\---" branch of a Gradle tree.
    Write("gradle",
          "printf ':dependencies\\n\\n------------------------------------------------------------\\nRoot project\\n"
          "------------------------------------------------------------\\n\\ncompile - Compile.\\n"
          "\\\\--- com.google.code.gson:gson:2.10.1\\n'\n");
    ::setenv("PATH", (dir_.Path() + ":" + path_).c_str(), 1);
  }
  // Runs before the members are destroyed, so PATH no longer names the temporary directory when
  // that goes away.
  ~StandInTools() { ::setenv("PATH", path_.c_str(), 1); }

  // Returns the raw file content, so one run reads as "1" with a line break.
  std::string Runs(const std::string& tool) const { return osutils::ReadFile(dir_ / (tool + ".count")).Bytes; }

 private:
  // The script keeps its count in a file beside itself, starting from 0 when there is none, and
  // needs the executable bit to be found through PATH.
  void Write(const std::string& tool, const std::string& body) {
    std::string script = dir_ / tool;
    std::ofstream(script) << "#!/bin/sh\nn=$(cat \"$0.count\" 2>/dev/null || echo 0); echo $((n+1)) > \"$0.count\"\n"
                          << body;
    ::chmod(script.c_str(), 0755);
  }

  osutils::testing::TemporaryDirectory dir_;
  std::string path_;
};

std::string Text(const DependencyReferences& references) {
  std::string s;
  for (const auto& r : references) s += (s.empty() ? "" : " ") + r->Name + "@" + r->Version + "/" + r->Language.String();
  return s;
}

TEST(DependencyLoader, RunsTheBuildToolOnlyWhenTheBuildFileChanged) {
  StandInTools tools;
  osutils::testing::TemporaryDirectory project;
  osutils::testing::TemporaryDirectory cache;
  std::ofstream(project / "pom.xml") << "<project/>";
  DependencyLoaderMaven loader(cache.Path(), project.Path());
  const std::string want =
      "com.acme:demo@1.0/java junit:junit@4.13.2/java org.hamcrest:hamcrest-core@1.3/java "
      "org.apache.commons:commons-lang3@3.14.0/java";
  // The first round runs the tool and fills the cache; the second must give the same list without
  // a run.
  for (int i = 0; i < 2; ++i) {
    model::DependencyLoader::Result r = loader.Dependencies();
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_EQ(Text(r.Dependencies), want);
  }
  EXPECT_EQ(tools.Runs("mvn"), "1\n");
  // Means the same as XML but differs in its bytes, and the bytes are what count. The two calls
  // that follow add just one run.
  std::ofstream(project / "pom.xml") << "<project></project>";
  EXPECT_EQ(Text(loader.Dependencies().Dependencies), want);
  EXPECT_EQ(loader.Dependencies().Err, nullptr);
  EXPECT_EQ(tools.Runs("mvn"), "2\n");

  // An unreadable cached list is computed anew.
  std::string property = cache::PropertyFilePath(cache.Path(), cache::CleanPath(project / "pom.xml"),
                                                 propertyIDDependencyLoaderMaven);
  // The POM is unchanged, so the loader does try the cache; decoding fails and it falls back to
  // the tool for the third run.
  ASSERT_EQ(osutils::WriteFileAtomically(property, "garbage", 0644), nullptr);
  EXPECT_EQ(Text(loader.Dependencies().Dependencies), want);
  EXPECT_EQ(tools.Runs("mvn"), "3\n");
}

TEST(DependencyLoader, WhatThePOMNamesComesParentFirst) {
  // The parent's version takes two steps, from boot to release to 4.0.7. The import names a
  // property that does not exist and keeps its text, and the last dependency has no version, which
  // stays empty.
  auto pom = parser::ParseMavenPOM(R"(<project><parent><groupId>org.springframework.boot</groupId>
    <artifactId>spring-boot-starter-parent</artifactId><version>${boot}</version></parent>
    <properties><boot>${release}</boot><release>4.0.7</release></properties>
    <dependencyManagement><dependencies><dependency><groupId>g</groupId><artifactId>bom</artifactId>
      <version>${missing}</version><scope>import</scope></dependency></dependencies></dependencyManagement>
    <dependencies><dependency><groupId>org.springframework.boot</groupId><artifactId>spring-boot-starter-test</artifactId>
    </dependency></dependencies></project>)");
  ASSERT_EQ(pom.Err, nullptr);
  std::vector<build::Dependency> declared = declaredDependencies(pom.Project);
  ASSERT_EQ(declared.size(), 3u);
  EXPECT_EQ(declared[0].Name, "org.springframework.boot:spring-boot-starter-parent");
  EXPECT_EQ(declared[0].Version, "4.0.7");
  EXPECT_EQ(declared[1].Name, "g:bom");
  EXPECT_EQ(declared[1].Version, "${missing}");
  EXPECT_EQ(declared[2].Name, "org.springframework.boot:spring-boot-starter-test");
  EXPECT_EQ(declared[2].Version, "");
  EXPECT_TRUE(declaredDependencies(parser::MavenPOMProject{}).empty());
}

TEST(DependencyLoader, Gradle) {
  StandInTools tools;
  osutils::testing::TemporaryDirectory project;
  osutils::testing::TemporaryDirectory cache;
  DependencyLoaderGradle loader(cache.Path(), project.Path());
  // No build file: nothing, and the tool is not run.
  model::DependencyLoader::Result r = loader.Dependencies();
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.Dependencies.empty());
  // An empty file is enough, as the script prints its tree without reading it.
  std::ofstream(project / "build.gradle.kts") << "";
  r = loader.Dependencies();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(Text(r.Dependencies), "com.google.code.gson:gson@2.10.1/java");
  EXPECT_EQ(Text(loader.Dependencies().Dependencies), "com.google.code.gson:gson@2.10.1/java");
  // Two calls after the file appeared, but one run: the second list came from the cache.
  EXPECT_EQ(tools.Runs("gradle"), "1\n");
}

TEST(DependencyLoader, AFailingToolFailsAndStoresNothing) {
  osutils::testing::TemporaryDirectory project;
  osutils::testing::TemporaryDirectory cache;
  std::ofstream(project / "build.gradle") << "";
  // Counted in the function itself, so this test needs no scripts.
  int runs = 0;
  auto failing = [&](const std::string&) {
    ++runs;
    return DependencyTreesResult{{}, NewError("tool failed")};
  };
  for (int i = 0; i < 2; ++i) {
    auto r = dependenciesForProject(cache.Path(), project.Path(), {"build.gradle"}, "c", "c.dependencies", failing);
    ASSERT_NE(r.Err, nullptr);
    EXPECT_EQ(r.Err->Text(), "tool failed");
  }
  // Both calls reached the function, so the first failure did not mark the build file as known.
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace kelvatrix::language::java::workspace
