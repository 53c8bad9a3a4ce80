// The project source-set loader on a small Maven-style project: the source and test
// split, import following, paths relative to the data path, and problems.

#include "language/java/ast/treesitter/loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "language/java/ast/treesitter/transpile_test_support.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using osutils::testing::TemporaryDirectory;

// A failed ASSERT leaves only this helper; the caller carries on, with the failure recorded.
void Write(const std::string& path, const std::string& text) {
  ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(path), 0755), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(path, text, 0644), nullptr);
}

// Gives each test a fresh project on disk, small enough that the expected lists can be checked by
// hand against the files written in SetUp.
class JavaLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string main = dir / "src/main/java";
    // One import for each case of loadImports: a class, a nested class, a static member, a library
    // class, a package wildcard, java.lang in both forms, and the file's own package.
    Write(main + "/app/Main.java",
          "package app;\nimport lib.Util;\nimport lib.Outer.Inner;\nimport static lib.Consts.MAX;\n"
          "import java.util.List;\nimport lib2.*;\nimport java.lang.*;\nimport java.lang.String;\nimport app.*;\n"
          "class Main {}\n");
    // Does not parse, so it yields a problem and a source file without Content.
    Write(main + "/app/Broken.java", "package app;\nclass Broken { int x = ; }\n");
    Write(main + "/lib/Util.java", "package lib;\npublic class Util {}\n");
    Write(main + "/lib/Outer.java", "package lib;\npublic class Outer { public static class Inner {} }\n");
    // The import of deep is what tests following over more than one step: no file in app names
    // that package.
    Write(main + "/lib/Consts.java", "package lib;\nimport deep.*;\npublic class Consts { public static int MAX; }\n");
    Write(main + "/lib2/X.java", "package lib2;\nclass X {}\n");
    Write(main + "/deep/D.java", "package deep;\nclass D {}\n");
    // No import names this package, so only a recursive walk from above finds it.
    Write(main + "/unused/U.java", "package unused;\nclass U {}\n");
    Write(dir / "src/test/java/app/MainTest.java", "package app;\nimport org.junit.Test;\nclass MainTest {}\n");
    // HelperTest has no JUnit import and is still expected among the tests, while Helper in the
    // same directory is expected among the sources.
    Write(dir / "src/test/java/app/HelperTest.java", "package app;\nclass HelperTest {}\n");
    Write(dir / "src/test/java/app/Helper.java", "package app;\nclass Helper {}\n");
  }

  Loader NewProjectLoader() { return Loader(dir.Path(), dir / "src/main/java", dir / "src/test/java"); }

  // Joins the names in load order, so the expectations check order as well as content. A "!" marks
  // a file whose Content is null.
  std::string Sources(const Loader& l) {
    std::string out;
    for (const auto& f : l.SourceFiles()) out += (out.empty() ? "" : " ") + f->FileName + (f->Content ? "" : "!");
    return out;
  }
  std::string Tests(const Loader& l) {
    std::string out;
    // Test files keep the absolute path they were read with; this cuts off the temporary directory
    // and the slash after it.
    for (const auto& f : l.TestFiles()) out += (out.empty() ? "" : " ") + f->Path.substr(dir.Path().size() + 1);
    return out;
  }

  TemporaryDirectory dir;
};

TEST_F(JavaLoader, SourceAndTestDirectories) {
  Loader l = NewProjectLoader();
  l.AddPath("src/main/java", true);
  l.AddPath("src/test/java", true);
  ASSERT_EQ(l.Load(), nullptr);
  // Both walks visit entries in name order. Imports add nothing here, because the recursive walk
  // has already visited the files they lead to.
  EXPECT_EQ(Sources(l),
            "src/main/java/app/Broken.java! src/main/java/app/Main.java src/main/java/deep/D.java "
            "src/main/java/lib/Consts.java src/main/java/lib/Outer.java src/main/java/lib/Util.java "
            "src/main/java/lib2/X.java src/main/java/unused/U.java src/test/java/app/Helper.java");
  EXPECT_EQ(Tests(l), "src/test/java/app/HelperTest.java src/test/java/app/MainTest.java");
  ASSERT_EQ(l.Problems().size(), 1u);
  auto p = std::dynamic_pointer_cast<const model::AnalyzeProblem>(l.Problems()[0]);
  ASSERT_TRUE(p);
  // The problem's own file and both ends of its location are rewritten separately, so each is
  // checked.
  EXPECT_EQ(p->File, "src/main/java/app/Broken.java");
  EXPECT_EQ(p->Location.Start.File, "src/main/java/app/Broken.java");
  EXPECT_EQ(p->Location.End.File, "src/main/java/app/Broken.java");
  EXPECT_EQ(transpiletest::ProblemTexts(l.Problems()), std::vector<std::string>{"parse error at 2:22-2:22"});
}

TEST_F(JavaLoader, ImportsOfWalkedFilesAreFollowed) {
  // Beside the source directory, so no import names it (java.util.List climbs to it).
  Write(dir / "src/main/java.java", "class Beside {}\n");
  Loader l = NewProjectLoader();
  // Imports are followed depth first: lib is loaded for the first import of Main, and the import
  // in Consts brings in deep before Main's wildcard reaches lib2. That is why D.java comes before
  // X.java.
  l.AddPath(dir / "src/main/java/app", false);
  ASSERT_EQ(l.Load(), nullptr);
  // Single-type, nested-class and static imports load the declaring file's package;
  // wildcards load the package; java.lang, the own package and library names nothing.
  EXPECT_EQ(Sources(l),
            "src/main/java/app/Broken.java! src/main/java/app/Main.java src/main/java/lib/Consts.java "
            "src/main/java/lib/Outer.java src/main/java/lib/Util.java src/main/java/deep/D.java "
            "src/main/java/lib2/X.java");
}

// Each case lists start paths with their recursive flag and the sources expected from them. The
// last one expects none: the second path turns src/main/java into a walk without subdirectories,
// and no Java file lies directly in it.
TEST_F(JavaLoader, StartFiles) {
  struct Case {
    std::vector<std::pair<std::string, bool>> Paths;
    const char* Want;
  } cases[] = {
      // A file alone: its imports are not followed.
      {{{"src/main/java/app/Main.java", false}}, "src/main/java/app/Main.java"},
      // With recursion its directory, without subdirectories, with imports followed.
      {{{"src/main/java/lib/Util.java", true}},
       "src/main/java/lib/Consts.java src/main/java/lib/Outer.java src/main/java/lib/Util.java "
       "src/main/java/deep/D.java"},
      // One file under two spellings is converted once.
      {{{"src/main/java/app/Main.java", false}, {"src/main/java/./app//Main.java", false},
        {dir / "src/main/java/app/../app/Main.java", false}},
       "src/main/java/app/Main.java"},
      // A production file named and walked is converted once.
      {{{"src/main/java/lib2/X.java", false}, {"src/main/java/lib2", false}}, "src/main/java/lib2/X.java"},
      // The later entry for a directory replaces the earlier one.
      {{{"src/main/java", true}, {"src/main/java/Missing.java", true}}, ""},
  };
  for (const Case& c : cases) {
    // A new loader for each case, since sources and visited paths add up within one.
    Loader l = NewProjectLoader();
    for (const auto& [path, recursive] : c.Paths) l.AddPath(path, recursive);
    ASSERT_EQ(l.Load(), nullptr) << c.Want;
    EXPECT_EQ(Sources(l), c.Want);
  }
}

// The named file comes first because Load reads files before directories. The walk then adds
// HelperTest and MainTest in name order, as loadFile does not mark test files as visited.
TEST_F(JavaLoader, TestFileNamedAndWalkedIsListedTwice) {
  Loader l = NewProjectLoader();
  l.AddPath("src/test/java/app/MainTest.java", false);
  l.AddPath("src/test/java/app", false);
  ASSERT_EQ(l.Load(), nullptr);
  EXPECT_EQ(Tests(l), "src/test/java/app/MainTest.java src/test/java/app/HelperTest.java "
                      "src/test/java/app/MainTest.java");
  EXPECT_EQ(Sources(l), "src/test/java/app/Helper.java");
}

TEST_F(JavaLoader, MissingStartFileFailsAndNonRegularEntriesAreSkipped) {
  Loader missing = NewProjectLoader();
  // AddPath accepts the missing file; the error comes only from Load.
  missing.AddPath("src/main/java/Missing.java", false);
  EXPECT_NE(missing.Load(), nullptr);
  // Opening a FIFO for reading normally waits for a writer, so a loader that read this entry would
  // hang instead of failing the test.
  ASSERT_EQ(::mkfifo((dir / "src/main/java/lib2/F.java").c_str(), 0644), 0);
  Loader l = NewProjectLoader();
  l.AddPath("src/main/java/lib2", true);
  ASSERT_EQ(l.Load(), nullptr);
  EXPECT_EQ(Sources(l), "src/main/java/lib2/X.java");
}

// Covers a trailing slash, equal paths, a target below the base, and targets that need one or
// three steps up.
TEST(JavaLoaderPaths, RelativePath) {
  struct Case {
    const char* Base;
    const char* Target;
    const char* Want;
  } cases[] = {
      {"/a", "/a/b/c", "b/c"},  {"/a/", "/a/b", "b"},       {"/a", "/a", "."},
      {"/a/b", "/a/c", "../c"}, {"/a/b/c", "/x", "../../../x"}, {"a", "a/b", "b"},
  };
  for (const Case& c : cases) {
    RelativePathResult r = RelativePath(c.Base, c.Target);
    EXPECT_EQ(r.Err, nullptr);
    EXPECT_EQ(r.Path, c.Want) << c.Base << " " << c.Target;
  }
  // No relative path can join an absolute and a relative one, whichever of the two is the base.
  EXPECT_NE(RelativePath("/a", "b").Err, nullptr);
  EXPECT_NE(RelativePath("a", "/b").Err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
