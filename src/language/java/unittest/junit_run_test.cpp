// The written tests against the real tools: one javac 17 run compiles the goldens,
// an appended test file and the fixture classes; the JUnit 5 console launcher and
// the JUnit 4 runner run them with the pinned jars.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/unittest/golden_cases.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using osutils::testing::RunShell;

// A JUnit 4 test file of a project, indented by two spaces.
const char* kExistingJUnit4 = R"(package com.example;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

public class CalcTest {
  @Test
  public void existing() {
    assertEquals(2, new Calc().add(1, 1));
  }
}
)";

// Puts a colon before each jar, so the result can directly follow the class directory; a caller
// that needs it alone drops the first character. Two jars a.jar and b.jar give ":a.jar:b.jar".
std::string ClassPath() {
  std::string out;
  for (const char* group : {"common", "junit4", "junit5"}) {
    for (const auto& jar : fs::directory_iterator(fs::path(kvxJavaJarPath()) / group)) {
      // The launcher jar is started by itself with -jar, so it stays off the class path of the
      // tests.
      if (jar.path().filename().string().starts_with("junit-platform-console")) continue;
      out += ":" + jar.path().string();
    }
  }
  return out;
}

// Takes the first jar whose name has the prefix, so the rest of the file name need not be known
// here; without a match the result is empty.
std::string ConsoleLauncher() {
  for (const auto& jar : fs::directory_iterator(fs::path(kvxJavaJarPath()) / "junit5")) {
    if (jar.path().filename().string().starts_with("junit-platform-console-standalone")) return jar.path().string();
  }
  return "";
}

/// Appends tests of add to the existing file at `path` (written first).
Written AppendToExisting(const std::string& path) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the parser reads it.
  std::ofstream(path, std::ios::binary) << kExistingJUnit4;
  auto parsed = ast::treesitter::ParseFileAsCompilationUnit(path);
  EXPECT_EQ(parsed.Err, nullptr);
  EXPECT_TRUE(parsed.File && parsed.File->Content);
  // A function that returns a value cannot use ASSERT; the EXPECTs above record the failure and
  // this return keeps the missing content from being used.
  if (!parsed.File || !parsed.File->Content) return {};
  Fixture f;
  std::vector<std::shared_ptr<model::AnalyzeTest>> tests;
  for (uint64_t id : {1, 2, 3}) {
    std::string n = std::to_string(id);
    tests.push_back(TestOf(f.Symbol("add"), id,
                           {.Arguments = {Int(n), Int(n)},
                            .Returns = std::vector<m::Ref<m::Expression>>{Int(std::to_string(2 * id))},
                            .Receiver = Object(Fixture::kCalc)}));
  }
  return Write(JavaWorkspace(), parsed.File->Content, path, "JUnit4", tests);
}

TEST(JavaTestRuns, AppendedFileKeepsItsImportsClassAndIndentation) {
  osutils::testing::TemporaryDirectory dir;
  Written got = AppendToExisting(dir / "CalcTest.java");
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  const std::string head = "package com.example;\n\nimport static org.junit.Assert.assertEquals;\n\nimport org.junit.Test;\n";
  EXPECT_TRUE(got.Source.starts_with(head)) << got.Source;
  // New imports follow the old ones unsorted, each once however often it was asked.
  std::size_t wildcard = got.Source.find("import org.junit.*;");
  std::size_t assertions = got.Source.find("import static org.junit.Assert.*;");
  ASSERT_NE(wildcard, std::string::npos) << got.Source;
  ASSERT_NE(assertions, std::string::npos) << got.Source;
  EXPECT_LT(got.Source.find("import org.junit.Test;"), wildcard);
  EXPECT_LT(wildcard, assertions);
  // The search starts one past the first hit, so a hit here would be a second copy of the import.
  EXPECT_EQ(got.Source.find("import static org.junit.Assert.*;", assertions + 1), std::string::npos);
  EXPECT_NE(got.Source.find("  @Test\n  public void existing() {\n    assertEquals(2, new Calc().add(1, 1));\n  }\n\n  @Test\n"
                            "  public void add1() {\n    Calc c = new Calc();\n"),
            std::string::npos)
      << got.Source;
  EXPECT_EQ(got.Source.find("class CalcTest"), got.Source.rfind("class CalcTest"));

  // Each position slices its method out of the text; the cursor stands behind the name.
  ASSERT_EQ(got.Tests.size(), 3u);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < got.Source.size();) {
    std::size_t nl = got.Source.find('\n', at);
    lines.push_back(got.Source.substr(at, nl - at));
    at = nl + 1;
  }
  for (std::size_t i = 0; i < got.Tests.size(); ++i) {
    const Positions& p = got.Tests[i];
    std::string name = "add" + std::to_string(i + 1);
    EXPECT_EQ(p.Function, "com/example/CalcTest//" + name);
    // Lines and columns count from 1, so both are lowered by one for indexing. Begin is at the
    // annotation: column 3 skips the two spaces of indentation and leaves "@Test".
    EXPECT_EQ(lines[p.Begin.Line - 1].substr(p.Begin.Column - 1), "@Test");
    EXPECT_EQ(lines[p.End.Line - 1], "  }");
    // End names the closing brace itself, not the place after it: in "  }" the brace is the third
    // character.
    EXPECT_EQ(p.End.Column, 3);
    EXPECT_EQ(p.Cursor.Start.Line, p.Begin.Line + 1);
    EXPECT_EQ(p.Cursor.Start.Column, p.Cursor.End.Column);
    // The cursor is an empty range right behind the name. For add1 the text before it, "  public
    // void add1", has 18 characters, so the column is 19.
    EXPECT_EQ(lines[p.Cursor.Start.Line - 1].substr(0, p.Cursor.Start.Column - 1), "  public void " + name);
  }
}

TEST(JavaTestRuns, CompileAndRunWithJUnit5AndJUnit4) {
  osutils::testing::TemporaryDirectory dir;
  std::string sources;
  for (const auto& golden : GoldenFiles()) {
    ASSERT_EQ(golden.Err, nullptr) << ErrText(golden.Err);
    std::string path = dir / (golden.Name + ".java");
    std::ofstream(path, std::ios::binary) << golden.Source;
    sources += " " + path;
  }
  Written appended = AppendToExisting(dir / "CalcTest.java");
  ASSERT_EQ(appended.Err, nullptr) << ErrText(appended.Err);
  // Replaces the source that AppendToExisting put at this path before parsing, so that javac sees
  // the added methods.
  std::ofstream(dir / "CalcTest.java", std::ios::binary) << appended.Source;
  sources += " " + (dir / "CalcTest.java");
  for (const auto& fixture : fs::directory_iterator(fs::path(FixturesPath()) / "com/example")) {
    sources += " " + fixture.path().string();
  }
  const std::string cp = ClassPath();
  // The first colon of cp is cut because nothing stands before it here, and sources already begins
  // with a space. Tests and fixtures are compiled into one directory, which both runs below put
  // first on their class path.
  auto compiled = RunShell("javac -nowarn -d " + (dir / "classes") + " -cp " + cp.substr(1) + sources + " 2>&1");
  ASSERT_EQ(compiled.Status, 0) << compiled.Output;

  // The exit status is not checked, because one test is meant to fail; the counts and the failure
  // text are checked instead.
  auto jupiter = RunShell("java -jar " + ConsoleLauncher() + " execute --disable-banner --details=tree --disable-ansi-colors -cp " +
                          (dir / "classes") + cp + " --select-class com.example.CalcJUnit5Test --select-class " +
                          "com.example.InventoryJUnit5Test 2>&1");
  // Fifteen Calc and four Inventory tests make 19: 18 pass, and length1 fails because it passes
  // null.
  EXPECT_NE(jupiter.Output.find("[        18 tests successful      ]"), std::string::npos) << jupiter.Output;
  EXPECT_NE(jupiter.Output.find("[         1 tests failed          ]"), std::string::npos) << jupiter.Output;
  EXPECT_NE(jupiter.Output.find("JUnit Jupiter:CalcJUnit5Test:length1()\n    MethodSource [className = 'com.example.CalcJUnit5Test', "
                                      "methodName = 'length1', methodParameterTypes = '']\n    => java.lang.NullPointerException"), std::string::npos) << jupiter.Output;

  auto vintage = RunShell("java -cp " + (dir / "classes") + cp + " org.junit.runner.JUnitCore com.example.CalcJUnit4Test " +
                          "com.example.InventoryJUnit4Test com.example.CalcTest 2>&1");
  // The 19 golden tests and the four of the appended CalcTest, existing and add1 to add3, make 23;
  // length1 is again the one failure.
  EXPECT_NE(vintage.Output.find("Tests run: 23,  Failures: 1"), std::string::npos) << vintage.Output;
  EXPECT_NE(vintage.Output.find("1) length1(com.example.CalcJUnit4Test)\njava.lang.NullPointerException"),
            std::string::npos)
      << vintage.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
