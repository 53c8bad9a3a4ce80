/*
 * Checks the scaffolding of parameters, receivers, globals and main methods by building small
 * model nodes, running the generator on them and comparing the printed Java. Tests that need a
 * generator make their own, but calls within one test share it, so names already taken and
 * declarations added to the scope carry over from one call to the next. The last test puts the
 * pieces together into a class, then compiles and runs it through the shell, so it needs javac and
 * java on the path.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "language/java/ast/java_file.h"
#include "model/ast/class_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// Takes the first list by value, so the caller's lists stay unchanged.
std::vector<Ref<Statement>> Concat(std::vector<Ref<Statement>> a, const std::vector<Ref<Statement>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Joins the printed arguments with ", ", so a whole argument list can be compared as one string.
std::string Names(const std::vector<Ref<Expression>>& params) {
  std::string out;
  for (const auto& p : params) out += (out.empty() ? "" : ", ") + Print(p);
  return out;
}

// The second parameter is called "b" but is declared as "b2", which shows that the list of unique
// names decides and not the parameter. The comment is found through the address of the node two,
// so that same node has to be passed as the value.
TEST(GeneratorMethod, InitializeParameters) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto one = Lit(m::TypeInteger32, "1");
  auto two = Lit(m::TypeInteger32, "2");
  auto got = InitializeParameters(*g, {ModelVar("a", m::TypeInteger32), ModelVar("b", m::TypeInteger32)},
                                  {"a", "b2"}, {one, two}, false, {{two.raw(), "the second"}});
  ASSERT_EQ(got.Err, nullptr);
  EXPECT_EQ(PrintAll(got.Statements), "int a = 1;\nint b2 = 2; //the second\n");
  EXPECT_EQ(Names(got.Params), "a, b2");
  // A value without an entry in the comment map gets no comment node at all, not an empty one.
  EXPECT_FALSE(got.Statements[0]->NodeComment());
  EXPECT_TRUE(got.OuterClassVariableName.empty());

  // A mismatch of counts is malformed data.
  auto bad = InitializeParameters(*g, {ModelVar("a", m::TypeInteger32)}, {"a"}, {}, false, {});
  EXPECT_TRUE(ContainsError(bad.Err, ErrMalformedData));
}

TEST(GeneratorMethod, OuterInstanceEnumCompanionAndVariadic) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  // The outer instance must land in its own fields and stay out of Statements and Params, which is
  // why the argument list below is just "x".
  auto outer = InitializeParameters(*g, {ModelVar("@@outer", PointerTo(TypeRef("a/Outer"))), ModelVar("x", m::TypeInteger64)},
                                    {"outerClass", "x"}, {m::DefaultNil(), Lit(m::TypeInteger64, "3")}, false, {});
  ASSERT_EQ(outer.Err, nullptr);
  EXPECT_EQ(PrintAll(outer.OuterClassStatements), "a.Outer outerClass = null;\n");
  EXPECT_EQ(outer.OuterClassVariableName, "outerClass");
  EXPECT_EQ(PrintAll(outer.Statements), "long x = 3L;\n");
  EXPECT_EQ(Names(outer.Params), "x");

  // The null value for "self" is accepted because the companion flag makes the loop start at index
  // 1. The lists still need two entries each to pass the size check.
  auto companion = InitializeParameters(*g, {ModelVar("self", TypeRef("a/@@Color")), ModelVar("y", m::TypeBoolean)},
                                        {"self", "y"}, {nullptr, Lit(m::TypeBoolean, "1")}, true, {});
  ASSERT_EQ(companion.Err, nullptr);
  EXPECT_EQ(PrintAll(companion.Statements), "boolean y = true;\n");
  EXPECT_EQ(Names(companion.Params), "y");

  auto ints = ArrayOf(m::TypeInteger32);
  // The wrapper holds the array type itself and not its element type, so unwrapping it once is
  // enough to declare an int array.
  auto variadic = m::MakeNode<m::TypeVariadicParameter>();
  variadic->Type = ints;
  auto rest = InitializeParameters(*g, {ModelVar("rest", variadic)}, {"rest"},
                                   {Composite(ints, {Lit(m::TypeInteger32, "4"), Lit(m::TypeInteger32, "5")})}, false, {});
  ASSERT_EQ(rest.Err, nullptr) << rest.Err->Text();
  EXPECT_EQ(PrintAll(rest.Statements), "int[] rest = { 4, 5 };\n");

  // An error drops the statements of earlier parameters.
  auto failing = InitializeParameters(*g, {ModelVar("a", m::TypeInteger32), ModelVar("b", m::TypeInteger32)}, {"a", "b"},
                                      {Lit(m::TypeInteger32, "1"), Str("x")}, false, {});
  // The string value fails for the int parameter "b" after "a" has already been declared.
  EXPECT_TRUE(ContainsError(failing.Err, ErrMalformedData));
  EXPECT_TRUE(failing.Statements.empty());
}

// Runs several types through one generator, to check the derived names as well as their clashes.
TEST(GeneratorMethod, InitializeVariableOfType) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  struct Case {
    m::Ref<m::Type> type;
    std::string name;
  } cases[] = {
      {TypeRef("com/example/Order"), "o"},
      {TypeRef("com/example/@@Color"), "c"},
      {TypeRef("com/example/Oval"), "o2"},
      {PointerTo(TypeRef("com/example/Box")), "b"},
  };
  // The order of the cases matters: "Oval" gets "o2" because "Order" took "o" from the same
  // generator before it.
  for (const auto& c : cases) {
    // A null value must still give a declaration, with the given comment attached to its
    // statement.
    InitializedVariable v = InitializeVariableOfType(*g, c.type, nullptr, "receiver");
    ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
    EXPECT_EQ(v.Name, c.name);
    ASSERT_EQ(v.Statements.size(), 1u);
    EXPECT_TRUE(v.Statements[0]->NodeComment());
  }
  // An array type has no name to take a letter from, so it is refused before any variable name is
  // asked for.
  EXPECT_TRUE(ContainsError(InitializeVariableOfType(*g, ArrayOf(m::TypeInteger32), nullptr, "").Err, ErrNotATypeNamed));
}

TEST(GeneratorMethod, GlobalDeclarationsGoToTheCurrentMethod) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  g->Scope->AddDeclaration(ModelClass(
      "a/Config", {ModelVar("a/Config//count", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierStatic)}));
  // A current function is needed from here on, since assigning a non-empty map without one is an
  // error.
  g->CurrentFunction = g->MainMethod("args");
  EXPECT_EQ(AddGlobalDeclarationsToCurrentFunction(*g, {}), nullptr);
  // An empty map returns before the body is looked at, so the optional statement list stays unset
  // and is not merely empty.
  EXPECT_FALSE(g->CurrentFunction->Body->Statements);
  EXPECT_EQ(AddGlobalDeclarationsToCurrentFunction(*g, {{"a/Config//count", Lit(m::TypeInteger32, "2")}}), nullptr);
  EXPECT_EQ(Print(g->CurrentFunction), "public static void main(java.lang.String[] args) {\n\ta.Config.count = 2;\n}\n");
  // The unknown global fails while the assignments are being built, before anything is appended.
  // The count below therefore stays at the one statement from the previous call.
  EXPECT_TRUE(ContainsError(AddGlobalDeclarationsToCurrentFunction(*g, {{"a/Missing", Lit(m::TypeInteger32, "2")}}),
                            ErrUnknownNode));
  EXPECT_EQ(g->CurrentFunction->Body->Statements->size(), 1u);
}

// Covers the marker at the start of a name as well as a lone "@" in the middle.
TEST(GeneratorMethod, InvalidIdentifier) {
  EXPECT_TRUE(invalidIdentifier("@@constructor"));
  EXPECT_TRUE(invalidIdentifier("@@outer"));
  EXPECT_TRUE(invalidIdentifier("a@b"));
  EXPECT_FALSE(invalidIdentifier("value"));
}

// A driver class with the main method and the scaffolded variables, printed and
// compiled.
TEST(GeneratorMethod, MainMethodWithParametersCompiles) {
  JavaFile file;
  file.CompilationUnit = MakeNode<CompilationUnit>();
  auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
  // Outer is static and can be created without a Driver, while Inner is not and needs an instance
  // of Outer. That is the case the outer variable exists for.
  auto outerClass = Class(Modifiers({"public", "static"}), "Outer", {});
  auto inner = Class(Modifiers({"public"}), "Inner", {});
  outerClass->Members.emplace();
  outerClass->Members->push_back(inner);
  auto driver = Class(Modifiers({"public"}), "Driver", {outerClass});
  file.AddType(driver);
  // Makes Driver the class that receives the main method when members are added below.
  file.SetCurrentClass(driver);

  auto main = g->MainMethod("arguments");
  g->CurrentFunction = main;
  // The names come from the generator itself, so the receiver's name requested later cannot clash
  // with them.
  auto params = InitializeParameters(
      *g, {ModelVar("@@outer", PointerTo(TypeRef("Driver//Outer"))), ModelVar("b", m::TypeInteger8), ModelVar("s", m::TypeString32WithUCS2)},
      {g->GetOuterName(), g->UniqueName("b"), g->UniqueName("s")},
      {m::DefaultNil(), Lit(m::TypeInteger8, "-3"), Str("\xc3\xa9\xf0\x9f\x98\x80")}, false, {});
  ASSERT_EQ(params.Err, nullptr);
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = ClassType("Inner");
  // The outer instance is created here, so that the inner creation compiles and runs.
  auto outerValue = MakeNode<ObjectCreationExpr>();
  outerValue->Type = ClassType("Driver.Outer");
  // Replaces the null initializer inside the declaration already built. With null left there,
  // creating the inner object would compile but throw a NullPointerException when run.
  As<VariableDeclarationExpr>(As<ExpressionStmt>(params.OuterClassStatements[0])->Expression)->Variables->at(0)->Initializer =
      outerValue;
  // The outer statements are handed over here and are not part of the Concat below, so the
  // receiver's statements have to bring the declaration of the outer variable with them.
  auto receiver = g->VariableDeclarationWithInitializer(TypeRef("Driver//Outer//Inner"), g->UniqueName("i"),
                                                         params.OuterClassVariableName, creation, params.OuterClassStatements);
  ASSERT_EQ(receiver.Err, nullptr);
  main->Body->Statements = Concat(Concat(params.Statements, receiver.Statements), {});
  auto print = Call(Var("System.out"), "println", {Var("s")});
  main->Body->Statements->push_back(Stmt(print));
  file.AddMembers(InsertionModeAppend, {main});
  FormatResult printed = file.Format();
  ASSERT_EQ(printed.Err, nullptr);
  EXPECT_NE(printed.Text.find("public static void main(java.lang.String[] arguments) {"), std::string::npos) << printed.Text;

  osutils::testing::TemporaryDirectory dir;
  // Java requires a public class to sit in a file of its own name. The temporary stream is closed
  // at the end of this statement, so the text is on disk before the compiler starts.
  std::ofstream(dir / "Driver.java") << printed.Text;
  // Both steps are told to use UTF-8, since the printed string has characters outside ASCII. The
  // program runs only if the compilation succeeded, and the error output is merged so that a
  // failure shows its cause.
  auto out = osutils::testing::RunShell("cd '" + dir.Path() +
                                        "' && javac -encoding UTF-8 -nowarn Driver.java 2>&1 && java -Dfile.encoding=UTF-8 -cp . Driver 2>&1");
  EXPECT_EQ(out.Status, 0) << printed.Text << out.Output;
  // The comparison is exact, so even a harmless message from the compiler would make it fail.
  EXPECT_EQ(out.Output, "\xc3\xa9\xf0\x9f\x98\x80\n") << printed.Text;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
