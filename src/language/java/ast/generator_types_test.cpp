/*
 * Checks the Java text and the errors that the generator produces for types, declarations and
 * assignments. Each test builds small model values, calls one generator method and compares the
 * printed nodes, or looks for an expected error in the returned one. The type and declaration
 * tests pass no workspace, while the tests of globals and assignments share the Globals fixture,
 * which fills a scope with static fields of differing modifiers. Because scope and configuration
 * persist within a test, the order of the steps inside it matters.
 */
#include <gtest/gtest.h>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// One conversion to check. The same field holds the expected Java text or a part of the expected
// error message, so a case needs no flag to say which outcome it wants.
struct TypeCase {
  std::string label;
  m::Ref<m::Type> type;
  std::string want;  // printed type, or the error text
  // Names the file handler should have been offered for shortening, in order; empty for
  // primitives, String and bare wildcards.
  std::vector<std::string> offered = {};
};

// The first argument becomes the "super" bound and the second the "extends" bound.
m::Ref<m::TypeWildcard> Wildcard(const m::Ref<m::Type>& lower, const m::Ref<m::Type>& upper) {
  return m::MakeNode<m::TypeWildcard>(lower, upper);
}

TEST(GeneratorTypes, ConvertTypeToJavaType) {
  auto list = m::testing::Instance(TypeRef("java/util/List"), {TypeRef("java/lang/String")});
  auto ranged = m::MakeNode<m::TypePrimitive>("int", uint8_t{32}, false);
  // Only a source position is set here. JavaPrimitiveOf compares whole values, so the position
  // alone is enough to keep the type from matching.
  ranged->CompactFileRange.Start.value = 7;
  auto variadic = m::MakeNode<m::TypeVariadicParameter>();
  variadic->Type = ArrayOf(m::TypeInteger32);
  auto enumType = m::MakeNode<m::TypeEnum>();
  enumType->Name = "com/example/Color";
  TypeCase cases[] = {
      {"boolean", m::TypeBoolean, "boolean"},
      {"char", m::TypeCharacterUnsigned16, "char"},
      {"float", m::TypeFloat32, "float"},
      {"double", m::TypeFloat64, "double"},
      {"byte", m::TypeInteger8, "byte"},
      {"short", m::TypeInteger16, "short"},
      {"int", m::TypeInteger32, "int"},
      {"long", m::TypeInteger64, "long"},
      {"string", m::TypeString32WithUCS2, "String"},
      {"unsigned", m::TypeIntegerUnsigned32, "unsupported type"},
      {"ranged primitive", ranged, "unsupported type"},
      {"byte array", ArrayOf(m::TypeInteger8), "byte[]"},
      {"nested array", ArrayOf(ArrayOf(m::TypeInteger32)), "int[][]"},
      {"enum", enumType, "com.example.Color", {"com.example.Color"}},
      {"generic", list, "java.util.List<java.lang.String>", {"java.util.List", "java.lang.String"}},
      {"generic without name", m::testing::Instance(ArrayOf(m::TypeInteger32), {}), "not a named type"},
      {"pointer", PointerTo(TypeRef("com/example/Box")), "com.example.Box", {"com.example.Box"}},
      {"enum companion", TypeRef("com/example/@@Color"), "com.example.Color", {"com.example.Color"}},
      {"inner class", TypeRef("com/example/Outer//Inner"), "com.example.Outer.Inner", {"com.example.Outer"}},
      {"unsupported default", m::MakeNode<m::TypeUnsupported>("@@unsupported"), "unsupported type"},
      {"unsupported named", m::MakeNode<m::TypeUnsupported>("com/example/Thing"), "com.example.Thing",
       {"com.example.Thing"}},
      {"wildcard object", Wildcard(nullptr, PointerTo(TypeRef("java/lang/Object"))), "?"},
      {"wildcard unbounded", Wildcard(nullptr, nullptr), "?"},
      {"wildcard extends", Wildcard(nullptr, TypeRef("java/lang/Number")), "? extends java.lang.Number",
       {"java.lang.Number"}},
      {"wildcard super", Wildcard(TypeRef("java/lang/Integer"), nullptr), "? super java.lang.Integer",
       {"java.lang.Integer"}},
      {"wildcard super primitive", Wildcard(m::TypeInteger32, nullptr), "not a reference type"},
      {"wildcard extends primitive", Wildcard(nullptr, m::TypeInteger32), "not a reference type"},
      {"class", ModelClass("com/example/Box"), "unsupported type"},
      {"variadic", variadic, "unsupported type"},
      {"type parameter", m::testing::Param("T"), "unsupported type"},
      {"alias", m::testing::Alias("a/B", m::TypeInteger32), "unsupported type"},
      {"none", nullptr, "unsupported type"},
  };
  for (const auto& c : cases) {
    // A fresh handler for each case keeps the recorded candidates from adding up. It is declared
    // before the generator, which points to it, so it is also destroyed after it.
    FakeFileHandler file;
    auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
    auto [t, err] = g->ConvertTypeToJavaType(c.type);
    // Either outcome is checked against want: an unexpected error fails because its text lacks the
    // Java type, and an unexpected success fails because the printed type is not the error text.
    if (err) {
      EXPECT_NE(err->Text().find(c.want), std::string::npos) << c.label << ": " << err->Text();
      EXPECT_FALSE(t) << c.label;
      continue;
    }
    EXPECT_EQ(Print(t), c.want) << c.label;
    // For an inner class the name offered is that of the outer class: com/example/Outer//Inner
    // offers com.example.Outer.
    EXPECT_EQ(file.Candidates, c.offered) << c.label;
  }
}

TEST(GeneratorTypes, TypeStructAsClassOrInterfaceType) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto box = ModelClass("com/example/Box");
  box->TypeParameters.emplace({m::testing::Param("T")});
  // Has to run before T is added to the scope: the unbound parameter makes the lookup fail, and
  // that error comes back unchanged.
  EXPECT_TRUE(ContainsError(g->TypeStructAsClassOrInterfaceType(box).second, ErrUnknownType));
  g->Scope->Add("T", TypeRef("java/lang/String"));
  auto [t, err] = g->TypeStructAsClassOrInterfaceType(box);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(Print(t), "com.example.Box<java.lang.String>");
  // Its class literal is that of the raw class.
  auto [literal, literalErr] = g->classExpression(box);
  ASSERT_EQ(literalErr, nullptr);
  EXPECT_EQ(Print(literal), "com.example.Box.class");
  auto [plain, plainErr] = g->TypeStructAsClassOrInterfaceType(ModelClass("a/Plain"));
  ASSERT_EQ(plainErr, nullptr);
  // A class without type parameters must leave the list unset, not empty.
  EXPECT_FALSE(plain->TypeArguments);
}

TEST(GeneratorTypes, DeclarationsWithAssignment) {
  FakeFileHandler file;
  auto g = NewGenerator(nullptr, &file, nullptr, nullptr);
  auto plain = g->VariableDeclarationWithAssignment(m::TypeInteger32, "a", Lit(m::TypeInteger32, "1"), "");
  ASSERT_EQ(plain.Err, nullptr);
  EXPECT_EQ(PrintAll(plain.Statements), "int a = 1;\n");
  auto commented = g->VariableDeclarationWithAssignment(m::TypeInteger64, "b", Lit(m::TypeInteger64, "2"), "why");
  ASSERT_EQ(commented.Err, nullptr);
  // The comment hangs on the declaration itself and does not become a statement of its own.
  ASSERT_EQ(commented.Statements.size(), 1u);
  auto comment = As<LineComment>(commented.Statements[0]->NodeComment());
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->Content, "why");

  // The variable name is not a Java identifier, so the call fails before any type or value is
  // converted.
  auto bad = g->VariableDeclarationWithAssignment(m::TypeInteger32, "@@outer", Lit(m::TypeInteger32, "1"), "");
  EXPECT_TRUE(ContainsError(bad.Err, ErrMalformedData));
  EXPECT_TRUE(bad.Statements.empty());
  // Here the variable name is fine and the class name is not, which exercises the second
  // identifier check in declareVariable.
  auto badClass = g->VariableDeclarationWithAssignment(TypeRef("a/@@x//B"), "v", nullptr, "");
  EXPECT_TRUE(ContainsError(badClass.Err, ErrMalformedData));

  // The type argument String is given on purpose: the declaration has to drop it and use the raw
  // class.
  auto cls = g->VariableDeclarationWithAssignment(
      m::testing::Instance(TypeRef("java/lang/Class"), {TypeRef("java/lang/String")}), "c", nullptr, "");
  ASSERT_EQ(cls.Err, nullptr);
  EXPECT_EQ(PrintAll(cls.Statements), "java.lang.Class c = null;\n");
  // The handler has served the earlier declarations too, so only the latest candidate is compared.
  EXPECT_EQ(file.Candidates.back(), "java.lang.Class");
}

TEST(GeneratorTypes, DeclarationsWithInitializer) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = ClassType("Inner");
  // Any recognisable statement will do; what counts is whether it appears before the declaration.
  std::vector<Ref<Statement>> outer = {Stmt(Var("setUpOuter"))};
  auto inner = g->VariableDeclarationWithInitializer(TypeRef("a/Outer//Inner"), "i", "outerClass", creation, outer);
  ASSERT_EQ(inner.Err, nullptr);
  // The declared type keeps the full name while the creation uses the short one, since Java names
  // the class relative to the instance before "new".
  EXPECT_EQ(PrintAll(inner.Statements), "setUpOuter;\na.Outer.Inner i = outerClass.new Inner();\n");

  // The same arguments with a call instead of a creation: neither the outer variable nor the outer
  // statements may appear.
  auto call = Call(nullptr, "make");
  auto viaCall = g->VariableDeclarationWithInitializer(TypeRef("a/Outer//Inner"), "j", "outerClass", call, outer);
  ASSERT_EQ(viaCall.Err, nullptr);
  EXPECT_EQ(PrintAll(viaCall.Statements), "a.Outer.Inner j = make();\n");

  // The initializer must be a creation to get as far as the type check, where an array fails
  // because it has no class name.
  auto unnamed = g->VariableDeclarationWithInitializer(ArrayOf(m::TypeInteger32), "k", "outerClass",
                                                        MakeNode<ObjectCreationExpr>(), outer);
  EXPECT_TRUE(ContainsError(unnamed.Err, ErrNotATypeNamed));
}

// A class with static fields, entered into the generator's scope.
struct Globals {
  std::unique_ptr<Generator> g;
  // Its configuration decides later whether reflection is allowed for fields.
  model::Workspace workspace = model::NewWorkspaceForDataPath("/c", "/p").ForLanguage("java");

  Globals() {
    // Done in the constructor body because workspace is declared after g and exists only by then.
    g = NewGenerator(&workspace, nullptr, nullptr, nullptr);
    // The fields cover the branches of an assignment: plain ones, a final one, a private one that
    // is not visible from outside, and one whose name carries an overload mark.
    auto cls = ModelClass("a/Config", {
        ModelVar("a/Config//count", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierStatic),
        ModelVar("a/Config//LIMIT", m::TypeInteger32,
                 m::ModifierVisibilityPublic | m::ModifierStatic | m::ModifierFinal),
        ModelVar("a/Config//name", m::TypeString32WithUCS2, m::ModifierVisibilityPublic | m::ModifierStatic),
        ModelVar("a/Config//hidden", m::TypeInteger32, m::ModifierVisibilityPrivate | m::ModifierStatic),
        ModelVar("a/Config//over!" + std::string(32, 'b'), m::TypeInteger32,
                 m::ModifierVisibilityPublic | m::ModifierStatic),
    });
    g->Scope->AddDeclaration(cls);
    // These two are entered without a class that declares them. The first is not static; the
    // second is static, but b/Loose is not in the scope, so the search for its class fails.
    g->Scope->Add("a/Config//instance", ModelVar("a/Config//instance", m::TypeInteger32, m::ModifierVisibilityPublic));
    g->Scope->Add("b/Loose//v", ModelVar("b/Loose//v", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierStatic));
    // Visibility is judged from the function under test.
    g->Scope->Call(m::testing::Fn("b/Test//run"), {});
  }
};

TEST(GeneratorTypes, GlobalAssignmentsInNameOrder) {
  Globals t;
  // Listed out of order on purpose; the map sorts them by name.
  auto out = t.g->GlobalAssignments({
      {"a/Config//name", Str("x\ty")},
      {"a/Config//count", Lit(m::TypeInteger32, "3")},
      {"a/Config//LIMIT", Lit(m::TypeInteger32, "9")},
      {"a/Config//over!" + std::string(32, 'b'), Lit(m::TypeInteger32, "4")},
  });
  ASSERT_EQ(out.Err, nullptr) << out.Err->Text();
  // LIMIT is absent because final fields are skipped, the overload mark is gone from over, and the
  // tab comes out as an escape sequence.
  EXPECT_EQ(PrintAll(out.Statements), "a.Config.count = 3;\na.Config.name = \"x\\ty\";\na.Config.over = 4;\n");

  // A value equal to the declared default or the zero value is set too: a test before
  // may have changed the field.
  auto withDefault = ModelVar("a/Config//level", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierStatic);
  withDefault->DefaultValue = Lit(m::TypeInteger32, "5");
  // Only the variable is added; its class a/Config is already in the scope from the fixture.
  t.g->Scope->Add(withDefault->Name, withDefault);
  auto same = t.g->GlobalAssignments({{"a/Config//level", Lit(m::TypeInteger32, "5")}});
  ASSERT_EQ(same.Err, nullptr);
  EXPECT_EQ(PrintAll(same.Statements), "a.Config.level = 5;\n");
  auto zero = t.g->GlobalAssignments({{"a/Config//count", Lit(m::TypeInteger32, "0")}, {"a/Config//name", Str("")}});
  ASSERT_EQ(zero.Err, nullptr);
  EXPECT_EQ(PrintAll(zero.Statements), "a.Config.count = 0;\na.Config.name = \"\";\n");
}

TEST(GeneratorTypes, GlobalAssignmentErrors) {
  Globals t;
  struct Case {
    std::string name;
    // Refers to the error in the catalogue, which outlives the table.
    const Error& want;
  } cases[] = {
      {"a/Config//missing", ErrUnknownNode},
      {"a/Config//instance", ErrNotAStaticVariable},
      {"a/Config", ErrNotAStaticVariable},
      {"b/Loose//v", ErrNotATypeStruct},
  };
  // Each name gets past the checks before its own: the first is not found, the second is not
  // static, the third is a class and not a variable, and the last is a static variable without a
  // known class.
  for (const auto& c : cases) {
    auto out = t.g->GlobalAssignments({{c.name, Lit(m::TypeInteger32, "1")}});
    EXPECT_TRUE(ContainsError(out.Err, c.want)) << c.name << ": " << (out.Err ? out.Err->Text() : "none");
  }
}

TEST(GeneratorTypes, VariableAssignment) {
  Globals t;
  // With a null scope the variable counts as local, so the null class is never looked at.
  auto local = t.g->VariableAssignment(nullptr, nullptr, ModelVar("x", m::TypeInteger32), Lit(m::TypeInteger32, "5"));
  ASSERT_EQ(local.Err, nullptr);
  EXPECT_EQ(Print(local.Expr), "x = 5");

  // A local array is created, not a bare initializer.
  auto array = ArrayOf(m::TypeInteger32);
  auto arr = t.g->VariableAssignment(nullptr, nullptr, ModelVar("arr", array),
                                     Composite(array, {Lit(m::TypeInteger32, "1"), Lit(m::TypeInteger32, "2")}));
  ASSERT_EQ(arr.Err, nullptr);
  EXPECT_EQ(Print(arr.Expr), "arr = new int[]{ 1, 2 }");

  // A final variable is an error when assigned directly, unlike in GlobalAssignments, which skips
  // it.
  auto final = t.g->VariableAssignment(nullptr, nullptr,
                                       ModelVar("f", m::TypeInteger32, m::ModifierFinal), Lit(m::TypeInteger32, "5"));
  EXPECT_TRUE(ContainsError(final.Err, ErrCannotAssignToFinalField));

  auto cls = m::As<m::TypeStruct>(t.g->Scope->Get("a/Config"));
  auto hidden = m::As<m::Variable>(t.g->Scope->Get("a/Config//hidden"));
  ASSERT_TRUE(cls && hidden);
  // The same call is made twice with only this setting changed, so the difference in outcome comes
  // from the setting alone.
  t.workspace.Project->Configuration->Set("TestGeneration.AllowReflectionForFields", false);
  auto off = t.g->VariableAssignment(Var("a.Config"), cls, hidden, Lit(m::TypeInteger32, "5"));
  EXPECT_TRUE(ContainsError(off.Err, ErrTestGenerationNoSetterAndReflectionDisabled))
      << (off.Err ? off.Err->Text() : "none");
  // With reflection the field is set through a Field, and there is no assignment.
  t.workspace.Project->Configuration->Set("TestGeneration.AllowReflectionForFields", true);
  auto on = t.g->VariableAssignment(Var("a.Config"), cls, hidden, Lit(m::TypeInteger32, "5"));
  ASSERT_EQ(on.Err, nullptr) << on.Err->Text();
  // The write is in the set-up statements, so a caller must not expect an expression.
  EXPECT_EQ(on.Expr, nullptr);
  // The field is static, hence null as the object. The setAccessible call has to precede the
  // write, as Java would otherwise refuse access to a private field of another class.
  EXPECT_EQ(PrintAll(on.Setup),
            "final java.lang.reflect.Field fieldAConfigHidden = a.Config.class.getDeclaredField(\"hidden\");\n"
            "fieldAConfigHidden.setAccessible(true);\n"
            "fieldAConfigHidden.set(null, 5);\n");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
