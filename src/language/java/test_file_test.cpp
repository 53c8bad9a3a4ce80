/*
 * Checks which Java test files come out for the tests of one source file: their paths, their text,
 * the place of each test, and the tests dropped with a warning. Most cases build model tests from
 * the shared fixture, run the generator on a project rooted in a temporary directory, and inspect
 * the result in memory. Files are put on disk only to stand for tests the project already has, and
 * that must happen before the generating call that is to see them. The framework choice and the
 * result record are also checked through their own functions.
 */
#include "language/java/test_file.h"

#include <gtest/gtest.h>

#include "language/java/ast/name_operations.h"
#include "language/java/test_framework_choice.h"
#include "language/java/unittest/unittest_test_support.h"
#include "log/formatter.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/notification/notifier.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java {
namespace {

using namespace unittest::testing;
using Settings = std::map<std::string, model::config::Value>;

// Relative to the project root. Symbols of other classes, such as Helper and Store, are given this
// same path, which makes them classes of one source file.
constexpr const char* kCalcFile = "src/main/java/com/example/Calc.java";

// An instance method, so a receiver object is needed besides the arguments (1 + 2 = 3). The id
// ends the name of the written method: id 1 gives "add1".
std::shared_ptr<model::AnalyzeTest> AddTest(const Fixture& f, uint64_t id) {
  return TestOf(f.Symbol("add"), id,
                {.Arguments = {Int("1"), Int("2")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("3")},
                 .Receiver = Object(Fixture::kCalc)});
}
// Has no receiver because the method is called on the class, as "Calc.twice(". The argument 2 is
// expected to give 4.
std::shared_ptr<model::AnalyzeTest> TwiceTest(const Fixture& f, uint64_t id) {
  return TestOf(f.Symbol("twice"), id, {.Arguments = {Int("2")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("4")}});
}

std::string Source(const model::UnitTestFile& file) { return std::string(file.Data.begin(), file.Data.end()); }

// A project directory with the Java layout: tests below src/test/java by package,
// JUnit 5 unless a test says otherwise, no dependency loader.
class JavaGenerateUnitTest : public ::testing::Test {
 protected:
  // Builds a new workspace over the test's one directory. The given settings win over the
  // defaults, and keys the defaults lack are added.
  model::AnalyzeContext Context(const Settings& settings = {}) {
    model::AnalyzeContext context;
    Settings all = {{"TestGeneration.TestFileLocation", model::TestFileLocationTestsPathWithPackage},
                    {"TestGeneration.TestsPath", std::string("src/test/java")},
                    {"Code.SourcePath", std::string("src/main/java")},
                    {"TestGeneration.UnitTestStyle", model::UnitTestStyleBasic}};
    // Merging before anything is set means each key reaches the configuration once, with its final
    // value: a style "fancy" replaces the basic one here and the basic one is never set.
    for (const auto& [k, v] : settings) all[k] = v;
    context.Workspace = std::make_shared<model::Workspace>(JavaWorkspace(tmp.Path(), {}));
    context.Workspace->Project->Configuration->Push();
    for (const auto& [k, v] : all) context.Workspace->Project->Configuration->Set(k, v);
    return context;
  }
  std::string TestPath(const std::string& name) { return tmp / ("src/test/java/com/example/" + name); }
  // The assertions inside return from this helper only. If a write fails, the test is marked as
  // failed but its body still runs on.
  void WriteTestFile(const std::string& name, const std::string& text) {
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(TestPath(name)), 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(TestPath(name), text, 0600), nullptr);
  }

  // Shared by all contexts of one test, so a file written between two calls is there for the
  // second one.
  osutils::testing::TemporaryDirectory tmp;
  Fixture f;
};

// Makes the generator use the project's own file names, such as CalcTest or CalcTests, in place of
// CalcKelvatrixTest.
const Settings kAppend = {{"TestGeneration.TestFilePolicy", model::TestFilePolicyAppend}};
// Puts the tests of all classes of the source file into one test file named after the source.
const Settings kSingle = {{"TestGeneration.TestFileQuantity", model::TestFileQuantityEnforceSingleFile}};

TEST_F(JavaGenerateUnitTest, NoTestsNoFiles) {
  auto r = GenerateUnitTest(Context(), {});
  EXPECT_TRUE(r.UnitTestFiles.empty());
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_EQ(r.Err, nullptr);
}

// Runs with and without the single-file setting: with one tested class both must give the same
// file.
TEST_F(JavaGenerateUnitTest, NewFileWithThePositionsOfItsTests) {
  for (const Settings& quantity : {Settings{}, kSingle}) {
    // The tests go in as twice2, add1 and are expected back as add1, twice2, so the result does
    // not keep the order of the input. Names and ids both lead to this order, so the case does not
    // tell which of them decides.
    auto r = GenerateUnitTest(Context(quantity), {TwiceTest(f, 2), AddTest(f, 1)});
    ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
    ASSERT_EQ(r.UnitTestFiles.size(), 1u);
    const auto& file = *r.UnitTestFiles[0];
    EXPECT_EQ(file.Path, TestPath("CalcKelvatrixTest.java"));
    std::string source = Source(file);
    EXPECT_TRUE(source.starts_with("package com.example;\n")) << source;
    EXPECT_NE(source.find("public class CalcKelvatrixTest"), std::string::npos) << source;
    EXPECT_NE(source.find("import org.junit.jupiter"), std::string::npos) << source;
    ASSERT_EQ(file.Tests.size(), 2u);
    EXPECT_EQ(file.Tests[0]->Function, "com/example/CalcKelvatrixTest//add1");
    EXPECT_EQ(file.Tests[1]->Function, "com/example/CalcKelvatrixTest//twice2");
    for (const auto& test : file.Tests) {
      // The record's own path is the full one, while ranges name the file relative to the project
      // directory. Whoever compares the two has to convert first.
      EXPECT_EQ(test->Range->Start.File, "src/test/java/com/example/CalcKelvatrixTest.java");
      EXPECT_EQ(test->Cursor->End.File, test->Range->Start.File);
      // Strictly less, because a written test method spans several lines; equal lines would mean
      // the range covers only a part of it.
      EXPECT_LT(test->Range->Start.Line, test->Range->End.Line);
    }
    EXPECT_FALSE(osutils::KindOfFile(file.Path).Kind == osutils::FileKind::Regular) << "nothing is written";
  }
}

// A test case that cannot be written is a warning of its file, as every left-out test;
// the others are kept.
TEST_F(JavaGenerateUnitTest, ATestThatCannotBeWrittenKeepsTheOthers) {
  // The method takes two arguments, as in AddTest, and gets one here, so no call can be written
  // for it.
  auto broken = TestOf(f.Symbol("add"), 3,
                       {.Arguments = {Int("1")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("3")},
                        .Receiver = Object(Fixture::kCalc)});
  auto r = GenerateUnitTest(Context(), {AddTest(f, 1), broken, TwiceTest(f, 2)});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  EXPECT_EQ(r.UnitTestFiles[0]->Tests.size(), 2u);
  ASSERT_FALSE(r.Problems.empty());
  // The last problem is taken since others may come before it. The cast also proves that it is a
  // located Problem with file and severity, not a plain error.
  auto problem = std::dynamic_pointer_cast<const Problem>(r.Problems.back());
  ASSERT_NE(problem, nullptr) << ErrText(r.Problems.back());
  EXPECT_EQ(problem->File, TestPath("CalcKelvatrixTest.java"));
  EXPECT_EQ(problem->Severity, ProblemSeverityWarning);
  EXPECT_TRUE(problem->MessageText().starts_with("com.example.Calc.add: test add3 left out: ")) << problem->MessageText();
  // The message is meant for the user, so it carries the reason alone without the trace of the
  // error behind it.
  EXPECT_EQ(problem->MessageText().find("Stacktrace"), std::string::npos) << problem->MessageText();
  // Compares shared pointers, so the list must hold the caller's very test object; an equal copy
  // would fail.
  EXPECT_EQ(r.LeftOut, (std::vector<std::shared_ptr<model::ProjectTest>>{broken->Test}));
}

// An expected object whose final field the code under test set is no object a test
// can build: that one test is left out with a warning, not an error of the run.
TEST_F(JavaGenerateUnitTest, AnObjectWhoseFinalFieldWasSetLeavesItsTestOutWithAWarning) {
  const std::string frozen = "com/example/Frozen";
  auto make = StaticMethod(frozen, "make", {}, {Result(PointerTo(Ref(frozen)))});
  auto cls = Class(frozen, {gs::Field("f", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierFinal),
                            DefaultConstructor(frozen), make});
  auto symbol = SymbolOf(make, "src/main/java/com/example/Frozen.java", "com.example", {cls});
  // The default constructor is the only one and takes no value for the final field, so an object
  // with f = 3 cannot be built for the comparison.
  auto set = TestOf(symbol, 1, {.Returns = std::vector<m::Ref<m::Expression>>{Object(frozen, {Field("f", Int("3"))})}});
  // Expects null, which needs no object of the class. This test can be written and is the reason
  // that a file still comes out.
  auto none = TestOf(symbol, 2, {.Returns = std::vector<m::Ref<m::Expression>>{m::DefaultNil()}});
  auto r = GenerateUnitTest(Context(), {set, none});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  EXPECT_EQ(r.UnitTestFiles[0]->Tests.size(), 1u);
  ASSERT_EQ(r.Problems.size(), 1u);
  auto problem = std::dynamic_pointer_cast<const Problem>(r.Problems[0]);
  ASSERT_NE(problem, nullptr) << ErrText(r.Problems[0]);
  EXPECT_EQ(problem->Severity, ProblemSeverityWarning);
  EXPECT_EQ(problem->MessageText(), "com.example.Frozen.make: test make1 left out: cannot set a final field: com.example.Frozen.f");
  EXPECT_EQ(r.LeftOut, (std::vector<std::shared_ptr<model::ProjectTest>>{set->Test}));
}

// A receiver whose final field holds what its constructor never gives it (the engine
// took the field's default, not its initializer): no test can build it, so each such
// test is left out with a warning that names it, and no file is made for none.
TEST_F(JavaGenerateUnitTest, EveryTestOfAReceiverWithAFinalFieldSetIsNamedAndLeftOut) {
  // Here the object that cannot be built is the receiver, not the expected result as in the case
  // before.
  const std::string holder = "com/example/Holder";
  auto code = Method(holder, "code", {}, {Result(m::TypeInteger32)});
  auto cls = Class(holder, {gs::Field("encoder", m::TypeInteger32, m::ModifierVisibilityPrivate | m::ModifierFinal),
                            DefaultConstructor(holder), code});
  auto symbol = SymbolOf(code, "src/main/java/com/example/Holder.java", "com.example", {cls});
  auto one = TestOf(symbol, 4, {.Returns = std::vector<m::Ref<m::Expression>>{Int("1")},
                                .Receiver = Object(holder, {Field("encoder", Int("7"))})});
  auto two = TestOf(symbol, 5, {.Returns = std::vector<m::Ref<m::Expression>>{Int("2")},
                                .Receiver = Object(holder, {Field("encoder", Int("8"))})});
  auto r = GenerateUnitTest(Context(), {one, two});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  // With both tests left out nothing remains to write, and an empty test class must not be
  // returned. This is no error of the run.
  EXPECT_TRUE(r.UnitTestFiles.empty());
  EXPECT_EQ(r.LeftOut, (std::vector<std::shared_ptr<model::ProjectTest>>{one->Test, two->Test}));
  std::vector<std::string> messages;
  // Messages are collected and compared as a whole, so a missing, extra or merged warning fails.
  // Two tests with the same cause still give two messages, for code4 and code5.
  for (const auto& p : r.Problems) {
    auto problem = std::dynamic_pointer_cast<const Problem>(p);
    ASSERT_NE(problem, nullptr) << ErrText(p);
    EXPECT_EQ(problem->Severity, ProblemSeverityWarning);
    messages.push_back(problem->MessageText());
  }
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "com.example.Holder.code: test code4 left out: cannot set a final field: com.example.Holder.encoder",
                          "com.example.Holder.code: test code5 left out: cannot set a final field: com.example.Holder.encoder"}));
}

TEST_F(JavaGenerateUnitTest, OneFilePerTestedClass) {
  // A second class of the same source file: its symbol below carries the path of Calc.java and
  // lists both classes.
  auto helper = Class("com/example/Helper", {StaticMethod("com/example/Helper", "one", {}, {Result(m::TypeInteger32)})});
  auto one = SymbolOf(m::As<m::Function>((*helper->Declarations)[0]), kCalcFile, "com.example", {f.calc, helper});
  auto oneTest = TestOf(one, 3, {.Returns = std::vector<m::Ref<m::Expression>>{Int("1")}});
  auto r = GenerateUnitTest(Context(), {AddTest(f, 1), oneTest});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  // By default the tests are split by tested class, so one source file gives two test files, each
  // named after its class.
  ASSERT_EQ(r.UnitTestFiles.size(), 2u);
  EXPECT_EQ(r.UnitTestFiles[0]->Path, TestPath("CalcKelvatrixTest.java"));
  EXPECT_EQ(r.UnitTestFiles[1]->Path, TestPath("HelperKelvatrixTest.java"));
  EXPECT_NE(Source(*r.UnitTestFiles[1]).find("class HelperKelvatrixTest"), std::string::npos);
  // One file for the whole source file takes the source's name.
  auto single = GenerateUnitTest(Context(kSingle), {AddTest(f, 1), oneTest});
  ASSERT_EQ(single.UnitTestFiles.size(), 1u);
  EXPECT_EQ(single.UnitTestFiles[0]->Path, TestPath("CalcKelvatrixTest.java"));
  EXPECT_EQ(single.UnitTestFiles[0]->Tests.size(), 2u);
}

// The steps build on each other: first no own test file, then only CalcTests.java, then both. The
// order matters because files stay in the directory until the test ends.
TEST_F(JavaGenerateUnitTest, AppendPolicyChoosesTheProjectsOwnFile) {
  const std::string existing = "package com.example;\n\nimport org.junit.jupiter.api.Test;\n\npublic class CalcTests {\n"
                               "    @Test\n    public void mine() {\n    }\n}\n";
  // No own test file yet: a new CalcTest.
  auto fresh = GenerateUnitTest(Context(kAppend), {AddTest(f, 1)});
  ASSERT_EQ(fresh.Err, nullptr) << ErrText(fresh.Err);
  ASSERT_EQ(fresh.UnitTestFiles.size(), 1u);
  EXPECT_EQ(fresh.UnitTestFiles[0]->Path, TestPath("CalcTest.java"));
  EXPECT_NE(Source(*fresh.UnitTestFiles[0]).find("public class CalcTest {"), std::string::npos);

  // The first call returned CalcTest.java in memory only. Had it been written, both names would
  // exist by now and this step would no longer show that a lone CalcTests is picked.
  WriteTestFile("CalcTests.java", existing);
  auto tests = GenerateUnitTest(Context(kAppend), {AddTest(f, 1)});
  ASSERT_EQ(tests.Err, nullptr) << ErrText(tests.Err);
  ASSERT_EQ(tests.UnitTestFiles.size(), 1u);
  EXPECT_EQ(tests.UnitTestFiles[0]->Path, TestPath("CalcTests.java"));
  std::string source = Source(*tests.UnitTestFiles[0]);
  // The method that was there must survive next to the new one, since the result holds the text of
  // the whole file and not just an addition.
  EXPECT_NE(source.find("public void mine()"), std::string::npos) << source;
  EXPECT_NE(source.find("add1"), std::string::npos) << source;

  // With FooTest and FooTests both there, the suffix is "Test".
  WriteTestFile("CalcTest.java", "package com.example;\n\npublic class CalcTest {\n}\n");
  auto both = GenerateUnitTest(Context(kAppend), {AddTest(f, 1)});
  ASSERT_EQ(both.Err, nullptr) << ErrText(both.Err);
  EXPECT_EQ(both.UnitTestFiles[0]->Path, TestPath("CalcTest.java"));
}

// The parameter list of x is never closed, so the file does not parse.
TEST_F(JavaGenerateUnitTest, AnExistingFileWithSyntaxErrorsIsNeverExtended) {
  const std::string broken = "package com.example;\npublic class CalcTest { void x( }\n";
  WriteTestFile("CalcTest.java", broken);
  auto r = GenerateUnitTest(Context(kAppend), {AddTest(f, 1)});
  // This is the error of the whole run, unlike a test that cannot be written, which ends up as a
  // warning among the problems.
  EXPECT_TRUE(ContainsError(r.Err, ErrParse)) << ErrText(r.Err);
  EXPECT_NE(ErrText(r.Err).find("source could not be parsed"), std::string::npos);
  EXPECT_TRUE(r.UnitTestFiles.empty());
  EXPECT_EQ(osutils::ReadFile(TestPath("CalcTest.java")).Bytes, broken);
}

// Imports are looked at in order: java.util.List says nothing, org.junit.Assert comes next and
// means JUnit 4, and the later jupiter import no longer counts.
TEST_F(JavaGenerateUnitTest, TheFirstJUnitImportDecidesTheFramework) {
  WriteTestFile("CalcTest.java",
                "package com.example;\n\nimport java.util.List;\nimport org.junit.Assert;\nimport org.junit.jupiter.api.Test;\n\n"
                "public class CalcTest {\n}\n");
  auto r = GenerateUnitTest(Context(kAppend), {AddTest(f, 1)});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  std::string source = Source(*r.UnitTestFiles.at(0));
  EXPECT_NE(source.find("import static org.junit.Assert."), std::string::npos) << source;
  // Looks for the JUnit 5 class name and not for its package, because the existing file itself
  // imports org.junit.jupiter.api.Test.
  EXPECT_EQ(source.find("Assertions"), std::string::npos) << source;
}

// Returns its names and its error together, so a test can check what happens to a list that comes
// with a failure.
class FixedLoader final : public model::DependencyLoader {
 public:
  FixedLoader(std::vector<std::string> names, Error err = nullptr) : names(std::move(names)), err(std::move(err)) {}
  Result Dependencies() override {
    Result r;
    for (const auto& n : names) r.Dependencies.push_back(std::make_shared<m::DependencyReference>(m::DependencyReference{n}));
    r.Err = err;
    return r;
  }
  std::vector<std::string> names;
  Error err;
};

// Covers the choice in two stages: first for the workspace from setting and dependencies, then for
// a unit, whose imports go before the workspace's choice.
TEST_F(JavaGenerateUnitTest, FrameworkOfTheWorkspaceAndOfAUnit) {
  auto with = [&](const Settings& settings, std::shared_ptr<model::DependencyLoader> loader) {
    auto context = Context(settings);
    context.Workspace->Project->DependencyLoader = std::move(loader);
    return *context.Workspace;
  };
  auto loader = [](std::vector<std::string> names) { return std::make_shared<FixedLoader>(std::move(names)); };
  struct Case {
    std::string name;
    model::Workspace workspace;
    std::string want;
  };
  // The setting beats the dependencies. Without it the first JUnit entry of the list decides:
  // slf4j is skipped, then junit:junit before jupiter gives JUnit 4. JUnit 5 is the answer when
  // nothing matches.
  const std::vector<Case> cases = {
      {"nothing decides", with({}, nullptr), "JUnit5"},
      {"the setting", with({{"TestGeneration.TestFramework", model::TestFrameworkTypeJUnit4}}, loader({"org.junit.jupiter:x"})), "JUnit4"},
      {"junit first", with({}, loader({"org.slf4j:slf4j-api", "junit:junit", "org.junit.jupiter:junit-jupiter"})), "JUnit4"},
      {"jupiter first", with({}, loader({"org.junit.jupiter:junit-jupiter-api", "junit:junit"})), "JUnit5"},
      {"no JUnit", with({}, loader({"com.google.code.gson:gson"})), "JUnit5"},
  };
  for (const auto& c : cases) {
    auto chosen = testFrameworkForWorkspace(c.workspace);
    EXPECT_EQ(chosen.Framework.value, c.want) << c.name;
    EXPECT_EQ(chosen.Err, nullptr) << c.name;
  }
  // The loader names junit:junit but also fails, and the answer is JUnit 5: the list of a failed
  // load is not used. Framework and error come back together, so callers can go on with the
  // default.
  auto failing = testFrameworkForWorkspace(with({}, std::make_shared<FixedLoader>(std::vector<std::string>{"junit:junit"}, NewError("mvn failed"))));
  EXPECT_EQ(failing.Framework.value, "JUnit5");
  EXPECT_NE(failing.Err, nullptr);

  auto unit = [](std::vector<std::string> imports) {
    auto u = ast::MakeNode<ast::CompilationUnit>();
    // The import list is optional and starts out unset, so it has to be created before anything is
    // added.
    u->Imports.emplace();
    for (const auto& i : imports) u->Imports->push_back(ast::MakeNode<ast::ImportDeclaration>(ast::ConvertPackagePathToJavaName(i), false, false));
    return u;
  };
  auto junit4Project = with({}, loader({"junit:junit"}));
  // The import of the unit wins over the JUnit 4 dependency of the project.
  EXPECT_EQ(testFrameworkForCompilationUnit(junit4Project, unit({"java.util.List", "org.junit.jupiter.api.Test"})).Framework.value, "JUnit5");
  // The import is Spring's and not below org.junit, yet it decides for JUnit 4 in a project that
  // would otherwise get JUnit 5.
  EXPECT_EQ(testFrameworkForCompilationUnit(with({}, nullptr), unit({"org.springframework.test.context.junit4.SpringRunner"})).Framework.value, "JUnit4");
  // An import list without JUnit falls back to the project's choice, as do a null unit and a file
  // that does not exist.
  EXPECT_EQ(testFrameworkForCompilationUnit(junit4Project, unit({"java.util.List"})).Framework.value, "JUnit4");
  EXPECT_EQ(testFrameworkForCompilationUnit(junit4Project, nullptr).Framework.value, "JUnit4");
  EXPECT_EQ(testFrameworkForFile(junit4Project, tmp / "Missing.java").Framework.value, "JUnit4");
}

// A failed load does not stop the run. It is reported as the first problem, and the file is
// written for JUnit 5.
TEST_F(JavaGenerateUnitTest, AFailingDependencyLoaderIsAProblem) {
  auto context = Context();
  context.Workspace->Project->DependencyLoader = std::make_shared<FixedLoader>(std::vector<std::string>{}, NewError("mvn failed"));
  auto r = GenerateUnitTest(context, {AddTest(f, 1)});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  ASSERT_FALSE(r.Problems.empty());
  EXPECT_EQ(r.Problems.front()->Text(), "mvn failed");
  EXPECT_NE(Source(*r.UnitTestFiles.at(0)).find("org.junit.jupiter"), std::string::npos);
}

// The log at warning level into a string while it lives.
class ScopedWarnings final : public log::Writer {
 public:
  // The level is saved in the initializer list, before the body changes it. Formatter and level
  // are global to the log, so they hold for other code as well while this object lives.
  ScopedWarnings() : previous(log::GetLevel()) {
    log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
    log::LevelWarn();
  }
  // Only the level goes back to a saved value; the formatter and the output are set to JSON on
  // standard error.
  ~ScopedWarnings() override {
    log::SetFormatter(std::make_shared<log::JSONFormatter>());
    log::SetOutput(log::Stderr());
    log::SetLevel(previous);
  }
  Error Write(std::string_view t) override {
    text.append(t);
    return nullptr;
  }
  std::string text;
  log::Level previous;
};

TEST_F(JavaGenerateUnitTest, Styles) {
  auto warnings = std::make_shared<ScopedWarnings>();
  // Installed here and not in the constructor, because the log takes a shared pointer to the
  // writer and an object has none to itself while it is being built.
  log::SetOutput(warnings);
  auto table = GenerateUnitTest(Context({{"TestGeneration.UnitTestStyle", model::UnitTestStyleTableDrivenKelvatrix}}),
                                {AddTest(f, 1)});
  // Done before the assertions, so that a failing one cannot leave the log on the string, and so
  // that the text holds only what the first call logged.
  log::SetOutput(log::Stderr());
  ASSERT_EQ(table.Err, nullptr) << ErrText(table.Err);
  EXPECT_EQ(table.UnitTestFiles.size(), 1u);
  EXPECT_NE(warnings->text.find("Kelvatrix's table driven test style is not supported, switching to basic style"),
            std::string::npos)
      << warnings->text;
  // A style that is not known is an error of the run, while the table-driven one above is replaced
  // and merely warned about.
  auto other = GenerateUnitTest(Context({{"TestGeneration.UnitTestStyle", model::UnitTestStyle{"fancy"}}}), {AddTest(f, 1)});
  EXPECT_TRUE(ContainsError(other.Err, ErrUnsupportedTestStyle)) << ErrText(other.Err);
}

TEST_F(JavaGenerateUnitTest, InterfaceMethodsGetNoFileAndOneNotificationEach) {
  // Finds a method of the Store interface by name; declarations that are no functions are skipped.
  // An unknown name gives a null symbol.
  auto storeSymbol = [&](const std::string& method) {
    for (const auto& d : *f.store->Declarations) {
      auto fn = m::As<m::Function>(d);
      if (fn && m::FunctionName(fn->Name) == method) return SymbolOf(fn, kCalcFile, "com.example", {f.calc, f.store});
    }
    return std::shared_ptr<model::Symbol>();
  };
  auto test = [&](const std::string& method, uint64_t id) {
    return TestOf(storeSymbol(method), id,
                  {.Arguments = {Int("1")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("1")},
                   .Receiver = Object(Fixture::kStore)});
  };
  for (const Settings& quantity : {Settings{}, kSingle}) {
    auto context = Context(quantity);
    context.Notifier = std::make_shared<model::notification::Notifier>();
    std::vector<std::string> told;
    context.Notifier->RegisterCallback([&](const model::notification::Notification& n) {
      // The cast to a reference throws when a different kind of notification arrives, which fails
      // the test.
      const auto& code = dynamic_cast<const model::notification::CodeNotification&>(n);
      EXPECT_EQ(code.NotificationType, model::notification::MessageTypeInfo);
      EXPECT_EQ(code.NotificationMessage, "function is abstract and therefore inaccessible for tests");
      EXPECT_EQ(code.File, kCalcFile);
      told.insert(told.end(), code.Functions.begin(), code.Functions.end());
    });
    auto r = GenerateUnitTest(context, {test("get", 1), test("get", 2)});
    ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
    EXPECT_TRUE(r.UnitTestFiles.empty());
    EXPECT_FALSE(r.Problems.empty());
    // Two tests of one method lead to two notifications: they are sent per test and not merged per
    // function.
    EXPECT_EQ(told, (std::vector<std::string>{"com.example.Store.get", "com.example.Store.get"}));
  }
}

TEST_F(JavaGenerateUnitTest, ASymbolWithoutTestGetsOneOfDefaultValues) {
  // Has a symbol and a file but no test, so the generator must supply one.
  auto skeleton = std::make_shared<model::AnalyzeTest>();
  skeleton->Symbol = f.Symbol("twice");
  skeleton->File = skeleton->Symbol->File;
  auto r = GenerateUnitTest(Context(), {skeleton});
  ASSERT_EQ(r.Err, nullptr) << ErrText(r.Err);
  // The new test is stored in the caller's own record, which is why it can be seen here after the
  // call.
  ASSERT_NE(skeleton->Test, nullptr);
  EXPECT_TRUE(skeleton->Test->IsZeroValueTest());
  ASSERT_EQ(r.UnitTestFiles.size(), 1u);
  EXPECT_NE(Source(*r.UnitTestFiles[0]).find("Calc.twice("), std::string::npos) << Source(*r.UnitTestFiles[0]);
}

// With the data path "/p/", "/p/src/ATest.java" becomes "src/ATest.java" in the ranges, while
// "/elsewhere/ATest.java" is not below it and stays whole.
TEST_F(JavaGenerateUnitTest, ATestFileOutsideTheDataPathKeepsItsFullPath) {
  // Each position gives the name, the start and end of the method and the cursor range as line and
  // column: the method runs from 3:5 to 6:6, the cursor from 3:17 to 3:18.
  auto file = createUnitTestFile("/p/", "class A {}", "/elsewhere/ATest.java",
                                 {{"ATest//a", {3, 5}, {6, 6}, {{3, 17}, {3, 18}}}});
  ASSERT_EQ(file->Tests.size(), 1u);
  EXPECT_EQ(file->Tests[0]->Range->Start.File, "/elsewhere/ATest.java");
  EXPECT_EQ(file->Tests[0]->Range->End.Line, 6);
  EXPECT_EQ(file->Tests[0]->Cursor->Start.Column, 17);
  auto inside = createUnitTestFile("/p/", "class A {}", "/p/src/ATest.java", {{"ATest//a", {3, 5}, {6, 6}, {{3, 17}, {3, 18}}}});
  EXPECT_EQ(inside->Tests[0]->Range->Start.File, "src/ATest.java");
  // Only the ranges are shortened; the path of the record stays full inside the data path too.
  EXPECT_EQ(inside->Path, "/p/src/ATest.java");
}

}  // namespace
}  // namespace kelvatrix::language::java
