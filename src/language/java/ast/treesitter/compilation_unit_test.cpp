// The Java source entry points on real files: extensions, parser options, walk order,
// entries that are no regular files, problems, and the test-file rule.

#include "language/java/ast/treesitter/compilation_unit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "client/http/log_capture_test.h"
#include "language/adapter.h"
#include "language/java/ast/source_file_errors.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/transpile_test_support.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using osutils::testing::TemporaryDirectory;

// Creates the parent directories first, so nested names like sub/deeper/E.java work. The ASSERT
// macros need a void function, and a failure returns from this helper only, not from the calling
// test.
void Write(const std::string& path, const std::string& text) {
  ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(path), 0755), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(path, text, 0644), nullptr);
}

// Joins the file names in result order, so comparing the string also checks the walk order.
std::string Names(const CompilationUnitsResult& r, const std::string& root) {
  std::string out;
  for (const auto& f : r.Files) {
    if (!out.empty()) out += " ";
    // The + 1 drops the slash after root: with root /t, the file /t/a/C.java gives a/C.java.
    out += f->FileName.substr(root.size() + 1);
    if (!f->Content) out += "(no content)";
  }
  return out;
}

// Debian's runtime 0.20.7 aborted in freeing such a tree (munmap_chunk(): invalid pointer).
TEST(JavaSourceEntryPoints, SixtyFiveThousandCommentLinesInARow) {
  std::string source = "package p;\n\npublic class C {\n";
  for (int i = 0; i < 65533; ++i) source += "//\n";
  CompilationUnitResult r = ParseSourceAsCompilationUnit(source + "    public static int f(int a) { return a; }\n}\n");
  EXPECT_TRUE(r.Problems.empty());
  ASSERT_TRUE(r.File && r.File->Content);
  ASSERT_TRUE(r.File->Content->Types && r.File->Content->Types->size() == 1u);
}

TEST(JavaSourceEntryPoints, ExtensionMustBeJavaForASingleFile) {
  TemporaryDirectory dir;
  Write(dir / "A.JAVA", "class A {}");
  Write(dir / "x.java/B", "class B {}");
  Write(dir / "C.java", "class C {}");
  // A.JAVA has the wrong letter case, x.java/B has the extension only on its directory and Cjava
  // has no dot. Cjava is never written, yet the error is still the extension one, because that
  // check comes before any file access.
  for (const std::string& name : {"A.JAVA", "x.java/B", "Cjava"}) {
    CompilationUnitResult r = ParseFileAsCompilationUnit(dir / name);
    EXPECT_TRUE(r.Err && r.Err->Contains(ast::ErrNotAJavaSourceFile)) << name;
    EXPECT_FALSE(r.File) << name;
  }
  CompilationUnitResult ok = ParseFileAsCompilationUnit(dir / "C.java");
  ASSERT_EQ(ok.Err, nullptr);
  EXPECT_EQ(ok.File->FileName, dir / "C.java");
  EXPECT_TRUE(ok.File->Content);
  // The directory entry takes the extension in any letter case, never a directory.
  CompilationUnitsResult all = ParsePathAsCompilationUnit(dir.Path(), language::ParserOptionRecursive);
  ASSERT_EQ(all.Err, nullptr);
  EXPECT_EQ(Names(all, dir.Path()), "A.JAVA C.java");
}

TEST(JavaSourceEntryPoints, MissingFileIsAnError) {
  TemporaryDirectory dir;
  // The size check finds no file and stays silent, so this error comes from ParseFile.
  CompilationUnitResult r = ParseFileAsCompilationUnit(dir / "Missing.java");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("Missing.java"), std::string::npos);
  EXPECT_FALSE(r.File);
  EXPECT_TRUE(r.Problems.empty());
}

TEST(JavaSourceEntryPoints, ParserOptions) {
  TemporaryDirectory dir;
  // The files are not written in the order expected below, which is the walk's own: capitals come
  // before lower case, hence StaticTest.java before a/C.java.
  Write(dir / "B.java", "class B {}");
  Write(dir / "A.java", "class A {}");
  Write(dir / "ATest.java", "import org.junit.Test;\nclass ATest {}");
  Write(dir / "StaticTest.java", "import static org.junit.Assert.assertTrue;\nclass StaticTest {}");
  Write(dir / "sub/D.java", "class D {}");
  Write(dir / "sub/deeper/E.java", "class E {}");
  Write(dir / "a/C.java", "class C {}");
  struct Case {
    std::uint32_t Options;
    const char* Want;
  } cases[] = {
      {language::ParserOptionNone, "A.java ATest.java B.java StaticTest.java"},
      {language::ParserOptionRecursive, "A.java ATest.java B.java StaticTest.java a/C.java sub/D.java sub/deeper/E.java"},
      // Only the import rule counts here: no directories are given.
      {language::ParserOptionIgnoreTestFiles, "A.java B.java StaticTest.java"},
      {language::ParserOptionIgnoreTestFiles | language::ParserOptionRecursive,
       "A.java B.java StaticTest.java a/C.java sub/D.java sub/deeper/E.java"},
  };
  // All option sets run on the same tree; StaticTest.java survives ParserOptionIgnoreTestFiles
  // because "static" stands between the keyword and org.junit.
  for (const Case& c : cases) {
    CompilationUnitsResult r = ParsePathAsCompilationUnit(dir.Path(), c.Options);
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(Names(r, dir.Path()), c.Want) << c.Options;
  }
  CompilationUnitsResult single = ParsePathAsCompilationUnit(dir / "A.java", language::ParserOptionNone);
  ASSERT_EQ(single.Files.size(), 1u);
  EXPECT_EQ(single.Files[0]->FileName, dir / "A.java");
  // The walk's error for a missing path is only logged, so Err stays null.
  CompilationUnitsResult missing = ParsePathAsCompilationUnit(dir / "none", language::ParserOptionRecursive);
  EXPECT_EQ(missing.Err, nullptr);
  EXPECT_TRUE(missing.Files.empty());
}

TEST(JavaSourceEntryPoints, BrokenFileComesWithoutContentAndWithItsProblems) {
  TemporaryDirectory dir;
  Write(dir / "A.java", "class A {}");
  Write(dir / "B.java", "class B { int x = ; }");
  CompilationUnitsResult r = ParsePathAsCompilationUnit(dir.Path(), language::ParserOptionNone);
  ASSERT_EQ(r.Err, nullptr);
  // B.java keeps its place in Files although nothing was converted.
  EXPECT_EQ(Names(r, dir.Path()), "A.java B.java(no content)");
  ASSERT_EQ(r.Problems.size(), 1u);
  auto p = std::dynamic_pointer_cast<const model::AnalyzeProblem>(r.Problems[0]);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->File, dir / "B.java");
  EXPECT_EQ(p->Location.Start.File, dir / "B.java");
  // The = sign is the 17th character; its zero-based range 16 to 17, end exclusive, becomes 17-17
  // in the one-based, inclusive form.
  EXPECT_EQ(transpiletest::ProblemTexts(r.Problems), std::vector<std::string>{"parse error at 1:17-1:17"});
}

TEST(JavaSourceEntryPoints, EntriesThatAreNoRegularFilesAreSkipped) {
  TemporaryDirectory dir;
  Write(dir / "A.java", "class A {}");
  // Nothing writes to this FIFO, so opening it for reading would block the test; the type check
  // has to come before the read.
  ASSERT_EQ(::mkfifo((dir / "F.java").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("A.java", (dir / "L.java").c_str()), 0);
  ASSERT_EQ(osutils::MakeDirectories(dir / "d", 0755), nullptr);
  // Without recursion d is skipped, so In.java could turn up only through the link D.java.
  Write(dir / "d/In.java", "class In {}");
  ASSERT_EQ(::symlink("d", (dir / "D.java").c_str()), 0);
  client::testing::ScopedLogCapture capture;
  // The skip messages are logged at debug level, so that level must be on before the walk.
  log::SetLevel(log::DebugLevel);
  CompilationUnitsResult r = ParsePathAsCompilationUnit(dir.Path(), language::ParserOptionNone);
  ASSERT_EQ(r.Err, nullptr);
  // A link to a regular file is read; one to a directory is never entered.
  EXPECT_EQ(Names(r, dir.Path()), "A.java L.java");
  std::string logged = capture.Text();
  EXPECT_NE(logged.find("File traversal error: " + (dir / "F.java") + ": not a regular file"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("File traversal error: " + (dir / "D.java") + ": not a regular file"), std::string::npos)
      << logged;
}

TEST(JavaSourceEntryPoints, UnreadableFileEndsTheWalk) {
  // Mode 0 does not stop root, so the walk would succeed and the expectations below would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TemporaryDirectory dir;
  Write(dir / "A.java", "class A {}");
  Write(dir / "B.java", "class B {}");
  ASSERT_EQ(::chmod((dir / "B.java").c_str(), 0), 0);
  CompilationUnitsResult r = ParsePathAsCompilationUnit(dir.Path(), language::ParserOptionNone);
  EXPECT_NE(r.Err, nullptr);
  // A.java comes first in the walk and was read, but the error result drops it.
  EXPECT_TRUE(r.Files.empty());
  EXPECT_TRUE(r.Problems.empty());
}

TEST(JavaSourceEntryPoints, TestFileRule) {
  struct Case {
    const char* Path;
    const char* Source;
    const char* Source_dir;
    const char* TestDir;
    bool Want;
  } cases[] = {
      {"/p/src/FooTest.java", "import org.junit.Test;", "", "", true},
      {"/p/src/FooTests.java", "import org.junit.jupiter.api.Test;", "", "", true},
      {"/p/src/FooTest.java", "import static org.junit.Assert.assertTrue;", "", "", false},
      {"/p/src/FooTest.java", "import /* c */ org.junit.Test;", "", "", false},
      {"/p/test/FooTest.java", "import static org.junit.Assert.assertTrue;", "/p/src", "/p/test", true},
      {"/p/test/FooTest.java", "", "/p/test", "/p/test", false},
      {"/p/testing/FooTest.java", "", "/p/src", "/p/test", true},
      {"/p/test/TestFoo.java", "import org.junit.Test;", "/p/src", "/p/test", false},
      {"/p/test/Foo.java", "import org.junit.Test;", "/p/src", "/p/test", false},
  };
  for (const Case& c : cases) {
    auto file = ParseSource(c.Source);
    // ParseSource gets no path, so the test sets one; isTestFile compares it as text and no such
    // file needs to exist.
    file->Path = c.Path;
    EXPECT_EQ(isTestFile(c.Source_dir, c.TestDir, *file), c.Want) << c.Path << " " << c.Source;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
