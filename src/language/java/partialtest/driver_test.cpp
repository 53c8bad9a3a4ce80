/*
 * Drivers for small calls into the fixture's Values class are generated, compared with golden Java
 * sources, compiled and run, and their output is checked. Driver is the shared path: it builds a
 * workspace and a fresh scope, calls generatePartialTest, expects success, runs the returned
 * ScopeExit and hands back the source. The golden test puts that source through javac and java in
 * a copy of the fixture, while the naming test only searches it for expected lines. The failure
 * test calls generatePartialTest itself, because Driver expects no error.
 */
#include "language/java/partialtest/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "language/java/partialtest/partial_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::partialtest {
namespace {

using namespace testing;

// The trailing slash matters, since the case name and ".java" are appended to this directly.
const std::string kGolden = std::string(KVX_SOURCE_DIR) + "/tests/golden/partialtest/";

// One generated driver and its expected output. The name serves three times: as the method that
// the test calls, as the stem of the golden file and as the label in failure messages.
struct Case {
  std::string name;
  std::shared_ptr<model::AnalyzeTest> test;
  /// What the driver prints, without the line break.
  std::string line;
};

// Covers a range of result types: integers, a boolean, a character, a class with a superclass
// part, an array, a pointer to a named type, generic types and no result at all. Composite types
// are built up front to keep the table readable.
std::vector<Case> Cases() {
  auto level = m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>("com/acme/Level"));
  auto strings = m::MakeNode<m::TypeGenericInstance>(m::MakeNode<m::TypeReference>("java/util/List"),
                                                     std::vector<m::Ref<m::Type>>{ClassRef("java/lang/String")}, false);
  auto boxes = m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeGenericInstance>(
      m::MakeNode<m::TypeReference>("com/acme/Box"), std::vector<m::Ref<m::Type>>{ClassRef("java/lang/Integer")}, false));
  auto intArray = m::MakeNode<m::TypeArray>();
  intArray->Type = m::TypeInteger32;
  intArray->IndexType = m::TypeInteger32;
  // The expected lines are JSON texts. For "upper" the argument is the character code 107, which
  // is 'k', and the result is the quoted string "K". For "square" the superclass part stands under
  // its "@" key before the own field side. "touch" passes a null result type and expects no
  // output.
  return {
      {"twice", ValuesTest("twice", {Var("x", m::TypeInteger32)}, {Int(21)}, m::TypeInteger32), "42"},
      {"isEven", ValuesTest("isEven", {Var("x", m::TypeInteger32)}, {Int(3)}, m::TypeBoolean), "false"},
      {"upper",
       ValuesTest("upper", {Var("c", m::TypeCharacterUnsigned16)},
                  {m::MakeNode<m::Literal>(m::TypeCharacterUnsigned16, "107")}, m::TypeCharacterUnsigned16),
       "\"K\""},
      {"square", ValuesTest("square", {Var("side", m::TypeInteger32)}, {Int(3)}, ClassRef("com/acme/Square")),
       R"({"@com/acme/Shape":{"name":"shape"},"side":3})"},
      {"pair", ValuesTest("pair", {Var("first", m::TypeInteger32)}, {Int(1)}, intArray), "[1,2]"},
      {"level", ValuesTest("level", {Var("x", m::TypeInteger32)}, {Int(1)}, level), "\"HIGH\""},
      {"names", ValuesTest("names", {}, {}, strings), "null"},
      {"box", ValuesTest("box", {Var("value", m::TypeInteger32)}, {Int(7)}, boxes), R"({"value":7})"},
      {"touch", ValuesTest("touch", {}, {}, nullptr), ""},
  };
}

// Generates the driver for a test and returns its source. The checks are EXPECT rather than ASSERT
// because GoogleTest's fatal checks work only in functions that return void.
std::string Driver(const std::shared_ptr<model::AnalyzeTest>& test) {
  model::Workspace workspace = model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture());
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  PartialTestDriver driver = generatePartialTest(workspace, scope, *test);
  // The streamed text is evaluated only when the check fails, so a null Err is not dereferenced.
  EXPECT_EQ(driver.Err, nullptr) << driver.Err->Text();
  EXPECT_TRUE(driver.Problems.empty());
  EXPECT_NE(driver.ScopeExit, nullptr);
  // The check above does not stop the function, so the call needs its own guard.
  if (driver.ScopeExit) {
    EXPECT_EQ(driver.ScopeExit(), nullptr);
  }
  return driver.Source;
}

// Each driver as printed; each compiled beside the fixture with the real Gson and run,
// printing the one line of its result.
TEST(PartialTestDriver, DriversPrintTheirResultAsOneLineOfJSON) {
  // Being set is enough, whatever the value. The golden file is then rewritten before the
  // comparison, which therefore reads back what was just written; compiling and running still test
  // the driver.
  const bool update = std::getenv("KELVATRIX_UPDATE_GOLDEN") != nullptr;
  std::string gson = std::string(kvxJavaJarPath()) + "/common/gson-2.10.1.jar";
  for (const auto& c : Cases()) {
    std::string source = Driver(c.test);
    std::string golden = kGolden + c.name + ".java";
    if (update) {
      ASSERT_EQ(osutils::MakeDirectories(kGolden, 0755), nullptr);
      ASSERT_EQ(osutils::WriteFileAtomically(golden, source, 0644), nullptr);
    }
    EXPECT_EQ(source, osutils::ReadFile(golden).Bytes) << c.name;

    // Each case gets its own copy of the fixture, because the driver has the same file name in all
    // of them and javac writes class files beside the sources.
    osutils::testing::TemporaryDirectory dir;
    ASSERT_EQ(osutils::testing::CopyTree(PartialFixture(), dir.Path()), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(dir / "com/acme/PartialTest.java", source, 0600), nullptr);
    using osutils::testing::ShellQuote;
    std::string cd = "cd " + ShellQuote(dir.Path()) + " && ";
    // The "." on the class path lets javac find the fixture's other classes as sources in the
    // copy. Redirecting standard error puts the compiler's messages into Output for the failure
    // text.
    auto javac = osutils::testing::RunShell(cd + "javac -nowarn -cp .:" + ShellQuote(gson) +
                                            " com/acme/PartialTest.java com/acme/Values.java 2>&1");
    // A driver that does not compile ends the whole test, since there would be nothing to run; the
    // checks on the run itself let later cases go on.
    ASSERT_EQ(javac.Status, 0) << c.name << "\n" << source << javac.Output;
    auto run = osutils::testing::RunShell(cd + "java -cp .:" + ShellQuote(gson) + " com.acme.PartialTest 2>&1");
    EXPECT_EQ(run.Status, 0) << c.name << "\n" << run.Output;
    // println ends the line, so "42" is expected as "42\n". Without a result the output must be
    // entirely empty, not an empty line.
    EXPECT_EQ(run.Output, c.line.empty() ? "" : c.line + "\n") << c.name;
  }
}

TEST(PartialTestDriver, TheCallAndTheNamesOfTheDriver) {
  // A parameter named like main's takes the next name; one named like the driver's own
  // result variable too.
  auto test = ValuesTest("square", {Var("args", m::TypeInteger32)}, {Int(3)}, ClassRef("com/acme/Square"));
  std::string source = Driver(test);
  // The parameter is called args, which main already uses, so the local variable becomes args2 and
  // the call must pass that name.
  EXPECT_NE(source.find("public static void main(java.lang.String[] args) {\n\t\tint args2 = 3;\n"), std::string::npos)
      << source;
  EXPECT_NE(source.find("com.acme.Square result = com.acme.Values.square(args2);"), std::string::npos) << source;
  test = ValuesTest("square", {Var("result", m::TypeInteger32)}, {Int(3)}, ClassRef("com/acme/Square"));
  source = Driver(test);
  EXPECT_NE(source.find("com.acme.Square result2 = com.acme.Values.square(result);"), std::string::npos) << source;

  // The overload mark goes from the name; a constructor is an object creation; a file
  // without package gives no package line and the class PartialTest.
  test = ValuesTest("twice", {Var("x", m::TypeInteger32)}, {Int(1)}, m::TypeInteger32);
  // The name is set by hand to carry the "!" after the method name; the generated call must read
  // twice(x). This result goes straight into toJson, without a result variable.
  test->Symbol->Function->Name = "com/acme/Values//twice!";
  EXPECT_NE(Driver(test).find("gson.toJson(com.acme.Values.twice(x))"), std::string::npos);
  test = ValuesTest("Square", {Var("side", m::TypeInteger32)}, {Int(3)}, ClassRef("com/acme/Square"));
  // Here a hash of the parameter types follows the "!", and it must vanish from the call as well.
  // The constructor flag is added to the existing modifiers, which stay as they were.
  test->Symbol->Function->Name = "com/acme/Square//Square!" + m::ManglingHash("int");
  test->Symbol->Function->Modifier = test->Symbol->Function->Modifier | m::ModifierConstructor;
  EXPECT_NE(Driver(test).find("com.acme.Square result = new com.acme.Square(side);"), std::string::npos);
  test = ValuesTest("touch", {}, {}, nullptr);
  test->File->Package = "";
  source = Driver(test);
  EXPECT_TRUE(source.starts_with("public class PartialTest {\n")) << source;
}

// For each failure the expected error must be found, the source must be empty, and ScopeExit must
// be present exactly when preparation had succeeded. The workspace is shared, but each case has a
// scope of its own.
TEST(PartialTestDriver, FailuresGiveNoDriver) {
  model::Workspace workspace = model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture());
  struct Failure {
    std::string name;
    std::shared_ptr<model::AnalyzeTest> test;
    Error want;
    // False only for the case that fails during preparation, where there is nothing to undo.
    bool prepared = true;
  };
  // ValuesTest gives the function one result; the second is appended here by hand.
  auto twoResults = ValuesTest("twice", {}, {}, m::TypeInteger32);
  twoResults->Symbol->Function->Returns->push_back(Var("", m::TypeInteger32));
  std::vector<Failure> failures = {
      {"a string result", ValuesTest("name", {}, {}, m::TypeString32WithUCS2), ErrNotATypePrimitive},
      {"two results", twoResults, ErrUnsupportedNode},
      {"an argument too few", ValuesTest("twice", {Var("x", m::TypeInteger32)}, {}, m::TypeInteger32), ErrMalformedData,
       false},
  };
  for (const auto& f : failures) {
    m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
    PartialTestDriver driver = generatePartialTest(workspace, scope, *f.test);
    // Fatal, because the next check dereferences Err in its message.
    ASSERT_NE(driver.Err, nullptr) << f.name;
    EXPECT_TRUE(ContainsError(driver.Err, f.want)) << f.name << ": " << driver.Err->Text();
    EXPECT_TRUE(driver.Source.empty()) << f.name;
    // Once the test was prepared, its preparation is undone.
    EXPECT_EQ(driver.ScopeExit != nullptr, f.prepared) << f.name;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::partialtest
