/*
 * Checks how project directories and POM texts become configuration layers. Tests that depend on
 * files build a small tree in a temporary directory and call the full entry point with a fresh
 * workspace; tests about POM content pass the text straight to the decoding function and need no
 * files. Helpers print a layer as one line and name the installed loader, so that a table row can
 * state the whole expected outcome. The remaining tests pin down errors, warnings and the handling
 * of module paths.
 */
#include "language/java/workspace/project_configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "language/java/workspace/dependency_loader.h"
#include "language/java/workspace/maven_properties.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/problem.h"
#include "model/test_generation.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::workspace {
namespace {

namespace fs = std::filesystem;

// Files to create below a project root; a name ending in "/" is a directory.
void Lay(const osutils::testing::TemporaryDirectory& root, const std::vector<std::string>& files) {
  // Parents are created before a file is written, because an output stream does not create
  // directories and would fail without a word. Each pom.xml gets an empty project element so that
  // it can be decoded; other files stay empty, as their presence is all that counts here.
  for (const auto& f : files) {
    if (f.ends_with('/')) {
      fs::create_directories(root / f);
    } else {
      fs::create_directories(fs::path(root / f).parent_path());
      std::ofstream(root / f) << (f.ends_with("pom.xml") ? "<project></project>" : "");
    }
  }
}

// The layer's entries as text ("key=value" joined by "; "), or "no layer".
std::string LayerText(const model::config::LayerRef& layer) {
  if (layer == nullptr) return "no layer";
  std::string s;
  // The entries are printed in the order the map yields them, and the expected texts in the table
  // list their keys in that same order.
  for (const auto& [key, value] : layer->Map()) {
    // The question mark stays for a value that is neither a string nor a test-file location, so an
    // unexpected type shows up in the comparison instead of vanishing.
    std::string text = "?";
    if (const auto* v = value.As<std::string>()) text = *v;
    if (const auto* v = value.As<model::TestFileLocation>()) text = std::to_string(static_cast<int64_t>(*v));
    s += (s.empty() ? "" : "; ") + key + "=" + text;
  }
  return s;
}

// Tells the loaders apart by their dynamic type, so a test can see which branch installed one.
// "none" is the expected answer for modules below the workspace and for directories without a
// build file.
std::string LoaderKind(const model::Workspace& w) {
  const auto& loader = w.Project->DependencyLoader;
  if (loader == nullptr) return "none";
  if (dynamic_cast<DependencyLoaderMaven*>(loader.get())) return "maven";
  if (dynamic_cast<DependencyLoaderGradle*>(loader.get())) return "gradle";
  return "other";
}

// Runs the whole entry point over directory trees and compares the complete layer, so a missing
// entry fails a case just as an extra one does.
TEST(ParseProjectConfiguration, Directories) {
  // Shared by the two cases where a pom.xml lies at the root. The location prints as 2, the number
  // behind the tests-path-with-package setting, and the version is the default because the POM
  // written by the helper has no properties.
  const std::string mavenRoot =
      "Code.ConfigurationPath=pom.xml; Code.SourcePath=src/main/java; Code.SourceVersion=11; "
      "TestGeneration.TestFileLocation=2; TestGeneration.TestsPath=src/test/java";
  // The directory is both the place the parser is pointed at and, through its relation to the
  // root, what decides whether a loader is expected.
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::string directory;  // below the root
    std::string layer;
    std::string loader;
  } cases[] = {
      {"maven", {"pom.xml", "src/main/java/"}, "", mavenRoot, "maven"},
      {"maven before gradle", {"pom.xml", "build.gradle", "src/main/java/"}, "", mavenRoot, "maven"},
      {"build.gradle before build.gradle.kts",
       {"build.gradle", "build.gradle.kts", "src/"},
       "",
       "Code.ConfigurationPath=build.gradle; Code.SourcePath=src; TestGeneration.TestFileLocation=2; "
       "TestGeneration.TestsPath=src/test/java",
       "gradle"},
      {"kotlin build file",
       {"build.gradle.kts"},
       "",
       "Code.ConfigurationPath=build.gradle.kts; Code.SourcePath=src/main/java; TestGeneration.TestFileLocation=2; "
       "TestGeneration.TestsPath=src/test/java",
       "gradle"},
      {"a bare src directory", {"src/"}, "", "Code.SourcePath=src; TestGeneration.TestsPath=src", "none"},
      {"a directory named src", {"lib/src/src/"}, "lib/src", "no layer", "none"},
      {"nothing", {"lib/"}, "lib", "no layer", "none"},
      {"a module below the workspace",
       {"sub/module/pom.xml", "sub/module/src/"},
       "sub/module",
       "Code.ConfigurationPath=pom.xml; Code.SourcePath=sub/module/src; Code.SourceVersion=11; "
       "TestGeneration.TestFileLocation=2; TestGeneration.TestsPath=sub/module/src/test/java",
       "none"},
      {"a gradle module below the workspace",
       {"sub/build.gradle"},
       "sub",
       "Code.ConfigurationPath=build.gradle; Code.SourcePath=sub/src/main/java; TestGeneration.TestFileLocation=2; "
       "TestGeneration.TestsPath=sub/src/test/java",
       "none"},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory and workspace. A shared one would let build files and an
    // installed loader from an earlier row leak into the next.
    osutils::testing::TemporaryDirectory root;
    Lay(root, c.files);
    // The data path stays the root even when the case parses a deeper directory; that difference
    // is what makes sub/module a module rather than the workspace.
    model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
    ProjectConfigurationResult r = parseProjectConfiguration(w, root / c.directory);
    // The text behind the assertion is evaluated on failure alone, so the null error of a passing
    // case is not dereferenced.
    ASSERT_EQ(r.Err, nullptr) << c.name << ": " << r.Err->Text();
    EXPECT_TRUE(r.Problems.empty()) << c.name;
    EXPECT_EQ(LayerText(r.Layer), c.layer) << c.name;
    EXPECT_EQ(LoaderKind(w), c.loader) << c.name;
  }
}

// Three ways to fail at different depths: while looking for the build file, while decoding it, and
// while relating the directory to the data path.
TEST(ParseProjectConfiguration, Failures) {
  {
    // A directory where the build file would be.
    osutils::testing::TemporaryDirectory root;
    Lay(root, {"pom.xml/"});
    model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
    ProjectConfigurationResult r = parseProjectConfiguration(w, root.Path());
    ASSERT_NE(r.Err, nullptr);
    EXPECT_NE(r.Err->Text().find("not a file"), std::string::npos) << r.Err->Text();
    EXPECT_EQ(r.Layer, nullptr);
  }
  {
    // A broken POM fails naming it, and the loader stays installed.
    osutils::testing::TemporaryDirectory root;
    // The elements are left open, so reading the file succeeds and decoding it fails.
    std::ofstream(root / "pom.xml") << "<project><build>";
    model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
    ProjectConfigurationResult r = parseProjectConfiguration(w, root.Path());
    ASSERT_NE(r.Err, nullptr);
    // The full path is expected because the wrapper around the decoding adds it; the decoding
    // function itself sees just the text.
    EXPECT_NE(r.Err->Text().find(root / "pom.xml"), std::string::npos) << r.Err->Text();
    EXPECT_EQ(r.Layer, nullptr);
    // The loader is installed before the POM is read, and this check holds that order in place.
    EXPECT_EQ(LoaderKind(w), "maven");
  }
  {
    // A directory the data path does not lead to.
    osutils::testing::TemporaryDirectory root;
    model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
    EXPECT_NE(parseProjectConfiguration(w, "relative/dir").Err, nullptr);
  }
}

// The key must be absent from the new layer, not merely equal to the project's value, since the
// layer leaves it out when the project already has one.
TEST(ParseProjectConfiguration, KeepsAConfigurationPathTheProjectSets) {
  osutils::testing::TemporaryDirectory root;
  Lay(root, {"pom.xml"});
  model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
  w.Project->Configuration->Set("Code.ConfigurationPath", std::string("build/custom-pom.xml"));
  ProjectConfigurationResult r = parseProjectConfiguration(w, root.Path());
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_FALSE(r.Layer->GetIfExists("Code.ConfigurationPath").found);
}

// Wraps the fragments in a complete POM. An empty build argument still leaves an empty build
// element, so those cases also cover a build section without content.
std::string PomWith(const std::string& properties, const std::string& build = "") {
  return "<project><modelVersion>4.0.0</modelVersion><properties>" + properties + "</properties><build>" + build +
         "</build></project>";
}

// Yields the content of a build element with one compiler plugin, for use as the second argument
// of the helper above.
std::string CompilerPlugin(const std::string& configuration) {
  return "<plugins><plugin><groupId>org.apache.maven.plugins</groupId><artifactId>maven-compiler-plugin</artifactId>"
         "<configuration>" +
         configuration + "</configuration></plugin></plugins>";
}

// Covers the order of precedence, the resolving of references and the fallbacks, all through the
// layer's version entry rather than the resolver directly.
TEST(ParseProjectConfiguration, JavaSourceVersion) {
  struct Case {
    std::string name;
    std::string pom;
    std::string version;
    // An empty list means that no problem at all is expected. The cycle case lists two texts,
    // since one of its properties ends as naming itself and the other as naming something already
    // erased.
    std::vector<std::string> problems;  // texts each problem holds
  } cases[] = {
      {"no version settings", PomWith(""), "11", {}},
      {"java.version", PomWith("<java.version>17</java.version>"), "17", {}},
      {"a reference to java.version",
       PomWith("<java.version>21</java.version><maven.compiler.source>${java.version}</maven.compiler.source>"), "21",
       {}},
      {"blanks inside the reference", PomWith("<java.version>21</java.version><maven.compiler.source> ${ java.version }"
                                              " </maven.compiler.source>"),
       "21", {}},
      {"the compiler plugin wins, trimmed",
       PomWith("<java.version>21</java.version><maven.compiler.source>17</maven.compiler.source>",
               CompilerPlugin("<source> 1.8 </source>")),
       "1.8", {}},
      {"only the first compiler plugin counts",
       PomWith("<java.version>21</java.version>",
               "<plugins><plugin><artifactId>maven-compiler-plugin</artifactId></plugin><plugin><artifactId>"
               "maven-compiler-plugin</artifactId><configuration><source>1.7</source></configuration></plugin>"
               "</plugins>"),
       "21", {}},
      {"an unknown reference falls back to java.version",
       PomWith("<java.version>15</java.version><maven.compiler.source>${missing}</maven.compiler.source>"), "15",
       {"unknown identifier", "missing"}},
      {"java.version referencing itself", PomWith("<java.version>${java.version}</java.version>"), "11",
       {"identifier references itself", "java.version"}},
      {"a chain over several passes",
       PomWith("<a>${b}</a><b>${c}</b><c>9</c><maven.compiler.source>${a}</maven.compiler.source>"), "9", {}},
      {"text around a reference stays as written",
       PomWith("<maven.compiler.source>v${java.version}</maven.compiler.source>"), "v${java.version}", {}},
      {"a dangling reference anywhere warns", PomWith("<other>${nothing}</other>"), "11", {"nothing"}},
      {"a cycle ends", PomWith("<x>${y}</x><y>${x}</y>"), "11", {"identifier references itself", "unknown identifier"}},
  };
  for (const auto& c : cases) {
    // The project path need not exist, because the text is passed in and the directory checks
    // merely fall back to the default source path.
    ProjectConfigurationResult r = parseProjectConfigurationMavenData("/nonexistent", ".", c.pom);
    ASSERT_EQ(r.Err, nullptr) << c.name << ": " << r.Err->Text();
    auto version = r.Layer->GetIfExists("Code.SourceVersion");
    ASSERT_TRUE(version.found) << c.name;
    EXPECT_EQ(*version.value.As<std::string>(), c.version) << c.name;
    std::string all;
    // The problems are joined into one text, so a case can name fragments without fixing which
    // problem holds them or in what order they come.
    for (const auto& p : r.Problems) all += p->Text() + "\n";
    if (c.problems.empty()) EXPECT_TRUE(r.Problems.empty()) << c.name << ": " << all;
    for (const auto& text : c.problems) EXPECT_NE(all.find(text), std::string::npos) << c.name << ": " << all;
  }
}

// Shows which settings are copied and which are interpreted: the encoding keeps its reference,
// while the tests directory is joined to the module or expanded from the base directory.
TEST(ParseProjectConfiguration, MavenSettingsAsWritten) {
  ProjectConfigurationResult r = parseProjectConfigurationMavenData(
      "/nonexistent", "module",
      PomWith("<enc>UTF-8</enc><project.build.sourceEncoding>${enc}</project.build.sourceEncoding>",
              "<testSourceDirectory>tests</testSourceDirectory>"));
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(*r.Layer->GetIfExists("Code.SourceCharsetArgument").value.As<std::string>(), "${enc}");
  // A relative tests directory is the module's own, as Maven reads it.
  EXPECT_EQ(*r.Layer->GetIfExists("TestGeneration.TestsPath").value.As<std::string>(), "module/tests");
  // Neither candidate source directory exists under the made-up path, so the conventional one is
  // expected.
  EXPECT_EQ(*r.Layer->GetIfExists("Code.SourcePath").value.As<std::string>(), "module/src/main/java");
  // Both spellings must give the same absolute path, with no module prefix added, since a path
  // that starts with a slash skips the join.
  for (const char* basedir : {"${project.basedir}", "${basedir}"}) {
    r = parseProjectConfigurationMavenData(
        "/nonexistent/module", "module",
        PomWith("", std::string("<testSourceDirectory>") + basedir + "/src/it/java</testSourceDirectory>"));
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(*r.Layer->GetIfExists("TestGeneration.TestsPath").value.As<std::string>(),
              "/nonexistent/module/src/it/java");
  }
  // Without the encoding property the key is left out entirely instead of being set to an empty
  // text.
  r = parseProjectConfigurationMavenData("/nonexistent", "module", PomWith(""));
  EXPECT_FALSE(r.Layer->GetIfExists("Code.SourceCharsetArgument").found);
  // Well-formed markup with a different root element must still fail to decode.
  EXPECT_NE(parseProjectConfigurationMavenData("/nonexistent", ".", "<other/>").Err, nullptr);
}

// A sub-module's tests directory lies in the sub-module, whether the POM names it
// relative to itself or leaves Maven's default.
TEST(ParseProjectConfiguration, ASubModulesTestsDirectoryIsReadAgainstItsOwnFolder) {
  osutils::testing::TemporaryDirectory root;
  fs::create_directories(root / "app/src/main/java");
  fs::create_directories(root / "core/src/main/java");
  // The root POM lists its modules, yet the parser is called once per directory here and each POM
  // is read by itself.
  std::ofstream(root / "pom.xml") << "<project><packaging>pom</packaging><modules><module>app</module>"
                                     "<module>core</module></modules></project>";
  std::ofstream(root / "app/pom.xml") << PomWith("", "<testSourceDirectory>src/test/java2</testSourceDirectory>");
  std::ofstream(root / "core/pom.xml") << PomWith("");
  // The root expects the plain default, app its own directory name below app, and core the default
  // below core.
  struct Case {
    std::string directory;
    std::string tests;
  } cases[] = {{"", "src/test/java"}, {"app", "app/src/test/java2"}, {"core", "core/src/test/java"}};
  for (const Case& c : cases) {
    model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
    ProjectConfigurationResult r = parseProjectConfiguration(w, root / c.directory);
    ASSERT_EQ(r.Err, nullptr) << c.directory << ": " << r.Err->Text();
    EXPECT_EQ(*r.Layer->GetIfExists("TestGeneration.TestsPath").value.As<std::string>(), c.tests) << c.directory;
  }
}

// Uses the file-based entry point because the wrapping of errors into problems happens there; the
// decoding function returns them bare.
TEST(ParseProjectConfiguration, PropertyWarningsAreProblemsOfThePOM) {
  osutils::testing::TemporaryDirectory root;
  std::ofstream(root / "pom.xml") << PomWith("<maven.compiler.source>${nope}</maven.compiler.source>");
  model::Workspace w = model::NewWorkspaceForDataPath(root / "cache", root.Path());
  ProjectConfigurationResult r = parseProjectConfiguration(w, root.Path());
  ASSERT_EQ(r.Err, nullptr);
  // One unresolved reference gives exactly one problem. The assertion stops the test before the
  // index below could run past the end.
  ASSERT_EQ(r.Problems.size(), 1u);
  const Problem* p = AsProblem(r.Problems[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Severity, ProblemSeverityWarning);
  EXPECT_EQ(p->Category, ProblemCategoryProject);
  EXPECT_EQ(p->File, "pom.xml");
  // The original error must remain reachable inside the problem, so callers can still test for its
  // kind.
  EXPECT_TRUE(ContainsError(p->Err, ErrUnknownIdentifier));
}

}  // namespace
}  // namespace kelvatrix::language::java::workspace
