/*
 * Exercises the fetch on real folders with the real javac and Maven, one temporary directory per
 * test. Small helpers write Java projects whose classes use each other, and the tests then look at
 * the returned artifacts, the problems and the files left in the cache. Failures of single
 * dependencies are expected among the problems, while a malformed or cyclic dependency file must
 * fail the whole fetch. The Maven test first fills a kept repository and works on a copy of it.
 * Several tests fetch twice into one cache, so the order of their steps matters.
 */
#include "language/java/build/fetch_dependencies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "executil/run.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/copy_directory.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::build {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because an ofstream does not. Opening truncates, so a second
// call for the same path replaces the content, and the temporary stream is closed at the end of
// the statement, before the next step reads the file.
void Write(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << content;
}

// Joins name and version with "@". The custom dependencies' version itself starts with that sign,
// hence the double one in the expectations: "kelvatrix/sources/c" + "@" + "@dev".
std::string Names(const std::vector<ArtifactRef>& artifacts) {
  std::string s;
  for (const auto& a : artifacts) s += (s.empty() ? "" : " ") + a->Name() + "@" + a->Version();
  return s;
}

// A Java project with one class in package `name`, named by its first letter, that
// uses the classes of `uses`.
void JavaProject(const std::string& root, const std::string& name, const std::vector<std::string>& uses,
                 const std::string& dependencyFile) {
  // One field per used class, so that the class compiles only when its dependencies are on the
  // class path: uses {"b", "c"} gives "  b.B b;" and "  c.C c;".
  std::string body;
  for (const auto& u : uses) body += "  " + u + "." + char(std::toupper(u[0])) + " " + u + ";\n";
  // For the name "a" this is a/src/a/A.java with "package a;" and the class A, as javac wants a
  // public class in a file of its own name.
  Write(root + "/" + name + "/src/" + name + "/" + char(std::toupper(name[0])) + ".java",
        "package " + name + ";\npublic class " + char(std::toupper(name[0])) + " {\n" + body + "}\n");
  // An empty text means no dependency file at all, which is a different case from an empty file.
  if (!dependencyFile.empty()) Write(root + "/" + name + "/.kelvatrix/dependencies", dependencyFile);
}

// The file of a mixes a relative entry, an empty line and an absolute entry. It lists b before c,
// yet b needs c, so c has to be compiled first.
TEST(CustomDependencies, CompilesDependenciesFirstWithRealJavac) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  JavaProject(dir.Path(), "a", {"b", "c"}, "../b\n\n" + (dir / "c") + "\n");
  JavaProject(dir.Path(), "b", {"c"}, "../c\n");
  JavaProject(dir.Path(), "c", {}, "");

  NeedFetchResult need = NeedFetchDependencies(cache, dir / "a");
  EXPECT_TRUE(need.Need);
  ArtifactsResult r = FetchDependencies(cache, dir / "a");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // Adds a failure for each problem instead of checking for an empty list, so that the texts show
  // what went wrong.
  for (const auto& p : r.Problems) ADD_FAILURE() << p->Text();
  // c is reached both through b and directly from a, but is listed once and ahead of b.
  EXPECT_EQ(Names(r.Artifacts), "kelvatrix/sources/c@@dev kelvatrix/sources/b@@dev");
  EXPECT_EQ(r.Artifacts[1]->BinaryPath(), "kelvatrix/binaries/b");
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/binaries/c/c/C.class"));
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/binaries/b/b/B.class"));
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/sources/b/src/b/B.java"));
  // The project itself is no dependency of its own, so no copy of it is made.
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/a"));
  // The copy of b names the copy of c.
  EXPECT_EQ(osutils::ReadFile(cache + "/kelvatrix/sources/b/.kelvatrix/dependencies").Bytes,
            cache + "/kelvatrix/sources/c\n");
  // Still needed right after a successful fetch: without a POM there is no checksum to compare.
  EXPECT_TRUE(NeedFetchDependencies(cache, dir / "a").Need);

  // The copy of b inside the cache takes the copies there without copying again.
  fs::remove(cache + "/kelvatrix/binaries/c/c/C.class");
  // The class file removed above is the probe: had c been compiled again, C.class would be back.
  // The path ends in a slash, which must not keep it from being known as a folder of the cache.
  r = FetchDependencies(cache, cache + "/kelvatrix/sources/b/");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Artifacts), "kelvatrix/sources/c@@dev");
  EXPECT_EQ(r.Artifacts[0]->BinaryPath(), "kelvatrix/binaries/c");
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/binaries/c/c/C.class"));
}

// Each of the three entries meets its own fate, and the fetch as a whole still succeeds with the
// one library that worked.
TEST(CustomDependencies, FailuresOfOneDependencyAreProblems) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  // "one/lib" and "two/lib" share their base name; "empty" has no Java file.
  JavaProject(dir.Path(), "a", {}, (dir / "one/lib") + "\n" + (dir / "two/lib") + "\n" + (dir / "empty") + "\n");
  JavaProject(dir / "one", "lib", {}, "");
  JavaProject(dir / "two", "lib", {}, "");
  fs::create_directories(dir / "empty");
  ArtifactsResult r = FetchDependencies(cache, dir / "a");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Artifacts), "kelvatrix/sources/lib@@dev");
  // The problems come in the order of the dependency file: first the name clash, then the folder
  // without Java files.
  ASSERT_EQ(r.Problems.size(), 2u);
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrDuplicateEntry)) << r.Problems[0]->Text();
  // The problem names two/lib, so the entry listed first, one/lib, holds the shared name.
  EXPECT_NE(r.Problems[0]->Text().find(dir / "two/lib"), std::string::npos);
  EXPECT_NE(r.Problems[1]->Text().find(dir / "empty"), std::string::npos) << r.Problems[1]->Text();
  // The first "lib" is the folder of the copy, the second the package, and L the class named after
  // its first letter.
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/binaries/lib/lib/L.class"));
}

// A dependency file may name any folder of the machine: only folders below the one
// that holds the project are copied, only their Java sources, within bounds, and a
// copy that fails is removed.
TEST(CustomDependencies, HostileDependencyFilesCopyOnlyBoundedJavaSourcesNearTheProject) {
  // Two sibling folders, "home" with the project and "outside" beside it, set the border: near
  // lies below the project's parent, far does not, and link stands inside home but leads out.
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  JavaProject(dir / "outside", "far", {}, "");
  JavaProject(dir / "home", "near", {}, "");
  Write(dir / "home/near/data.bin", std::string(4096, 'x'));
  Write(dir / "home/near/run.sh", "#!/bin/sh\n");
  // Given execute bits here so that the mode of the copy, checked below, cannot come from the
  // original.
  fs::permissions(dir / "home/near/src/near/N.java", fs::perms(0755));
  // The name ends in .java, so a filter on names alone would take it; only a look at the kind of
  // file leaves it out.
  fs::create_symlink("/etc/passwd", dir / "home/near/src/near/Passwd.java");
  fs::create_symlink(dir / "outside/far", dir / "home/link");
  JavaProject(dir / "home", "p", {"near"}, "../near\n../../outside/far\n../link\n");
  ArtifactsResult r = FetchDependencies(cache, dir / "home/p");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // near is still fetched and compiled although the two entries after it are refused.
  EXPECT_EQ(Names(r.Artifacts), "kelvatrix/sources/near@@dev");
  ASSERT_EQ(r.Problems.size(), 2u);
  // Holds for the link too, which is judged by the folder it leads to and not by where it stands.
  for (const auto& p : r.Problems) EXPECT_NE(p->Text().find("outside"), std::string::npos) << p->Text();
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/far"));
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/link"));
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/binaries/near/near/N.class"));
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/near/data.bin"));
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/near/run.sh"));
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/near/src/near/Passwd.java"));
  // 0755 becomes 0640: no execute bits and nothing for others.
  EXPECT_EQ(fs::status(cache + "/kelvatrix/sources/near/src/near/N.java").permissions(), fs::perms(0640));

  // The user may allow folders anywhere.
  ::setenv("KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT", "true", 1);
  // The variable is unset right after this call and before the assertions, since a failing ASSERT
  // leaves the test at once and would otherwise pass the setting on to later tests.
  r = FetchDependencies(cache, dir / "home/p");
  ::unsetenv("KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT");
  ASSERT_EQ(r.Err, nullptr);
  // Now far is compiled as well, in the same cache that refused it before.
  EXPECT_TRUE(fs::exists(cache + "/kelvatrix/binaries/far/far/F.class")) << Names(r.Artifacts);

  // Too many Java files: nothing of the copy stays.
  for (int i = 0; i <= 20000; ++i) Write(dir / ("home/many/src/F" + std::to_string(i) + ".java"), "class F {}\n");
  // The project q needs no sources of its own; the dependency file alone makes it one with custom
  // dependencies.
  Write(dir / "home/q/.kelvatrix/dependencies", "../many\n");
  r = FetchDependencies(cache, dir / "home/q");
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Problems.size(), 1u);
  // The loop above wrote F0 to F20000, which is 20001 files, one past the bound.
  EXPECT_NE(r.Problems[0]->Text().find("more than 20000 Java files"), std::string::npos) << r.Problems[0]->Text();
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix/sources/many"));
}

// The temporary directory's path is absolute, so the case of a relative project needs the same
// folder expressed from the working directory.
std::string RelativeToWorkingDirectory(const std::string& path) {
  return fs::relative(path, fs::current_path()).string();
}

TEST(CustomDependencies, DependencyFiles) {
  osutils::testing::TemporaryDirectory dir;
  Write(dir / "p/.kelvatrix/dependencies", "../lib\n\n/abs/x\n");
  PathsResult listed = readCustomDependencyFile(dir / "p");
  ASSERT_EQ(listed.Err, nullptr);
  // "../lib" is resolved against the project p and normalised to the folder beside it, the empty
  // line is skipped, and /abs/x is taken although nothing exists there: reading the list does not
  // look at the folders.
  EXPECT_EQ(listed.Paths, (std::vector<std::string>{dir / "lib", "/abs/x"}));
  // A missing file is an error for the reader itself. FetchDependencies does not get that far,
  // because it checks for the file first.
  EXPECT_NE(readCustomDependencyFile(dir / "none").Err, nullptr);

  struct Case {
    std::string name;
    std::string project;
    std::string file;
    Error err;
  } cases[] = {
      {"a cycle", dir / "a", "../b\n", ErrCyclicDependency},
      {"a relative project makes relative entries", RelativeToWorkingDirectory(dir / "rel"), "../b\n",
       ErrMalformedData},
      {"the root", dir / "r1", "/\n", ErrMalformedData},
      {"a dot", dir / "r2", (dir / "x") + "/.\n", ErrMalformedData},
      {"two dots", dir / "r3", (dir / "x") + "/..\n", ErrMalformedData},
      {"up to the root", dir / "r4", "../../../../../../../../../../../..\n", ErrMalformedData},
  };
  // Closes the cycle of the first case: a names b, and b names a.
  Write(dir / "b/.kelvatrix/dependencies", "../a\n");
  for (const auto& c : cases) {
    Write(c.project + "/.kelvatrix/dependencies", c.file);
    // A fresh map for each case, since folders noted in one walk would change the outcome of the
    // next.
    std::map<std::string, bool> visited;
    PathsResult r = collectCustomDependencies(c.project, visited);
    ASSERT_NE(r.Err, nullptr) << c.name;
    EXPECT_TRUE(ContainsError(r.Err, c.err)) << c.name << ": " << r.Err->Text();
    // The fetch fails with it too.
    if (c.project.starts_with('/')) {
      // Only absolute projects are fetched here; the relative one is tested through the collecting
      // step alone.
      ArtifactsResult fetched = FetchDependencies(dir / "cache", c.project);
      EXPECT_NE(fetched.Err, nullptr) << c.name << ": " << Names(fetched.Artifacts);
    }
  }

  // Neither a POM nor a dependency file: nothing to fetch, and always a fetch to do.
  fs::create_directories(dir / "plain");
  // The early return of an empty result: no artifacts, no problems and no error.
  ArtifactsResult r = FetchDependencies(dir / "cache", dir / "plain");
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_TRUE(r.Artifacts.empty());
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_TRUE(NeedFetchDependencies(dir / "cache", dir / "plain").Need);
}

// Fills the kept Maven repository with what the fixture project needs, so that the
// copies the tests fetch in need no download; a warm one is left alone.
void WarmKeptRepository() {
  // Two files stand for the whole repository: the sources of the fixture's library, and the Maven
  // plugin that fetches them. When both exist, Maven is not run.
  std::string kept = kvxMavenRepository();
  if (fs::exists(kept + "/org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0-sources.jar") &&
      fs::exists(kept + "/org/apache/maven/plugins/maven-dependency-plugin/2.8/maven-dependency-plugin-2.8.jar")) {
    return;
  }
  executil::Command cmd;
  cmd.Cmd = {"mvn", "-B", "-q", std::string("-Dmaven.repo.local=") + kvxMavenRepository(), "-f",
             std::string(kvxSourceDir()) + "/src/language/java/build/maven/testdata/project/pom.xml",
             "dependency:sources", "dependency:list"};
  cmd.EnvPassThrough = true;
  cmd.CombineOutput = true;
  // A first run downloads plugins and libraries, which can take any length of time.
  cmd.Timeout = executil::NoTimeout;
  executil::RunResult r = executil::Run(cmd);
  // A fatal assertion needs a function that returns void, which is why this helper gives no result
  // back. The output is printed when there is any, as Maven explains its failures there.
  ASSERT_EQ(r.Err, nullptr) << (r.Result ? r.Result->StdOut : "");
}

// With Maven Central behind the kept repository: sources of the compile scope are
// fetched and unpacked, tests are left out, a library without sources is a problem.
TEST(MavenFetch, FetchesAndUnpacksTheSourcesOfAProject) {
  // Must come before the copy below, which takes whatever the kept repository holds at that
  // moment.
  WarmKeptRepository();
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  std::string repository = cache + "/maven";
  fs::create_directories(cache);
  // The fetch works on a copy under the cache, so neither the made-up library nor the downloads of
  // this test reach the kept repository.
  Error copied = osutils::CopyDirectory(kvxMavenRepository(), repository);
  ASSERT_EQ(copied, nullptr) << copied->Text();
  // A library only this machine has, without sources anywhere.
  std::string local = repository + "/org/kelvatrix/fixture/nosources/1.0/nosources-1.0";
  Write(local + ".pom",
        "<project><modelVersion>4.0.0</modelVersion><groupId>org.kelvatrix.fixture</groupId><artifactId>nosources"
        "</artifactId><version>1.0</version></project>\n");
  // An empty jar is enough to resolve the library, as nothing here opens it.
  Write(local + ".jar", "");
  std::string project = dir / "project";
  ASSERT_EQ(osutils::CopyDirectory(std::string(kvxSourceDir()) + "/src/language/java/build/maven/testdata/fetch",
                                   project),
            nullptr);
  // A Maven project's custom dependency file is left alone.
  Write(project + "/.kelvatrix/dependencies", (dir / "elsewhere") + "\n");
  // The project's own local repository does not take the sources away from the cache.
  std::string own = dir / "own-repository";
  Write(project + "/.mvn/maven.config", "-Dmaven.repo.local=" + own + "\n");

  EXPECT_TRUE(NeedFetchDependencies(cache, project).Need);
  ArtifactsResult r = FetchDependencies(cache, project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // Only the libraries of the compile scope, the one without sources included.
  EXPECT_EQ(Names(r.Artifacts), "org/apache/commons/commons-lang3@3.14.0 org/kelvatrix/fixture/nosources@1.0");
  const ArtifactRef& lang = r.Artifacts[0];
  EXPECT_EQ(lang->BinaryPath(), "maven/org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0.jar");
  EXPECT_TRUE(fs::exists(cache + "/" + lang->BinaryPath()));
  ASSERT_EQ(lang->SourcePath(), "maven/org/apache/commons/commons-lang3/3.14.0/commons-lang3-3.14.0-sources");
  EXPECT_TRUE(fs::exists(cache + "/" + lang->SourcePath() + "/org/apache/commons/lang3/StringUtils.java"));
  // The unpacked sources get a settings file of their own, which is no part of the library's
  // archive.
  EXPECT_TRUE(fs::exists(cache + "/" + lang->SourcePath() + "/.kelvatrix/settings.json"));
  // An empty source path marks the library whose sources were not found; the matching problem is
  // checked next.
  EXPECT_EQ(r.Artifacts[1]->SourcePath(), "");
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrNoSuchFileOrDirectory)) << r.Problems[0]->Text();
  // The settings name the repository inside the cache, which is what has to win over the project's
  // maven.config.
  EXPECT_EQ(osutils::ReadFile(repository + "/maven-settings.xml").Bytes,
            "<settings>\n\t<localRepository>" + repository + "</localRepository>\n</settings>\n");
  // Custom dependencies are copied below this folder, so its absence shows that the project's
  // dependency file was not used.
  EXPECT_FALSE(fs::exists(cache + "/kelvatrix"));
  EXPECT_FALSE(fs::exists(own));

  // The successful fetch recorded the POM, so for the first time in this file no fetch is needed.
  EXPECT_FALSE(NeedFetchDependencies(cache, project).Need);
  // An XML comment changes nothing for Maven, but the check goes by the file's content, so it
  // counts as a change.
  std::ofstream(project + "/pom.xml", std::ios::app) << "<!-- changed -->\n";
  EXPECT_TRUE(NeedFetchDependencies(cache, project).Need);

  // A POM Maven cannot read fails the fetch.
  Write(project + "/pom.xml", "<project>");
  // The root element is never closed, so the POM is no well-formed XML.
  EXPECT_NE(FetchDependencies(cache, project).Err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::build
