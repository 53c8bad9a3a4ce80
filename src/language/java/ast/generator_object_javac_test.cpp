// Object values built by the generator's set-up code, compiled with javac and run with
// java: every object's fields, printed by reflection, must be the model value's.

#include <gtest/gtest.h>

#include <fstream>

#include "language/java/ast/generator_object_test_support.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// One table row. The name goes into the generated main as a comment line and into the failure
// messages. The type decides how the value is built: an array type goes through ArrayCreation, the
// others through Literal.
struct Case {
  std::string name;
  m::Ref<m::Type> type;
  m::Ref<m::Expression> value;
  // What the printed object shows: its fields by reflection.
  std::string want;
};

// Optional with String as its type argument. Both Labelled fields use it as the type of their
// composite, whether the inner value is a string object or nil.
m::Ref<m::Type> OptionalOfText() {
  return m::testing::Instance(TypeRef("java/util/Optional"), {PointerTo(TypeRef("java/lang/String"))});
}

// The order of the rows matters: variables are numbered as the rows are built, so the seventh is
// v7 and the eighth v8, and the test searches the source for these two names. A row put in before
// them shifts the numbers. The expected text follows dump, which sorts fields by name within a
// class and prints a class before its superclass, so Point shows name before x although its value
// lists x first. Synthetic fields are skipped, which is why Inner shows w alone.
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
                          FieldValue("sizes", Composite(ArrayOf(m::TypeInteger32), {Int("1"), Int("2")})),
                          FieldValue("shade", AddressOf(Obj("Fix//@@Shade", {FieldValue("@@value", AddressOf(Composite(nullptr, {Str("LIGHT")})))})))}),
       "Paint{color=GREEN,shade=LIGHT,sizes=[1, 2]}"},
      {"object in an invisible field", TypeRef("Fix//Holder"),
       Obj("Fix//Holder", {FieldValue("p", AddressOf(Obj("Fix//Point", {FieldValue("x", Int("8"))})))}),
       "Holder{p=Point{name=null,x=8}}"},
      {"optionals in invisible fields", TypeRef("Fix//Labelled"),
       Obj("Fix//Labelled", {FieldValue("label", AddressOf(Composite(OptionalOfText(), {FieldValue("value", AddressOf(Obj("java/lang/String", {FieldValue("hash", Int("0")), FieldValue("value", Str("x"))})))}))),
                             FieldValue("none", AddressOf(Composite(OptionalOfText(), {FieldValue("value", m::DefaultNil())})))}),
       "Labelled{label=Optional[x],none=Optional.empty}"},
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
        b.append(v != null && v.getClass().isArray() ? dump(v) : v != null && v.getClass().getName().startsWith("Fix$") && !(v instanceof Enum) ? dump(v) : String.valueOf(v));
      }
    }
    return b.append("}").toString();
  }
)";

// Puts the cases into one Java program, so javac and java run once, and compares the whole output.
// A case that fails to generate stops the test before anything is compiled.
TEST(GeneratorObjectJavac, BuiltObjectsEqualTheirValues) {
  Fixture t;
  t.g->Scope->AddDeclaration(Cls("java/lang/String", {}));
  std::string body;
  std::string want;
  for (const Case& c : Cases()) {
    // The same name is handed to the generator and used in the declaration below, so the follow-up
    // statements can refer to the finished object by it.
    const std::string name = t.g->UniqueName("v");
    auto [javaType, typeErr] = t.g->ConvertTypeToJavaType(c.type);
    ASSERT_EQ(typeErr, nullptr) << c.name;
    // Arrays of fields are built element by element, as a field's value would be.
    GeneratedValue v = m::As<m::TypeArray>(c.type) ? t.g->ArrayCreation(c.type, c.value, name + "Item")
                                                   : t.g->Literal(MakeNode<NameExpr>(Id(name)), c.type, c.value);
    // The message is evaluated on failure alone, so Err is not dereferenced when it is null.
    ASSERT_EQ(v.Err, nullptr) << c.name << ": " << v.Err->Text();
    // Main cannot name the array type of a private element class, so an array is held as Object.
    // That is enough for dump, which takes an Object and reads elements by reflection.
    std::string type = m::As<m::TypeArray>(c.type) ? "Object" : Print(javaType);
    body += "    // " + c.name + "\n";
    // Set-up comes ahead of the declaration because the initialiser may name its variables.
    // Follow-up comes after it because it works on the declared object.
    for (const auto& s : v.Setup) body += "    " + Print(s);
    body += "    " + type + " " + name + " = " + Print(v.Expr) + ";\n";
    for (const auto& s : v.FollowUp) body += "    " + Print(s);
    body += "    System.out.println(dump(" + name + "));\n";
    want += c.want + "\n";
  }
  // Joins the exceptions the generator recorded on the current function while the cases were
  // built. The comparison below is on the joined text, so a changed order or a duplicate fails
  // too, although several cases use reflection.
  std::string throws;
  if (t.g->CurrentFunction->ThrownExceptions) {
    for (const auto& e : *t.g->CurrentFunction->ThrownExceptions) throws += (throws.empty() ? "" : ", ") + Print(e);
  }
  EXPECT_EQ(throws,
            "IllegalAccessException, InstantiationException, InvocationTargetException, NoSuchMethodException, "
            "NoSuchFieldException, ClassNotFoundException");
  // The other exceptions in the list live in java.lang and need no import. This loop passes on an
  // empty list, hence the separate check that something was imported.
  for (const auto& i : t.file.Imports) EXPECT_EQ(i, "java.lang.reflect.InvocationTargetException");
  EXPECT_FALSE(t.file.Imports.empty());
  // The public class must match the file name FixTest.java used below. Main declares the general
  // Exception, so the body compiles whichever exceptions the reflective calls throw.
  const std::string source = std::string(kClasses) + "public class FixTest {\n" + kDump +
                             "  public static void main(String[] args) throws Exception {\n" + body + "  }\n}\n";
  osutils::testing::TemporaryDirectory dir;
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before javac reads it.
  std::ofstream(dir / "FixTest.java") << source;
  // The && chain stops at the first failing step, so the status covers compiling and running
  // alike. Error output is merged in, so compiler messages and stack traces appear in the failure
  // text, and anything extra that javac prints would break the final comparison.
  auto out = osutils::testing::RunShell("cd '" + dir.Path() +
                                        "' && javac -encoding UTF-8 -Xlint:none FixTest.java 2>&1 && java -cp . FixTest 2>&1");
  ASSERT_EQ(out.Status, 0) << source << out.Output;
  // The printed objects alone would not show how they were built, so these checks read the source.
  // The Point already held by the invisible field is fetched and changed through its setter, and
  // an empty Optional comes from its factory method, not from a reflective constructor call.
  EXPECT_NE(source.find("((Fix.Point) fieldP.get(v7)).setX(8);"), std::string::npos) << source;
  EXPECT_NE(source.find("fieldNone.set(v8, java.util.Optional.empty());"), std::string::npos) << source;
  EXPECT_EQ(source.find("Optional.class.getDeclaredConstructor"), std::string::npos) << source;
  EXPECT_EQ(out.Output, want) << source;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
