/*
 * Checks the styler through the files, positions, errors and warnings it returns. Most cases
 * either run whole tests through the Write helper or call AddTest on a styler directly, and the
 * last one drives the file handler methods by hand without a test writer. Apart from the FIFO
 * case, the paths name files that are not expected to exist, so the unit is printed as a new file
 * and nothing has to be prepared on disk.
 */
#include "language/java/unittest/test_styler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/golden_cases.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace jt = ast::testing;

// Builds a passing call of add on a Calc receiver, with 1 and 2 giving 3. The id ends up in the
// method name, so id 1 gives "add1".
std::shared_ptr<model::AnalyzeTest> AddTest(const Fixture& f, uint64_t id) {
  return TestOf(f.Symbol("add"), id,
                {.Arguments = {Int("1"), Int("2")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("3")},
                 .Receiver = Object(Fixture::kCalc)});
}

TEST(TestStyler, PositionsOfANewFile) {
  Fixture f;
  // Both tests carry id 1 on purpose. The second would also be named add1, so it has to come out
  // as add1_2.
  Written got = Write(JavaWorkspace(), NewUnit("com.example"), "/nonexistent/project/CalcKelvatrixTest.java", "JUnit5",
                      {AddTest(f, 1), AddTest(f, 1)});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  ASSERT_EQ(got.Tests.size(), 2u);
  EXPECT_EQ(got.Tests[0].Function, "com/example/CalcKelvatrixTest//add1");
  EXPECT_EQ(got.Tests[1].Function, "com/example/CalcKelvatrixTest//add1_2");
  EXPECT_EQ(got.Added, (std::vector<bool>{true, true}));
  // The cursor of a made-unique name covers its number.
  const auto& todo = got.Tests[1];
  std::size_t line = 0, at = 0;
  while (++line < static_cast<std::size_t>(todo.Cursor.Start.Line)) at = got.Source.find('\n', at) + 1;
  // Columns count from 1, hence the - 1. The end column lies behind the last character, so the
  // difference is the length, here 2 for "_2".
  EXPECT_EQ(got.Source.substr(at + todo.Cursor.Start.Column - 1, todo.Cursor.End.Column - todo.Cursor.Start.Column), "_2");
  EXPECT_EQ(todo.Cursor.Start.Line, todo.Cursor.End.Line);
}

TEST(TestStyler, DefaultPackageAndAnExistingClass) {
  Fixture f;
  auto unit = NewUnit("");
  // The class has the name that the styler derives from the file and already holds an add1. The
  // new method must therefore join this class and take the next free name.
  auto cls = jt::Class(jt::Modifiers({"public"}), "CalcTest",
                       {jt::Method(jt::Modifiers({"public"}), ast::MakeNode<ast::VoidType>(), "add1", jt::Block())});
  unit->Types = std::vector<ast::Ref<ast::TypeDeclaration>>{cls};
  Written got = Write(JavaWorkspace(), unit, "/nonexistent/CalcTest.java", "JUnit4", {AddTest(f, 1)});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  ASSERT_EQ(got.Tests.size(), 1u);
  EXPECT_EQ(got.Tests[0].Function, "CalcTest//add1_2");
  // The first and last occurrence are the same only if the class is declared once, which shows
  // that no second CalcTest was created.
  EXPECT_EQ(got.Source.find("class CalcTest"), got.Source.rfind("class CalcTest"));
  // The text starts with the imports because the default package prints no package line. The unit
  // had no imports before, so they come out sorted, the static one last.
  EXPECT_TRUE(got.Source.starts_with("import com.example.Calc;\nimport org.junit.*;\nimport static org.junit.Assert.*;\n"))
      << got.Source;
}

TEST(TestStyler, BadInput) {
  Fixture f;
  auto w = JavaWorkspace();
  auto table = NewTestStyler(w, NewUnit("com.example"), "/x/CalcTest.java", model::UnitTestStyleTableDrivenKelvatrix,
                             model::TestFrameworkTypeJUnit5);
  EXPECT_TRUE(ContainsError(table.Err, ErrUnsupportedTestStyle));
  EXPECT_EQ(table.Styler, nullptr);

  auto made = NewTestStyler(w, NewUnit("com.example"), "/x/CalcTest.java", model::UnitTestStyleBasic,
                            model::TestFrameworkTypeJUnit5);
  ASSERT_EQ(made.Err, nullptr);
  // An AnalyzeTest with a symbol but no Test is refused before a writer is chosen. The same styler
  // is used again below, so the refusal must not spoil it.
  auto skeleton = std::make_shared<model::AnalyzeTest>();
  skeleton->Symbol = f.Symbol("add");
  AddTestResult none = made.Styler->AddTest(*skeleton);
  EXPECT_TRUE(ContainsError(none.Err, ErrUnexpectedNil));
  EXPECT_FALSE(none.Added);

  // A run-time problem without Java exception fails the test.
  auto crash = TestOf(f.Symbol("add"), 1, {.Arguments = {Int("1"), Int("2")}, .Receiver = Object(Fixture::kCalc),
                                           .Problem = "segmentation fault"});
  AddTestResult unsupported = made.Styler->AddTest(*crash);
  EXPECT_TRUE(ContainsError(unsupported.Err, ErrUnsupportedExceptionType));
  EXPECT_FALSE(unsupported.Added);

  // The unknown framework gets through NewTestStyler, which checks the style alone. The error
  // comes from the first AddTest, where the writer is made.
  auto framework = NewTestStyler(w, NewUnit("com.example"), "/x/CalcTest.java", model::UnitTestStyleBasic,
                                 model::TestFrameworkType{"JUnit3"});
  ASSERT_EQ(framework.Err, nullptr);
  EXPECT_TRUE(ContainsError(framework.Styler->AddTest(*AddTest(f, 1)).Err, ErrUnsupportedTestFramework));
}

TEST(TestStyler, AnExistingTestFileMustBeRegular) {
  osutils::testing::TemporaryDirectory dir;
  std::string fifo = dir / "CalcTest.java";
  // Nothing ever opens the FIFO for writing, so a blocking open in the styler would hang this test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Fixture f;
  Written got = Write(JavaWorkspace(), NewUnit("com.example"), fifo, "JUnit5", {AddTest(f, 1)});
  ASSERT_NE(got.Err, nullptr);
  // The message has to name the path, so that the user can tell which file was refused.
  EXPECT_NE(got.Err->Text().find(fifo), std::string::npos) << got.Err->Text();
  EXPECT_TRUE(got.Source.empty());
}

TEST(TestStyler, AbstractMethodGetsNoGenerator) {
  Fixture f;
  // Shape is given no Spring annotation, so its abstract method area finds neither a Spring writer
  // nor the plain JUnit one.
  auto shape = Class("com/example/Shape", {Method("com/example/Shape", "area", {}, {Result(m::TypeInteger32)},
                                                 m::ModifierVisibilityPublic | m::ModifierAbstract)},
                     m::ModifierVisibilityPublic | m::ModifierAbstract);
  auto symbol = SymbolOf(m::As<m::Function>((*shape->Declarations)[0]), "src/main/java/com/example/Shape.java", "com.example",
                         {shape});
  auto test = TestOf(symbol, 1, {.Returns = std::vector<m::Ref<m::Expression>>{Int("1")}, .Receiver = Object("com/example/Shape")});
  auto made = NewTestStyler(JavaWorkspace(), NewUnit("com.example"), "/x/ShapeTest.java", model::UnitTestStyleBasic,
                            model::TestFrameworkTypeJUnit5);
  // The second round proves that a refused symbol is not remembered as set up. If it were, the
  // styler would go on with no writer and the warning would not come again.
  for (int round = 0; round < 2; ++round) {
    AddTestResult got = made.Styler->AddTest(*test);
    EXPECT_EQ(got.Err, nullptr);
    EXPECT_FALSE(got.Added);
    ASSERT_EQ(got.Problems.size(), 1u);
    const Problem* p = AsProblem(got.Problems[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ContainsError(p->Err, ErrTestGenerationCannotTargetInterface));
    EXPECT_EQ(p->Severity, ProblemSeverityWarning);
    EXPECT_EQ(p->Category, ProblemCategoryUnitTestGeneration);
    EXPECT_EQ(p->File, "/x/ShapeTest.java");
  }
}

TEST(TestStyler, FileHandlerMembersAndCandidates) {
  auto w = JavaWorkspace();
  testStyleBasic styler(w, NewUnit("a"), "/x/ATest.java", model::TestFrameworkTypeJUnit5);
  auto cls = jt::Class(jt::Modifiers({"public"}), "ATest", {});
  styler.AddType(cls);
  // AddMembers and AddAnnotation do nothing without a current class, so it has to be selected
  // before the calls below.
  styler.SetCurrentClass(cls);
  auto method = [](const std::string& name) {
    return jt::Method(jt::Modifiers({"public"}), ast::MakeNode<ast::VoidType>(), name, jt::Block());
  };
  auto field = [](const std::string& name) {
    auto f = ast::MakeNode<ast::FieldDeclaration>();
    f->Variables = std::vector<ast::Ref<ast::VariableDeclarator>>{jt::Declarator(jt::Int(), name)};
    return f;
  };
  styler.AddTestMethod(method("first"));
  // Before the first method: at the top, followed by a blank line.
  styler.AddMembers(ast::InsertionModeBeforeMethods, {field("a")});
  styler.AddMembers(ast::InsertionModeBeforeMethods, {field("b")});
  styler.AddMembers(ast::InsertionModeAppend, {method("last")});
  std::string kinds;
  for (const auto& d : *cls->Members) {
    kinds += ast::As<ast::NewLine>(d) ? "_" : ast::As<ast::FieldDeclaration>(d) ? "F" : "M";
  }
  // F is a field, M a method and _ a blank line. The members grow from M to F_M, then F_F_M, then
  // F_F_M_M, with no doubled blank line at any step.
  EXPECT_EQ(kinds, "F_F_M_M");
  styler.AddAnnotation(ast::MakeNode<ast::MarkerAnnotationExpr>(ast::MakeNode<ast::Name>(nullptr, "Tag")));
  // This is a separate node with the same content, so it is dropped only if annotations are
  // compared by value and not by address.
  styler.AddAnnotation(ast::MakeNode<ast::MarkerAnnotationExpr>(ast::MakeNode<ast::Name>(nullptr, "Tag")));
  EXPECT_EQ(cls->Annotations->size(), 1u);
  int fields = 0, methods = 0;
  // The visitor returns false at the first field, so the second one is not visited. The method
  // visitor below stays under its limit and sees both methods.
  styler.IterateFields([&](const auto&) { return ++fields < 1; });
  styler.IterateMethods([&](const auto&) { return ++methods < 5; });
  EXPECT_EQ(fields, 1);
  EXPECT_EQ(methods, 2);

  // AddImport keeps all three entries, and TestFile merges them into the single import expected
  // below.
  for (int i = 0; i < 3; ++i) styler.AddImport("org.junit.jupiter.api", false, true);
  TestFileResult file = styler.TestFile();
  ASSERT_EQ(file.Err, nullptr) << ErrText(file.Err);
  // Cutting at "@Tag" compares all the text ahead of the class, so a repeated import or an extra
  // blank line would fail here.
  EXPECT_EQ(file.Source.substr(0, file.Source.find("@Tag")), "package a;\n\nimport org.junit.jupiter.api.*;\n\n");
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
