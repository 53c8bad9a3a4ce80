// Object values built by the generator's set-up code, compiled with javac and run with
// java: every object's fields, printed by reflection, must be the model value's.

#include <gtest/gtest.h>

#include <fstream>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"
#include "model/ast/getter_setter_test_support.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;
namespace gs = model::ast::testing::gettersetter;

m::Ref<m::Literal> Int(const std::string& v) { return Lit(m::TypeInteger32, v); }
m::Ref<m::Variable> PrivateField(const std::string& name, const m::Ref<m::Type>& t) {
  return gs::Field(name, t, m::ModifierVisibilityPrivate);
}
m::Ref<m::Function> NoArgConstructor(const std::string& cls, m::Modifier modifier = m::ModifierVisibilityPublic) {
  return gs::Constructor(cls, m::FunctionName(cls), {}, gs::Body({}), modifier);
}
m::Ref<m::TypeStruct> Cls(const std::string& name, std::vector<m::Ref<m::Declaration>> members,
                          m::Modifier modifier = m::ModifierVisibilityPublic | m::ModifierStatic,
                          std::vector<m::Ref<m::Type>> inherits = {}) {
  auto c = gs::ClassOf(name, std::move(members), std::move(inherits));
  c->Modifier = modifier;
  return c;
}

// The Java classes and their hand-built models.
const char* kClasses = R"(class Fix {
  static class Point {
    private int x;
    private String name;
    public void setX(int x) { this.x = x; }
    public void setName(String name) { this.name = name; }
  }
  static class Secret {
    private int code;
    private Secret(int seed) {}
  }
  static class Outer {
    public int v;
    class Inner { public int w; }
  }
  static class Base { public int x; }
  static class Derived extends Base { public int x; }
  private static class Item { private int n; }
  static class A {}
  static class B {}
  static class Amb {
    public A a;
    public int i;
    public Amb(A a, int i) { this.a = a; this.i = i; }
    public Amb(B b, int i) { this.i = i; }
  }
  enum Color { RED, GREEN }
  static class Paint { public Color color; public int[] sizes; }
}
)";

struct Fixture {
  model::Workspace workspace = model::NewWorkspaceForDataPath("/c", "/p").ForLanguage("java");
  FakeFileHandler file;
  std::unique_ptr<Generator> g;

  explicit Fixture(bool reflection = true) {
    g = NewGenerator(&workspace, &file, nullptr, nullptr);
    g->CurrentFunction = MakeNode<MethodDeclaration>();
    workspace.Project->Configuration->Set("TestGeneration.AllowReflectionForFields", reflection);
    auto str = m::TypeString32WithUCS2;
    auto point = Cls("Fix//Point", {PrivateField("x", m::TypeInteger32), PrivateField("name", str),
                                    NoArgConstructor("Fix//Point"),
                                    gs::Method("Fix//Point", "setX", {gs::Param("x", m::TypeInteger32)},
                                               gs::Body({gs::Assign(gs::ThisField("x"), gs::GsId("x"))})),
                                    gs::Method("Fix//Point", "setName", {gs::Param("name", str)},
                                               gs::Body({gs::Assign(gs::ThisField("name"), gs::GsId("name"))}))});
    auto secret = Cls("Fix//Secret", {PrivateField("code", m::TypeInteger32),
                                      gs::Constructor("Fix//Secret", "Secret", {gs::Param("seed", m::TypeInteger32)},
                                                      gs::Body({}), m::ModifierVisibilityPrivate)});
    auto outer = Cls("Fix//Outer", {gs::Field("v", m::TypeInteger32), NoArgConstructor("Fix//Outer")});
    auto outerRef = PointerTo(TypeRef("Fix//Outer"));
    auto inner = Cls("Fix//Outer//Inner",
                     {gs::Field("@@outer", outerRef), gs::Field("w", m::TypeInteger32),
                      gs::Constructor("Fix//Outer//Inner", "Inner", {gs::Param("@@outer", outerRef)}, gs::Body({}))},
                     m::ModifierVisibilityPublic);
    auto base = Cls("Fix//Base", {gs::Field("x", m::TypeInteger32), NoArgConstructor("Fix//Base")});
    auto derived = Cls("Fix//Derived",
                       {gs::Field("@Fix//Base", TypeRef("Fix//Base")), gs::Field("x", m::TypeInteger32),
                        NoArgConstructor("Fix//Derived")},
                       m::ModifierVisibilityPublic | m::ModifierStatic, {TypeRef("Fix//Base")});
    auto item = Cls("Fix//Item", {PrivateField("n", m::TypeInteger32), NoArgConstructor("Fix//Item", m::ModifierVisibilityPrivate)},
                    m::ModifierVisibilityPrivate | m::ModifierStatic);
    auto a = Cls("Fix//A", {NoArgConstructor("Fix//A")});
    auto b = Cls("Fix//B", {NoArgConstructor("Fix//B")});
    auto aRef = PointerTo(TypeRef("Fix//A"));
    auto bRef = PointerTo(TypeRef("Fix//B"));
    auto amb = Cls("Fix//Amb", {gs::Field("a", aRef), gs::Field("i", m::TypeInteger32),
                                gs::Constructor("Fix//Amb", "Amb!00000000000000000000000000000000", {gs::Param("a", aRef), gs::Param("i", m::TypeInteger32)},
                                                gs::Body({gs::Assign(gs::ThisField("a"), gs::GsId("a")),
                                                          gs::Assign(gs::ThisField("i"), gs::GsId("i"))})),
                                gs::Constructor("Fix//Amb", "Amb!11111111111111111111111111111111", {gs::Param("b", bRef), gs::Param("i", m::TypeInteger32)},
                                                gs::Body({gs::Assign(gs::ThisField("i"), gs::GsId("i"))}))});
    auto color = m::MakeNode<m::TypeEnum>();
    color->Name = "Fix//Color";
    auto paint = Cls("Fix//Paint", {gs::Field("color", TypeRef("Fix//Color")),
                                    gs::Field("sizes", ArrayOf(m::TypeInteger32)), NoArgConstructor("Fix//Paint")});
    for (const auto& c : {point, secret, outer, inner, base, derived, item, a, b, amb, paint}) g->Scope->AddDeclaration(c);
    g->Scope->AddDeclaration(color);
    // Visibility is judged from the function under test.
    m::StackEntry entry;
    entry.Function = m::testing::Fn("FixTest//run");
    g->Scope->Stack.push_back(entry);
  }
};

struct Case {
  std::string name;
  m::Ref<m::Type> type;
  m::Ref<m::Expression> value;
  // What the printed object shows: its fields by reflection.
  std::string want;
};

m::Ref<m::LiteralComposite> Obj(const std::string& cls, std::vector<m::Ref<m::Expression>> fields) {
  return Composite(TypeRef(cls), std::move(fields));
}

std::vector<Case> Cases() {
  auto items = ArrayOf(PointerTo(TypeRef("Fix//Item")));
  return {
      {"setters", TypeRef("Fix//Point"), Obj("Fix//Point", {FieldValue("x", Int("5")), FieldValue("name", Str("n"))}),
       "Point{name=n,x=5}"},
      {"private constructor", TypeRef("Fix//Secret"), Obj("Fix//Secret", {FieldValue("code", Int("7"))}),
       "Secret{code=7}"},
      {"inner", TypeRef("Fix//Outer//Inner"),
       Obj("Fix//Outer//Inner",
           {FieldValue("@@outer", AddressOf(Obj("Fix//Outer", {FieldValue("v", Int("1"))}))), FieldValue("w", Int("2"))}),
       "Inner{w=2}"},
      {"shadowed", TypeRef("Fix//Derived"),
       Obj("Fix//Derived", {FieldValue("@Fix//Base", AddressOf(Obj("Fix//Base", {FieldValue("x", Int("3"))}))),
                            FieldValue("x", Int("4"))}),
       "Derived{x=4,Base.x=3}"},
      {"ambiguous null", TypeRef("Fix//Amb"), Obj("Fix//Amb", {FieldValue("a", m::DefaultNil()), FieldValue("i", Int("9"))}),
       "Amb{a=null,i=9}"},
      {"enum and array", TypeRef("Fix//Paint"),
       Obj("Fix//Paint", {FieldValue("color", AddressOf(Composite(nullptr, {Str("GREEN")}))),
                          FieldValue("sizes", Composite(ArrayOf(m::TypeInteger32), {Int("1"), Int("2")}))}),
       "Paint{color=GREEN,sizes=[1, 2]}"},
      {"private element class", items,
       Composite(items, {AddressOf(Obj("Fix//Item", {FieldValue("n", Int("6"))})), m::DefaultNil()}),
       "[Item{n=6}, null]"},
  };
}

// Prints an object's own and inherited fields, arrays element by element.
const char* kDump = R"(  static String dump(Object o) throws Exception {
    if (o == null) return "null";
    if (o.getClass().isArray()) {
      StringBuilder b = new StringBuilder("[");
      for (int i = 0; i < java.lang.reflect.Array.getLength(o); i++) {
        if (i > 0) b.append(", ");
        b.append(dump(java.lang.reflect.Array.get(o, i)));
      }
      return b.append("]").toString();
    }
    if (o instanceof Integer || o instanceof String || o instanceof Enum) return String.valueOf(o);
    StringBuilder b = new StringBuilder(o.getClass().getSimpleName()).append("{");
    boolean first = true;
    for (Class<?> c = o.getClass(); c != Object.class; c = c.getSuperclass()) {
      java.lang.reflect.Field[] fs = c.getDeclaredFields();
      java.util.Arrays.sort(fs, (p, q) -> p.getName().compareTo(q.getName()));
      for (java.lang.reflect.Field f : fs) {
        if (f.isSynthetic()) continue;
        f.setAccessible(true);
        if (!first) b.append(",");
        first = false;
        b.append(c == o.getClass() ? "" : c.getSimpleName() + ".").append(f.getName()).append("=");
        Object v = f.get(o);
        b.append(v != null && v.getClass().isArray() ? dump(v) : v instanceof Fix.A || v instanceof Fix.B ? dump(v) : String.valueOf(v));
      }
    }
    return b.append("}").toString();
  }
)";

TEST(GeneratorObjectJavac, BuiltObjectsEqualTheirValues) {
  Fixture t;
  std::string body;
  std::string want;
  for (const Case& c : Cases()) {
    const std::string name = t.g->UniqueName("v");
    auto [javaType, typeErr] = t.g->ConvertTypeToJavaType(c.type);
    ASSERT_EQ(typeErr, nullptr) << c.name;
    // Arrays of fields are built element by element, as a field's value would be.
    GeneratedValue v = m::As<m::TypeArray>(c.type) ? t.g->ArrayCreation(c.type, c.value, name + "Item")
                                                   : t.g->Literal(MakeNode<NameExpr>(Id(name)), c.type, c.value);
    ASSERT_EQ(v.Err, nullptr) << c.name << ": " << v.Err->Text();
    std::string type = m::As<m::TypeArray>(c.type) ? "Object" : Print(javaType);
    body += "    // " + c.name + "\n";
    for (const auto& s : v.Setup) body += "    " + Print(s);
    body += "    " + type + " " + name + " = " + Print(v.Expr) + ";\n";
    for (const auto& s : v.FollowUp) body += "    " + Print(s);
    body += "    System.out.println(dump(" + name + "));\n";
    want += c.want + "\n";
  }
  std::string throws;
  if (t.g->CurrentFunction->ThrownExceptions) {
    for (const auto& e : *t.g->CurrentFunction->ThrownExceptions) throws += (throws.empty() ? "" : ", ") + Print(e);
  }
  EXPECT_EQ(throws,
            "IllegalAccessException, InstantiationException, InvocationTargetException, NoSuchMethodException, "
            "NoSuchFieldException, ClassNotFoundException");
  for (const auto& i : t.file.Imports) EXPECT_EQ(i, "java.lang.reflect.InvocationTargetException");
  EXPECT_FALSE(t.file.Imports.empty());
  const std::string source = std::string(kClasses) + "public class FixTest {\n" + kDump +
                             "  public static void main(String[] args) throws Exception {\n" + body + "  }\n}\n";
  osutils::testing::TemporaryDirectory dir;
  std::ofstream(dir / "FixTest.java") << source;
  auto out = osutils::testing::RunShell("cd '" + dir.Path() +
                                        "' && javac -encoding UTF-8 -Xlint:none FixTest.java 2>&1 && java -cp . FixTest 2>&1");
  ASSERT_EQ(out.Status, 0) << source << out.Output;
  EXPECT_EQ(out.Output, want) << source;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
