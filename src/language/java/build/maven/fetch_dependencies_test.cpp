#include "language/java/build/maven/fetch_dependencies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build::maven {
namespace {

using osutils::testing::TemporaryDirectory;

// A stand-in for mvn first on PATH that counts its starts and prints a list and a
// tree of one library for the goals it is given.
class CountingMaven {
 public:
  CountingMaven() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    std::string script = bin_ / "mvn";
    EXPECT_EQ(osutils::WriteFileAtomically(
                  script,
                  "#!/bin/sh\necho \"$*\" >> " + osutils::testing::ShellQuote(bin_ / "starts") +
                      "\nfor a in \"$@\"; do case $a in\n"
                      "dependency:list) printf '[INFO] --- dependency:3.6.1:list (default-cli) @ p ---\\n"
                      "[INFO]    org.ex:lib:jar:1.0:compile\\n' ;;\n"
                      "dependency:tree) printf '[INFO] --- dependency:3.6.1:tree (default-cli) @ p ---\\n"
                      "[INFO] org.ex:p:jar:1.0\\n[INFO] \\\\- org.ex:lib:jar:1.0:compile\\n' ;;\n"
                      "esac; done\nexit 0\n",
                  0755),
              nullptr);
    ::setenv("PATH", (bin_.Path() + ":" + path_).c_str(), 1);
  }
  ~CountingMaven() { ::setenv("PATH", path_.c_str(), 1); }

  int Starts() const {
    std::string text = osutils::ReadFile(bin_ / "starts").Bytes;
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

 private:
  TemporaryDirectory bin_;
  std::string path_;
};

std::string TreeNames(const DependenciesResult& r) {
  std::string s;
  for (const auto& d : r.Dependencies) {
    s += d.Name + "@" + d.Version;
    for (const auto& c : d.Children) s += " " + c.Name + "@" + c.Version;
  }
  return s;
}

// The dependency loader's tree and the fetch's list come from one Maven start in
// either order; a changed POM, or a second ask of the same reader, starts it again.
TEST(MavenReport, TheLoaderAndTheFetchShareOneMavenStart) {
  CountingMaven maven;
  TemporaryDirectory dir;
  const std::string cache = dir / "cache", pom = dir / "pom.xml";
  ASSERT_EQ(osutils::WriteFileAtomically(pom, "<project/>", 0644), nullptr);

  DependenciesResult tree = ReportedDependencies(cache, pom);
  ASSERT_EQ(tree.Err, nullptr);
  EXPECT_EQ(TreeNames(tree), "org.ex:p@1.0 org.ex:lib@1.0");
  ArtifactsResult fetched = FetchDependencies(cache, dir.Path() + "/./pom.xml");
  ASSERT_EQ(fetched.Err, nullptr);
  ASSERT_EQ(fetched.Artifacts.size(), 1u);
  EXPECT_EQ(maven.Starts(), 1);

  // The fetch first, then the loader.
  ASSERT_EQ(osutils::WriteFileAtomically(pom, "<project></project>", 0644), nullptr);
  ASSERT_EQ(FetchDependencies(cache, pom).Err, nullptr);
  EXPECT_EQ(TreeNames(ReportedDependencies(cache, pom)), "org.ex:p@1.0 org.ex:lib@1.0");
  EXPECT_EQ(maven.Starts(), 2);

  // Each run served both: the next ask starts Maven again, as does a changed POM.
  ASSERT_EQ(ReportedDependencies(cache, pom).Err, nullptr);
  EXPECT_EQ(maven.Starts(), 3);
  ASSERT_EQ(osutils::WriteFileAtomically(pom, "<project> </project>", 0644), nullptr);
  ASSERT_EQ(FetchDependencies(cache, pom).Err, nullptr);
  EXPECT_EQ(maven.Starts(), 4);
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
