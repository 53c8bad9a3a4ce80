/*
 * Checks both test-file searches against a small Maven tree written to a temporary directory. The
 * fixture writes the tree before each test, `Context` turns settings and filter strings into an
 * analysis context over it, and `Relative` makes the absolute results comparable with literal
 * lists. A table varies settings, filter and pattern for the search by context; the other tests
 * cover the error results and the search by name for a single source.
 */
#include "language/java/workspace/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/filter.h"
#include "model/test_generation.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::workspace {
namespace {

using Pattern = TestFileNamePattern;
using Settings = std::map<std::string, model::config::Value>;
using Paths = std::vector<std::string>;

// A Maven project with tests beside the sources, in the tests tree and generated.
class JavaTestFiles : public ::testing::Test {
 protected:
  // The files set name against place: Helper.java has no "Test" in its name and counts only
  // through lying in the tests tree, while TestUtils.java lies beside the sources and counts only
  // through its name. OtherTest.java sits in a second package, so a search narrowed to com/acme
  // has something to leave out.
  void SetUp() override {
    for (const char* path :
         {"src/main/java/com/acme/Foo.java", "src/main/java/com/acme/Bar.java", "src/main/java/com/acme/TestUtils.java",
          "src/main/java/com/acme/BarTest.java", "src/main/java/com/acme/BarKelvatrixTest.java", "README.md",
          "src/test/java/com/acme/TestFoo.java", "src/test/java/com/acme/FooTest.java",
          "src/test/java/com/acme/FooTests.java", "src/test/java/com/acme/Foo.java",
          "src/test/java/com/acme/Helper.java", "src/test/java/com/acme/FooKelvatrixTest.java",
          "src/test/java/com/other/OtherTest.java"}) {
      std::string abs = tmp / path;
      // The parent directory has to exist before the file is written. A failed ASSERT in SetUp
      // also keeps the test body from running on a partial tree.
      ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(abs), 0700), nullptr);
      ASSERT_EQ(osutils::WriteFileAtomically(abs, "class X {}\n", 0600), nullptr);
    }
  }

  // The settings over the Java defaults: next to source, several files per source.
  model::AnalyzeContext Context(const Settings& settings, const std::vector<std::string>& filters = {}) {
    model::AnalyzeContext context;
    context.Workspace =
        std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("", tmp.Path()).ForLanguage("java"));
    auto& store = *context.Workspace->Project->Configuration;
    store.Push();
    store.Set("TestGeneration.TestFileLocation", model::TestFileLocationNextToSource);
    store.Set("TestGeneration.TestFileQuantity", model::TestFileQuantityAllowMultipleFiles);
    store.Set("Code.SourcePath", std::string("src/main/java"));
    store.Set("TestGeneration.TestsPath", std::string("src/test/java"));
    // Set last, so that a case's value wins over the default for the same key: kTestsTree replaces
    // the location set above but keeps the quantity, which still allows several files.
    for (const auto& [k, v] : settings) store.Set(k, v);
    // With no filter strings `context.Filter` is left as constructed, which is the whole-project
    // search.
    if (!filters.empty()) {
      auto [arguments, err] = model::ParseFilterArguments(filters);
      // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a
      // function that returns one.
      EXPECT_EQ(err, nullptr);
      context.Filter = std::make_shared<model::Filter>(arguments);
    }
    return context;
  }

  // Sorted paths relative to the project.
  Paths Relative(const Paths& paths) {
    Paths out;
    for (const auto& p : paths) {
      // The slash in the prefix keeps a sibling such as /tmp/ab from passing as a path below
      // /tmp/a; the `+ 1` below then drops that slash.
      EXPECT_TRUE(p.starts_with(tmp.Path() + "/")) << p;
      out.push_back(p.substr(tmp.Path().size() + 1));
    }
    // Sorting makes the comparison independent of the search order. Duplicates stay, so an
    // expected list must name a path as often as it is found.
    std::sort(out.begin(), out.end());
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so each test gets its own directory and
  // tree.
  osutils::testing::TemporaryDirectory tmp;
};

// Several files per source stay allowed here, so a source filter yields its whole test package,
// Helper.java included. The single-file variant below yields only files named after the source.
const Settings kTestsTree = {{"TestGeneration.TestFileLocation", model::TestFileLocationTestsPathWithPackage}};
const Settings kTestsTreeSingle = {{"TestGeneration.TestFileLocation", model::TestFileLocationTestsPathWithPackage},
                                   {"TestGeneration.TestFileQuantity", model::TestFileQuantityEnforceSingleFile}};

TEST_F(JavaTestFiles, FindTestFiles) {
  struct Case {
    std::string name;
    Settings settings;
    std::vector<std::string> filters;
    Pattern pattern;
    Paths want;
  };
  // The `want` lists must be in sorted order, as `Relative` returns them. In the glob case both
  // patterns match Foo.java, which has four own test files in the tests tree, so eight entries are
  // expected, each path twice; the other sources matched by `*.java` have no test file named after
  // them there and add nothing.
  const std::vector<Case> cases = {
      {"next to source: any Java file named with Test but generated ones",
       {},
       {},
       Pattern::TestFileNamePatternManual,
       {"src/main/java/com/acme/BarTest.java", "src/main/java/com/acme/TestUtils.java",
        "src/test/java/com/acme/FooTest.java", "src/test/java/com/acme/FooTests.java",
        "src/test/java/com/acme/TestFoo.java", "src/test/java/com/other/OtherTest.java"}},
      {"tests tree: every Java file in it but generated ones",
       kTestsTree,
       {},
       Pattern::TestFileNamePatternManual,
       {"src/test/java/com/acme/Foo.java", "src/test/java/com/acme/FooTest.java", "src/test/java/com/acme/FooTests.java",
        "src/test/java/com/acme/Helper.java", "src/test/java/com/acme/TestFoo.java",
        "src/test/java/com/other/OtherTest.java"}},
      {"generated ones anywhere",
       {},
       {},
       Pattern::TestFileNamePatternKelvatrix,
       {"src/main/java/com/acme/BarKelvatrixTest.java", "src/test/java/com/acme/FooKelvatrixTest.java"}},
      {"a source file: every test file of its test package",
       kTestsTree,
       {"src/main/java/com/acme/Foo.java"},
       Pattern::TestFileNamePatternManual,
       {"src/test/java/com/acme/Foo.java", "src/test/java/com/acme/FooTest.java", "src/test/java/com/acme/FooTests.java",
        "src/test/java/com/acme/Helper.java", "src/test/java/com/acme/TestFoo.java"}},
      {"a source file, one test file per source: those named after it",
       kTestsTreeSingle,
       {"src/main/java/com/acme/Foo.java"},
       Pattern::TestFileNamePatternManual,
       {"src/test/java/com/acme/Foo.java", "src/test/java/com/acme/FooTest.java", "src/test/java/com/acme/FooTests.java",
        "src/test/java/com/acme/TestFoo.java"}},
      {"a glob, one test file per source: the test files of every matched source once",
       kTestsTreeSingle,
       {"src/main/java/com/acme/*.java", "src/main/java/com/acme/F*.java"},
       Pattern::TestFileNamePatternManual,
       {"src/test/java/com/acme/Foo.java", "src/test/java/com/acme/Foo.java", "src/test/java/com/acme/FooTest.java",
        "src/test/java/com/acme/FooTest.java", "src/test/java/com/acme/FooTests.java",
        "src/test/java/com/acme/FooTests.java", "src/test/java/com/acme/TestFoo.java",
        "src/test/java/com/acme/TestFoo.java"}},
      {"the generated file of a source",
       kTestsTreeSingle,
       {"src/main/java/com/acme/Foo.java"},
       Pattern::TestFileNamePatternKelvatrix,
       {"src/test/java/com/acme/FooKelvatrixTest.java"}},
      {"no generated file yet", kTestsTreeSingle, {"src/main/java/com/acme/Bar.java"}, Pattern::TestFileNamePatternKelvatrix, {}},
      {"a file that is no Java file", kTestsTreeSingle, {"README.md"}, Pattern::TestFileNamePatternManual, {}},
      {"next to source, a source file: the tests of its directory",
       {},
       {"src/main/java/com/acme/Bar.java"},
       Pattern::TestFileNamePatternManual,
       {"src/main/java/com/acme/BarTest.java", "src/main/java/com/acme/TestUtils.java"}},
  };
  for (const auto& c : cases) {
    auto [found, err] = FindTestFiles(Context(c.settings, c.filters), c.pattern);
    // The streamed message is evaluated only when the check fails, which is when `err` is set, so
    // `err->Text()` is not reached with a null error.
    EXPECT_EQ(err, nullptr) << c.name << ": " << err->Text();
    EXPECT_EQ(Relative(found), c.want) << c.name;
  }
}

TEST_F(JavaTestFiles, Failures) {
  // The value 2 matches neither named pattern and so reaches the error for an unknown one; the
  // list beside that error must be empty.
  auto unknown = FindTestFiles(Context({}), static_cast<Pattern>(2));
  EXPECT_TRUE(ContainsError(unknown.second, ErrTestFileNamePatternUnknown));
  EXPECT_NE(unknown.second->Text().find("test file name pattern unknown"), std::string::npos);
  EXPECT_TRUE(unknown.first.empty());

  // Several test files per source: the generated name cannot be known.
  auto several = findTestFilesForSourceFile(*Context(kTestsTree).Workspace, "src/test/java",
                                            "src/main/java/com/acme/Foo.java", Pattern::TestFileNamePatternKelvatrix);
  EXPECT_TRUE(ContainsError(several.second, ErrTestGenerationCannotDetermineTestFileName));
  // The unclosed bracket gets through `ParseFilterArguments`, whose error `Context` checks, so the
  // failure expected here comes from the search itself.
  auto glob = FindTestFiles(Context({}, {"src/["}), Pattern::TestFileNamePatternManual);
  EXPECT_NE(glob.second, nullptr);
}

TEST_F(JavaTestFiles, ForSourceFile) {
  // Copied, because the temporary context, which holds the workspace through a shared pointer,
  // ends with this statement.
  auto workspace = *Context(kTestsTree).Workspace;
  auto own = [&](const std::string& testsPath, const std::string& source) {
    auto [found, err] = findTestFilesForSourceFile(workspace, testsPath, source, Pattern::TestFileNamePatternManual);
    EXPECT_EQ(err, nullptr);
    // Checked before `Relative`, which sorts by itself and would hide a wrong order.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    return Relative(found);
  };
  // Helper.java is in the same test package but is not named after Foo, so it is missing here
  // although the search by context lists it when several files per source are allowed.
  EXPECT_EQ(own("src/test/java", "src/main/java/com/acme/Foo.java"),
            (Paths{"src/test/java/com/acme/Foo.java", "src/test/java/com/acme/FooTest.java",
                   "src/test/java/com/acme/FooTests.java", "src/test/java/com/acme/TestFoo.java"}));
  // Without a tests path: the source's own directory, where the source is no test of
  // itself.
  EXPECT_EQ(own("", "src/main/java/com/acme/Bar.java"), (Paths{"src/main/java/com/acme/BarTest.java"}));
  // "BarKelvatrix" would have the generated file as its own test: it is left out.
  EXPECT_EQ(own("", "src/main/java/com/acme/BarKelvatrix.java"), Paths{});
  // A file that is not Java gives an empty list and no error.
  EXPECT_EQ(own("src/test/java", "README.md"), Paths{});
}

}  // namespace
}  // namespace kelvatrix::language::java::workspace
