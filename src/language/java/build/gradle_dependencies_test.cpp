/*
 * Checks the reading of Gradle's dependency report on a stored output, on small hand-written ones
 * and on a real run. Trees are compared as single lines of text through TreeText, so a mismatch
 * shows both trees whole. The real run resolves from a repository written to disk and keeps
 * Gradle's home in the temporary directory.
 */
#include "language/java/build/gradle_dependencies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "language/java/build/dependency_test_support.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build {
namespace {

using testing::ReadFixture;
using testing::TreeText;

// What the parser has to pass before the first configuration: the task line, then dashes, project
// name and dashes. The cases without it show that nothing is read when a part is missing.
const std::string kHeader =
    "> Task :dependencies\n\n------------------------------------------------------------\nRoot project 'demo'\n"
    "------------------------------------------------------------\n\n";

TEST(GradleDependencies, ReadsGradle4sOutput) {
  std::string output = ReadFixture("src/language/java/build/testdata/gradle441_dependencies.txt");
  // ReadFixture gives an empty string for a file it cannot open, so this tells a missing fixture
  // from a parser that finds nothing.
  ASSERT_FALSE(output.empty());
  const std::string main =
      "org.apache.commons:commons-lang3@3.14.0 org.apache.commons:commons-text@1.10.0{"
      "org.apache.commons:commons-lang3@3.14.0}";
  // The test configurations hold everything of the main ones and add junit after it.
  const std::string test = main + " junit:junit@4.13.2{org.hamcrest:hamcrest-core@1.3}";
  // compile (its "Download" lines passed over), compileClasspath, default, runtime,
  // runtimeClasspath, then the four test configurations.
  std::string all;
  // Five times the main tree and four times the test tree, because the parser does not merge
  // configurations: commons-lang3 appears again in each of them.
  for (const std::string* part : {&main, &main, &main, &main, &main, &test, &test, &test, &test})
    all += (all.empty() ? "" : " ") + *part;
  EXPECT_EQ(TreeText(gradleDependenciesOutput(output)), all);
}

TEST(GradleDependenciesOutput, Cases) {
  struct Case {
    std::string name;
    std::string output;
    std::string tree;
  } cases[] = {
      {"resolved versions and markers",
       kHeader + "compileClasspath - Compile classpath for source set 'main'.\n"
                 "+--- org.springframework:spring-core:5.3.0 -> 5.3.9\n"
                 "|    \\--- org.springframework:spring-jcl:5.3.9\n"
                 "+--- org.example:managed -> 2.0\n"
                 "+--- project :lib\n"
                 "\\--- com.google.guava:guava:31.1-jre (*)\n",
       "org.springframework:spring-core@5.3.9{org.springframework:spring-jcl@5.3.9} org.example:managed@2.0 "
       "com.google.guava:guava@31.1-jre"},
      {"sections start afresh and end at the legend",
       kHeader + "api - API dependencies. (n)\nNo dependencies\n\n"
                 "compileClasspath - Compile classpath.\n+--- a:a:1\n|    \\--- b:b:2\n\n"
                 "productionRuntimeClasspath\n\\--- c:c:3\n\n"
                 "(*) - dependencies omitted (listed previously)\n\nlater - Not read.\n\\--- d:d:4\n",
       "a:a@1{b:b@2} c:c@3"},
      {"a line that is no header ends the reading",
       kHeader + "compile - Compile.\n\\--- a:a:1\n\nA web-based, searchable dependency report is available\n"
                 "x - y\n\\--- b:b:2\n",
       "a:a@1"},
      {"no task line", "compile - Compile.\n\\--- a:a:1\n", ""},
      {"no dashes", "> Task :dependencies\ncompile - Compile.\n\\--- a:a:1\n", ""},
      {"nothing after the dashes", "> Task :dependencies\n----------------------------\nRoot project\n", ""},
      {"deeper and back",
       kHeader + "c - C.\n+--- a:a:1\n|    +--- b:b:2\n|    |    \\--- c:c:3\n|    \\--- d:d:4\n\\--- e:e:5\n",
       "a:a@1{b:b@2{c:c@3} d:d@4} e:e@5"},
  };
  // In "deeper and back" the prefixes of a, b and c are 4, 9 and 14 characters long. d with 9
  // closes the level of c and becomes a sibling of b, and e with 4 returns to the top. In the case
  // of the line that is no header, "x - y" would pass as a header but comes after the reading has
  // ended.
  for (const auto& c : cases) EXPECT_EQ(TreeText(gradleDependenciesOutput(c.output)), c.tree) << c.name;
}

// Each line is indented five characters more than the one before, so without a limit the tree
// would be 3000 entries deep, and functions that walk it by recursion would go as deep.
TEST(GradleDependenciesOutput, NestingStopsAtTheDepthLimit) {
  std::string output = kHeader + "compile - Compile.\n";
  std::string prefix;
  for (int i = 0; i < 3000; ++i) {
    output += prefix + "\\--- d:d" + std::to_string(i) + ":1\n";
    prefix += "     ";
  }
  // Back at the first prefix length, this entry must land at the top level, whatever happened to
  // the lines beyond the limit.
  output += "\\--- last:last:1\n";
  std::vector<Dependency> tree = gradleDependenciesOutput(output);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[1].Name, "last:last");
  std::size_t depth = 0;
  for (const Dependency* d = &tree[0]; d != nullptr; d = d->Children.empty() ? nullptr : &d->Children.back()) ++depth;
  // The entries past the limit are kept as siblings in the deepest list, so the depth is exactly
  // the limit.
  EXPECT_EQ(depth, kMaxDependencyTreeDepth);
}

// Writes a module in the layout of a Maven repository, so base 1.0 becomes
// org/example/base/1.0/base-1.0.pom with a jar beside it. The jar may be empty, since listing
// dependencies compiles nothing.
void WriteModule(const std::string& repository, const std::string& artifact, const std::string& version,
                 const std::string& dependencies) {
  std::string dir = repository + "/org/example/" + artifact + "/" + version;
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/" + artifact + "-" + version + ".pom")
      << "<project><modelVersion>4.0.0</modelVersion><groupId>org.example</groupId><artifactId>" << artifact
      << "</artifactId><version>" << version << "</version><dependencies>" << dependencies
      << "</dependencies></project>\n";
  std::ofstream(dir + "/" + artifact + "-" + version + ".jar") << "";
}

// The machine's Gradle on a project whose libraries come from a repository on disk.
TEST(GradleDependencies, RunsTheRealGradle) {
  osutils::testing::TemporaryDirectory dir;
  std::string repository = dir / "repository";
  WriteModule(repository, "base", "1.0", "");
  // Two versions of base make a conflict: app-lib asks for 1.0 and the project for 1.1. Gradle
  // takes the higher one and prints "1.0 -> 1.1" below app-lib.
  WriteModule(repository, "base", "1.1", "");
  WriteModule(repository, "app-lib", "1.0",
              "<dependency><groupId>org.example</groupId><artifactId>base</artifactId><version>1.0</version>"
              "</dependency>");
  std::string project = dir / "project";
  std::filesystem::create_directories(project);
  std::ofstream(project + "/build.gradle") << "apply plugin: 'java'\n"
                                           << "repositories { maven { url 'file://" << repository << "' } }\n"
                                           << "dependencies {\n  compile 'org.example:app-lib:1.0'\n"
                                           << "  compile 'org.example:base:1.1'\n}\n";
  // Asks for no daemon, so that no Gradle process lives on with files in a directory the test
  // removes.
  std::ofstream(project + "/gradle.properties") << "org.gradle.daemon=false\n";
  ::setenv("GRADLE_USER_HOME", (dir / "gradle-home").c_str(), 1);
  // Gradle finds its home through the variable set above, because the command is run with this
  // process's environment.
  GradleDependenciesResult r = GradleDependencies(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_FALSE(r.Dependencies.empty());
  // Only the first two entries are compared, as later configurations repeat the same libraries.
  // Below app-lib stands base 1.1, the resolved version and not the one its POM names.
  EXPECT_EQ(TreeText({r.Dependencies[0], r.Dependencies[1]}),
            "org.example:app-lib@1.0{org.example:base@1.1} org.example:base@1.1");

  // Opening the file again replaces the working build, so Gradle now fails on the script itself.
  std::ofstream(project + "/build.gradle") << "this is no build";
  r = GradleDependencies(project);
  ASSERT_NE(r.Err, nullptr);
  // The project's path in the text tells the user which project failed.
  EXPECT_NE(r.Err->Text().find(project), std::string::npos);
  ::unsetenv("GRADLE_USER_HOME");
}

}  // namespace
}  // namespace kelvatrix::language::java::build
