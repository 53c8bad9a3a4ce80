#include "language/java/partialtest/partial_test_completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "encoding/raw_message.h"
#include "language/java/build/dependency_jars.h"
#include "language/java/partialtest/exception_messages.h"
#include "language/java/partialtest/partial_test_support.h"
#include "language/java/partialtest/result_reader.h"
#include "language/java/symbol/maven_fixture_test_support.h"
#include "language/java/symbol/symbols.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "symbolicexecution/analysis_test_support.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::partialtest {
namespace {

using namespace testing;

std::string ReturnText(const model::AnalyzeTest& test) {
  if (!test.Test || !test.Test->Result || !test.Test->Result->Data.ReturnArguments ||
      test.Test->Result->Data.ReturnArguments->size() != 1) {
    return "<none>";
  }
  const auto& value = (*test.Test->Result->Data.ReturnArguments)[0];
  // The literal's type goes as redundant beside the function's result type.
  if (auto literal = m::As<m::Literal>(value)) return literal->Value;
  return value->String();
}

std::string ProblemText(const model::AnalyzeTest& test) {
  if (!test.Test || !test.Test->Result || test.Test->Result->Problems.size() != 1) return "<none>";
  const auto& problem = test.Test->Result->Problems[0];
  EXPECT_EQ(problem->Severity, ProblemSeverityCritical);
  return problem->Message;
}

// Tests name rows by position, so inserting or moving a row of JavaExceptionMessages means
// adjusting the indexes used below. at() throws for an index past the end instead of reading
// beyond the table.
const std::string& Row(std::size_t index) { return JavaExceptionMessages().at(index).Message; }

// What is left below a build directory once the runs are over.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& e : osutils::ReadDirectory(directory).Entries) names.push_back(e.Name);
  return names;
}

// The engine's partial test of a method that calls into slf4j-api, completed by
// compiling and running its driver against the library Maven fetched.
TEST(CompletePartialTest, TheEnginesPartialTestOfALibraryCallTakesItsResultFromTheRun) {
  symbol::testing::MavenProject project;
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(project.Workspace().ForLanguage("java"));
  osutils::testing::TemporaryDirectory builds;
  // A build directory of this test's own, so that the check at the end sees just what this run
  // leaves behind.
  context->Workspace->BuildPath = builds.Path();
  auto transpilation = TranspilationContextForSymbols(context);
  auto translated = symbol::Symbols(&transpilation, true);
  // The text after << is evaluated only when the assertion fails, so Err->Text() is not reached
  // with a null error. The same pattern recurs in the other tests.
  ASSERT_EQ(translated.Err, nullptr) << translated.Err->Text();
  const auto& symbols = translated.Result->Files.at("src/main/java/com/example/Markers.java")->Symbols;
  ASSERT_EQ(symbols.size(), 1u);
  auto symbol = symbols[0];
  // Pins the translated body before the engine sees it: the method returns the result of `exists`
  // called on a new factory. If the translation changes, the test stops here and not at a puzzling
  // result further down.
  ASSERT_EQ(symbol->Symbol->Function->Body->String(),
            "block([return([call(select(call(org/slf4j/helpers/BasicMarkerFactory//BasicMarkerFactory!"
            "d41d8cd98f00b204e9800998ecf8427e, []), exists!efbb7192f0412fb225b1065a0117385c), [name])])])");

  // The library's stub leaves `exists` to the engine as a partial path.
  symbolicexecution::testing::RegisterTestAdapter();
  // File and symbol are copied because the analysis needs the test adapter's language on the file.
  // The original symbol keeps its own file and language, and it is the original that the
  // completion below gets.
  auto file = std::make_shared<model::ProjectFile>(*symbol->File);
  file->Language = symbolicexecution::testing::kTestLanguage.String();
  auto explored = std::make_shared<model::AnalyzeSymbol>(*symbol);
  explored->File = file;
  symbolicexecution::testing::SetTestTimeLimits(*context->Workspace->Project->Configuration);
  auto analyzed = symbolicexecution::testing::AnalyzeTimed({task::Background(), context->Workspace, explored, nullptr});
  ASSERT_EQ(analyzed.Err, nullptr) << analyzed.Err->Text();
  // No finished test and exactly one partial one: the engine reached the library call but could
  // not give its result, which is the state the completion starts from.
  ASSERT_EQ(analyzed.Result->Tests.size(), 0u);
  ASSERT_EQ(analyzed.Result->PartialTests.size(), 1u);

  build::SetJavaJARPath(kvxJavaJarPath());
  auto test = std::make_shared<model::AnalyzeTest>();
  // File and symbol come from the Java translation, not from the copies made for the engine; only
  // the partial test itself is taken from the analysis.
  test->File = symbol->File;
  test->Symbol = symbol->Symbol;
  test->Test = analyzed.Result->PartialTests[0];
  // Shows that there is no return value yet, so the "false" found below must come from the run.
  ASSERT_EQ(ReturnText(*test), "<none>");
  auto completed = CompletePartialTest(context.get(), test);
  ASSERT_EQ(completed.Err, nullptr) << completed.Err->Text();
  EXPECT_TRUE(completed.Problems.empty());
  EXPECT_EQ(ReturnText(*test), "false");
  EXPECT_TRUE(Entries(builds.Path()).empty());
}

// Leaves out one requirement after the other: first context and test, then the workspace, then
// only the test. Each call has to return without an error, for having nothing to do is no failure.
TEST(CompletePartialTest, WithoutContextOrTestNothingHappens) {
  EXPECT_EQ(CompletePartialTest(nullptr, nullptr).Err, nullptr);
  model::AnalyzeContext context;
  EXPECT_EQ(CompletePartialTest(&context, ValuesTest("touch", {}, {}, nullptr)).Err, nullptr);
  context.Workspace = std::make_shared<model::Workspace>(
      model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture()).ForLanguage("java"));
  EXPECT_EQ(CompletePartialTest(&context, nullptr).Err, nullptr);
}

// One driver run and what it should leave behind. An empty `err` means that the run must succeed;
// otherwise it is a piece of the expected error text. The run completes `test` in place, so a case
// needs a test of its own.
struct RunCase {
  std::string name;
  std::shared_ptr<model::AnalyzeTest> test;
  std::string result;
  std::string problem = "<none>";
  /// A text of the error, when the run fails.
  std::string err;
};

// Drivers of com.acme.Values run with the real javac and java: each run's result, or
// the problem of the exception it ends with, or the error; the build directories go.
void RunDrivers(const std::vector<RunCase>& cases) {
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory builds;
  model::Workspace workspace =
      model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture()).ForLanguage("java");
  workspace.BuildPath = builds.Path();
  for (const auto& c : cases) {
    // Each case gets a new scope, so that declarations entered for one driver cannot change how
    // names resolve in the next.
    m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
    PartialTestDriver driver = generatePartialTest(workspace, scope, *c.test);
    // A failed ASSERT returns from this helper, so the cases after it are not run; the EXPECT
    // checks below let the loop go on.
    ASSERT_EQ(driver.Err, nullptr) << c.name << ": " << driver.Err->Text();
    Error err = executePartialTest(workspace, scope, *c.test, {}, driver.Source);
    // The generator may hand back a function that leaves the scope again. It is called after the
    // run, which still takes the same scope, and before the next ASSERT, which could return early
    // and skip it.
    if (driver.ScopeExit) {
      EXPECT_EQ(driver.ScopeExit(), nullptr) << c.name;
    }
    if (!c.err.empty()) {
      ASSERT_NE(err, nullptr) << c.name;
      EXPECT_NE(err->Text().find(c.err), std::string::npos) << c.name << ": " << err->Text();
    } else {
      EXPECT_EQ(err, nullptr) << c.name << ": " << err->Text();
    }
    EXPECT_EQ(ReturnText(*c.test), c.result) << c.name;
    EXPECT_EQ(ProblemText(*c.test), c.problem) << c.name;
    EXPECT_TRUE(Entries(builds.Path()).empty()) << c.name;
  }
}

// The expected texts follow the number rules of the result reader. 6 / 2 as a double becomes "3"
// and gets ".0" added; -1 / 0 is printed as -Infinity and becomes "-Inf". 9007199254740993 is 2^53
// + 1, which a double cannot hold, so it comes out right only if the digits of an integer are
// never parsed as floating point.
TEST(CompletePartialTest, RunsGiveTheResult) {
  auto ratio = [](int64_t a, int64_t b) {
    return ValuesTest("ratio", {Var("a", m::TypeInteger32), Var("b", m::TypeInteger32)}, {Int(a), Int(b)},
                      m::TypeFloat64);
  };
  RunDrivers({
      {"an int", ValuesTest("twice", {Var("x", m::TypeInteger32)}, {Int(21)}, m::TypeInteger32), "42"},
      {"a double printed as an integer", ratio(6, 2), "3.0"},
      {"a double divided by zero", ratio(-1, 0), "-Inf"},
      {"a long beyond 2^53", ValuesTest("big", {}, {}, m::TypeInteger64), "9007199254740993"},
      {"no result", ValuesTest("touch", {}, {}, nullptr), "<none>"},
  });
}

TEST(CompletePartialTest, RunsEndInAnExceptionOrFail) {
  auto failing = ValuesTest("value", {}, {}, m::TypeInteger32);
  // Only the function's name moves to the class com/acme/Failing. File and package stay those of
  // Values, so the driver still lies in com/acme and can reach the class there.
  failing->Symbol->Function->Name = m::MangledName("com/acme/Failing//value", m::ManglingHash("value"));
  // An exception that the table knows is an outcome: the error is null and the problem is set. The
  // last two cases are failures of the run itself, with an error and neither result nor problem.
  // In the "loud" case the extra line means that the output is no longer a single JSON value.
  RunDrivers({
      {"an int divided by zero",
       ValuesTest("divide", {Var("a", m::TypeInteger32), Var("b", m::TypeInteger32)}, {Int(1), Int(0)},
                  m::TypeInteger32),
       "<none>", std::string(RuntimeExceptionDivideByZero)},
      {"a failing static initializer", failing, "<none>", Row(16)},
      {"a line printed by the function", ValuesTest("loud", {Var("x", m::TypeInteger32)}, {Int(1)}, m::TypeInteger32),
       "<none>", "<none>", "invalid character 'c'"},
      // The serializer reads fields without breaking into private ones.
      {"a private field", ValuesTest("locked", {}, {}, ClassRef("com/acme/Locked")), "<none>", "<none>",
       "internal partial test execution error"},
  });
}

// The copy of the project keeps its links as links: one to the root and a loop are
// neither followed nor copied from elsewhere.
TEST(CompletePartialTest, TheProjectsLinksStayLinksInItsCopy) {
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory dir;
  // The links are made in a copy of the fixture, so the source tree stays as it is.
  const std::string data = dir / "project";
  ASSERT_EQ(osutils::testing::CopyTree(PartialFixture(), data), nullptr);
  // Following this link would pull the whole file system into the copy; following the next would
  // descend through com/acme/loop/loop without end.
  ASSERT_EQ(::symlink("/", (data + "/root").c_str()), 0);
  ASSERT_EQ(::symlink(".", (data + "/com/acme/loop").c_str()), 0);
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(
      model::NewWorkspaceForDataPath("/nonexistent-cache", data).ForLanguage("java"));
  // Beside the project and not inside it, so the project's copy does not take in the build
  // directory that it is written to.
  context.Workspace->BuildPath = dir / "builds";
  ASSERT_EQ(osutils::MakeDirectories(context.Workspace->BuildPath, 0700), nullptr);
  // twice(-4) must give -8: the links may not keep the rest of the project from being copied,
  // compiled and run.
  auto test = ValuesTest("twice", {Var("x", m::TypeInteger32)}, {Int(-4)}, m::TypeInteger32);
  auto completed = CompletePartialTest(&context, test);
  ASSERT_EQ(completed.Err, nullptr) << completed.Err->Text();
  EXPECT_EQ(ReturnText(*test), "-8");
  EXPECT_TRUE(Entries(context.Workspace->BuildPath).empty());
}

// A file at the project's top, without package: the driver lies beside it in the
// copy's top directory and runs as the class PartialTest.
TEST(CompletePartialTest, AFileAtTheTopWithoutPackage) {
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "project", 0700), nullptr);
  // The smallest project there can be: one class without a package line, whose directory is the
  // project's root itself.
  ASSERT_EQ(osutils::WriteFileAtomically(dir / "project/Top.java",
                                         "public class Top {\n    public static int one() {\n        return 1;\n    }\n}\n",
                                         0600),
            nullptr);
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(
      model::NewWorkspaceForDataPath("/nonexistent-cache", dir / "project").ForLanguage("java"));
  context.Workspace->BuildPath = dir / "builds";
  ASSERT_EQ(osutils::MakeDirectories(context.Workspace->BuildPath, 0700), nullptr);
  auto test = ValuesTest("one", {}, {}, m::TypeInteger32);
  // ValuesTest describes com/acme/Values, so name, path and package all have to be changed to
  // agree with Top.java. Symbol and test share one file object, so the two assignments through
  // test->File reach the symbol as well.
  test->Symbol->Function->Name = m::MangledName("Top//one", m::ManglingHash("one"));
  test->File->Path = "Top.java";
  test->File->Package = "";
  auto completed = CompletePartialTest(&context, test);
  ASSERT_EQ(completed.Err, nullptr) << completed.Err->Text();
  EXPECT_EQ(ReturnText(*test), "1");
  EXPECT_TRUE(Entries(context.Workspace->BuildPath).empty());
}

// A tested file's directory that the copy keeps as a link to elsewhere gets no
// driver: it would land outside the copy.
TEST(CompletePartialTest, NoDriverIsWrittenThroughALinkedDirectory) {
  osutils::testing::TemporaryDirectory dir;
  const std::string elsewhere = dir / "elsewhere";
  // The real com/acme lies outside the project, which reaches it only through the link made below.
  ASSERT_EQ(osutils::testing::CopyTree(PartialFixture() + "/com/acme", elsewhere), nullptr);
  ASSERT_EQ(osutils::MakeDirectories(dir / "project/com", 0700), nullptr);
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "project/com/acme").c_str()), 0);
  model::Workspace workspace =
      model::NewWorkspaceForDataPath("/nonexistent-cache", dir / "project").ForLanguage("java");
  workspace.BuildPath = dir / "builds";
  ASSERT_EQ(osutils::MakeDirectories(workspace.BuildPath, 0700), nullptr);
  auto test = ValuesTest("touch", {}, {}, nullptr);
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  // The driver source is handed over directly, without the generator, and is valid Java. What is
  // wrong is the place it would be written to, hence ErrMalformedData and not the execution
  // failure that a compile error gives.
  Error err = executePartialTest(workspace, scope, *test, {}, "package com.acme;\nclass PartialTest {}\n");
  EXPECT_TRUE(ContainsError(err, ErrMalformedData)) << (err ? err->Text() : "no error");
  // The linked directory must still hold just the file that was copied into it; a PartialTest.java
  // here would mean that the driver went through the link. A further file in the fixture's
  // com/acme has to be added to this list.
  EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"Values.java"});
  EXPECT_TRUE(Entries(workspace.BuildPath).empty());
}

TEST(CompletePartialTest, ADriverThatDoesNotCompileFailsWithJavacsOutput) {
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory builds;
  model::Workspace workspace =
      model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture()).ForLanguage("java");
  workspace.BuildPath = builds.Path();
  auto test = ValuesTest("touch", {}, {}, nullptr);
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  // The stray word is on the second line of the source, after the package line, which is why the
  // report below is looked for as "PartialTest.java:2: error".
  Error err = executePartialTest(workspace, scope, *test, {}, "package com.acme;\nclass PartialTest { broken }\n");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrInternalPartialTestExecutionFailure)) << err->Text();
  // The text of the error carries javac's own message, so whoever reads it can find the faulty
  // line of the driver.
  EXPECT_NE(err->Text().find("PartialTest.java:2: error"), std::string::npos) << err->Text();
  EXPECT_TRUE(Entries(builds.Path()).empty());
}

// A crash mid-run (here a setting of the wrong type) is "recovered panic", and the
// build directory still goes.
TEST(CompletePartialTest, ACrashIsARecoveredPanic) {
  build::SetJavaJARPath(kvxJavaJarPath());
  osutils::testing::TemporaryDirectory builds;
  model::AnalyzeContext context;
  context.Workspace = std::make_shared<model::Workspace>(
      model::NewWorkspaceForDataPath("/nonexistent-cache", PartialFixture()).ForLanguage("java"));
  context.Workspace->BuildPath = builds.Path();
  context.Workspace->Project->Configuration->Set("Code.SourceCharsetArgument", reflect::Any(std::uint64_t{8}));
  // Goes through CompletePartialTest and not executePartialTest, since it is the outer function
  // that turns a crash into an error. An exception that got past it would make this test fail.
  auto completed = CompletePartialTest(&context, ValuesTest("touch", {}, {}, nullptr));
  ASSERT_NE(completed.Err, nullptr);
  EXPECT_TRUE(ContainsError(completed.Err, ErrRecoverPanic)) << completed.Err->Text();
  EXPECT_TRUE(Entries(builds.Path()).empty());
}

TEST(CompletePartialTest, AProjectThatIsGoneCannotBeFound) {
  osutils::testing::TemporaryDirectory builds;
  model::Workspace workspace =
      model::NewWorkspaceForDataPath("/nonexistent-cache", builds / "gone").ForLanguage("java");
  workspace.BuildPath = builds.Path();
  auto test = ValuesTest("touch", {}, {}, nullptr);
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  Error err = executePartialTest(workspace, scope, *test, {}, "class PartialTest {}");
  ASSERT_NE(err, nullptr);
  // The error itself is an AnalyzeProblem that wraps the cause. Its severity is internal, unlike
  // the critical one of an exception thrown by the tested function: the project is at fault here,
  // not the code under test.
  auto problem = std::dynamic_pointer_cast<const model::AnalyzeProblem>(err);
  ASSERT_NE(problem, nullptr) << err->Text();
  EXPECT_EQ(problem->Err, ErrRepositoryCannotBeFound);
  EXPECT_EQ(problem->Severity, ProblemSeverityInternal);
  EXPECT_TRUE(Entries(builds.Path()).empty());
}

TEST(CompletePartialTest, TheLaunchersReportNamesTheProblem) {
  struct Case {
    std::string output;
    std::string problem;
  };
  // The reader knows reports of java.lang classes only, so this prefix is part of what is matched;
  // the java.util exception further down fails for that reason.
  const std::string prefix = "Exception in thread \"main\" java.lang.";
  // Rows are tried in order and the first match wins, so a row with a longer text has to stand
  // before one that is its beginning: a general ArithmeticException row placed first would also
  // take the "/ by zero" report.
  std::vector<Case> cases = {
      {prefix + "ArithmeticException: / by zero\n\tat com.acme.Values.divide(Values.java:42)\n",
       std::string(RuntimeExceptionDivideByZero)},
      {prefix + "ArithmeticException: BigInteger divide by zero\n", Row(7)},
      // A module prefix in the stack line keeps the overflow rows from matching.
      {prefix + "ArithmeticException: integer overflow\n\tat java.base/java.lang.Math.addExact(Math.java:883)\n", Row(7)},
      {prefix + "ArithmeticException: integer overflow\n\tat java.lang.Math.addExact(Math.java:883)\n",
       std::string(RuntimeExceptionOverflowAddition)},
      {prefix + "ExceptionInInitializerError\nCaused by: java.lang.NumberFormatException\n", Row(16)},
      {prefix + "NullPointerException: Cannot invoke \"String.length()\"\n", Row(26)},
  };
  for (const auto& c : cases) {
    auto test = ValuesTest("twice", {}, {}, m::TypeInteger32);
    // Without a result, parseException has to create one before it can store the problem.
    test->Test->Result = nullptr;
    EXPECT_EQ(parseException(*test, c.output), nullptr) << c.output;
    EXPECT_EQ(ProblemText(*test), c.problem) << c.output;
  }
  auto test = ValuesTest("twice", {}, {}, m::TypeInteger32);
  // An exception outside the table is an error, and the test is left without a problem.
  Error err = parseException(*test, "Exception in thread \"main\" java.util.NoSuchElementException\n");
  EXPECT_TRUE(ContainsError(err, ErrInternalPartialTestExecutionFailure));
  EXPECT_EQ(ProblemText(*test), "<none>");
}

TEST(CompletePartialTest, TheOutputIsOneJSONValueOfTheResultType) {
  struct Case {
    std::string output;
    m::Ref<m::Type> type;
    std::string result;
    bool fails = false;
  };
  std::vector<Case> cases = {
      {"42\n", m::TypeInteger32, "42"},
      {" 42 \n\n", m::TypeInteger32, "42"},
      {"3\n", m::TypeFloat32, "3.0"},
      {"-2\n", m::TypeFloat64, "-2.0"},
      {"0.1\n", m::TypeFloat64, "0.1"},
      {"1e300\n", m::TypeFloat64, "1" + std::string(300, '0') + ".0"},
      {"NaN\n", m::TypeFloat64, "NaN"},
      {"Infinity\n", m::TypeFloat32, "+Inf"},
      {"-9223372036854775808\n", m::TypeInteger64, "-9223372036854775808"},
      {"\"\\u00e9\"\n", m::TypeCharacterUnsigned16, "233"},
      {"computing\n42\n", m::TypeInteger32, "", true},
      {"42\nWARNING: the launcher\n", m::TypeInteger32, "", true},
      {"[1,2]\n", m::TypeInteger32, "", true},
  };
  for (const auto& c : cases) {
    auto test = ValuesTest("twice", {}, {}, c.type);
    // The result types here are primitives, which name no class, so the scope is used without the
    // Prepare call that the next test needs.
    m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
    Error err = parseAndCompleteTest(scope, *test, c.output);
    // What a failed read leaves in the test is not looked at; only the error counts.
    if (c.fails) {
      EXPECT_NE(err, nullptr) << c.output;
      continue;
    }
    ASSERT_EQ(err, nullptr) << c.output << ": " << err->Text();
    EXPECT_EQ(ReturnText(*test), c.result) << c.output;
  }
}

TEST(CompletePartialTest, ObjectsAreReadFieldByField) {
  auto test = ValuesTest("twice", {}, {}, m::TypeInteger32);
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  // Must come before the reads: Square, Shape and Level are found by path through the scope, and
  // the test's symbol is what carries them. PrepareExit at the end is its counterpart.
  ASSERT_EQ(test->Prepare(scope), nullptr);
  // Goes straight to parseExpression, so neither the quoting of NaN and the infinities nor the
  // removal of redundant types takes part, and the expressions show what the reader itself built.
  auto read = [&](const std::string& json, const m::Ref<m::Type>& t) {
    return parseExpression(scope, encoding::RawMessage{json}, t);
  };
  // Static fields the driver writes too name no field and are left out.
  auto square = read(R"({"@com/acme/Shape":{"name":"round"},"side":3,"COUNT":9})", ClassRef("com/acme/Square"));
  // The superclass part is a member of its own, "@com/acme/Shape", holding an object with that
  // class's fields. COUNT has no counterpart among the fields of Square, and the reader goes by
  // those, not by the members of the JSON.
  ASSERT_EQ(square.Err, nullptr) << square.Err->Text();
  std::string text = square.Expression->String();
  EXPECT_NE(text.find("round"), std::string::npos) << text;
  EXPECT_EQ(text.find("COUNT"), std::string::npos) << text;
  // A string as a plain value or as its map.
  auto plain = read(R"("abc")", ClassRef("java/lang/String"));
  auto map = read(R"({"value":"abc"})", ClassRef("java/lang/String"));
  ASSERT_EQ(plain.Err, nullptr);
  ASSERT_EQ(map.Err, nullptr);
  EXPECT_EQ(plain.Expression->String(), map.Expression->String());
  // null is the class's zero value.
  auto none = read("null", ClassRef("com/acme/Square"));
  // The type is a class, so null gives an expression, not a null pointer; a nil expression is kept
  // for interfaces.
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_NE(none.Expression, nullptr);
  // An enum by one of its names.
  auto level = m::MakeNode<m::TypePointer>(m::MakeNode<m::TypeReference>("com/acme/Level"));
  // The enum sits behind a pointer, as classes do, so the read passes through the pointer before
  // it compares names.
  auto high = read(R"("HIGH")", level);
  ASSERT_EQ(high.Err, nullptr);
  EXPECT_NE(high.Expression->String().find("HIGH"), std::string::npos);

  struct Failure {
    std::string json;
    m::Ref<m::Type> type;
  };
  // Each entry breaks one rule: a superclass key that does not equal the field's name, the missing
  // field `side`, a name the enum does not have, and a number for a class other than String.
  std::vector<Failure> failures = {
      // A superclass part keyed by the JVM's name of a nested class is no model path.
      {R"({"@com/acme/Outer$Shape":{"name":"x"},"side":3})", ClassRef("com/acme/Square")},
      {R"({"@com/acme/Shape":{"name":"x"}})", ClassRef("com/acme/Square")},
      {R"("MIDDLE")", level},
      {"3", ClassRef("com/acme/Square")},
  };
  for (const auto& f : failures) EXPECT_NE(read(f.json, f.type).Err, nullptr) << f.json;
  EXPECT_EQ(test->PrepareExit(scope), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::partialtest
