/*
 * Fills a generator's scope with hand-built class models and keeps the Java source of many of them
 * in one string, for tests that compile what the generator writes. The helpers wrap the shared
 * builders; the fixture's constructor uses them to declare the models and then pushes a stack
 * entry for the calling function. A test makes a fixture, builds a value with the composite helper
 * and passes it to the fixture's generator. Java text and models are written separately, so a
 * member changed in one must be changed in the other.
 */
#pragma once
// Test support for object creation: Java classes and their hand-built models, one of
// each shape the generator handles, with the generator over them.

#include <memory>
#include <string>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"
#include "model/ast/getter_setter_test_support.h"
#include "model/ast/naming.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::ast::testing {

namespace gs = model::ast::testing::gettersetter;

inline m::Ref<m::Literal> Int(const std::string& v) { return Lit(m::TypeInteger32, v); }
// The fields the Java text declares public are made with gs::Field and no modifier instead.
inline m::Ref<m::Variable> PrivateField(const std::string& name, const m::Ref<m::Type>& t) {
  return gs::Field(name, t, m::ModifierVisibilityPrivate);
}
// Java gives a class without a constructor an implicit one, but a model has to list it. The
// implicit one has the access of its class, hence public for Point and private for Item.
inline m::Ref<m::Function> NoArgConstructor(const std::string& cls, m::Modifier modifier = m::ModifierVisibilityPublic) {
  return gs::Constructor(cls, m::FunctionName(cls), {}, gs::Body({}), modifier);
}
// The default modifier fits the static classes nested in Fix; Inner passes its own because it is
// not static. The modifier is set after ClassOf and replaces whatever that chose.
inline m::Ref<m::TypeStruct> Cls(const std::string& name, std::vector<m::Ref<m::Declaration>> members,
                          m::Modifier modifier = m::ModifierVisibilityPublic | m::ModifierStatic,
                          std::vector<m::Ref<m::Type>> inherits = {}) {
  auto c = gs::ClassOf(name, std::move(members), std::move(inherits));
  c->Modifier = modifier;
  return c;
}

// The Java classes and their hand-built models.
inline const char* kClasses = R"(class Fix {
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
  enum Shade { DARK, LIGHT }
  static class Paint { public Color color; public int[] sizes; public Shade shade; }
  static class Holder { private Point p; }
  static class Labelled { private java.util.Optional<String> label; private java.util.Optional<String> none; }
}
)";

// The generator is given the addresses of workspace and file, so both are declared before it and
// destroyed after it. For the same reason a fixture has to stay where it was built and must not be
// moved.
struct Fixture {
  model::Workspace workspace = model::NewWorkspaceForDataPath("/c", "/p").ForLanguage("java");
  FakeFileHandler file;
  std::unique_ptr<Generator> g;

  // Pass false to test what happens to a field that only reflection could set.
  explicit Fixture(bool reflection = true) {
    // With a null scope the generator makes its own, and the models below are declared in that one
    // through g->Scope.
    g = NewGenerator(&workspace, &file, nullptr, nullptr);
    // AddThrows does nothing while there is no current method. This empty declaration gives throws
    // entries a place to collect.
    g->CurrentFunction = MakeNode<MethodDeclaration>();
    workspace.Project->Configuration->Set("TestGeneration.AllowReflectionForFields", reflection);
    auto str = m::TypeString32WithUCS2;
    // Both fields are private, and each has a setter whose modelled body is the plain assignment,
    // so a Point can be filled without touching a field directly.
    auto point = Cls("Fix//Point", {PrivateField("x", m::TypeInteger32), PrivateField("name", str),
                                    NoArgConstructor("Fix//Point"),
                                    gs::Method("Fix//Point", "setX", {gs::Param("x", m::TypeInteger32)},
                                               gs::Body({gs::Assign(gs::ThisField("x"), gs::GsId("x"))})),
                                    gs::Method("Fix//Point", "setName", {gs::Param("name", str)},
                                               gs::Body({gs::Assign(gs::ThisField("name"), gs::GsId("name"))}))});
    // The only constructor is private and its empty body does not store seed, so no constructor
    // argument ends up in code.
    auto secret = Cls("Fix//Secret", {PrivateField("code", m::TypeInteger32),
                                      gs::Constructor("Fix//Secret", "Secret", {gs::Param("seed", m::TypeInteger32)},
                                                      gs::Body({}), m::ModifierVisibilityPrivate)});
    auto outer = Cls("Fix//Outer", {gs::Field("v", m::TypeInteger32), NoArgConstructor("Fix//Outer")});
    auto outerRef = PointerTo(TypeRef("Fix//Outer"));
    // An inner class that is not static needs an instance of its outer class. The model spells
    // this out as the field and constructor parameter @@outer, which the Java text does not show.
    auto inner = Cls("Fix//Outer//Inner",
                     {gs::Field("@@outer", outerRef), gs::Field("w", m::TypeInteger32),
                      gs::Constructor("Fix//Outer//Inner", "Inner", {gs::Param("@@outer", outerRef)}, gs::Body({}))},
                     m::ModifierVisibilityPublic);
    auto base = Cls("Fix//Base", {gs::Field("x", m::TypeInteger32), NoArgConstructor("Fix//Base")});
    // The inherited part is a field of its own, named @ plus the base's path and held by value.
    // Base and Derived both declare x, so in Java the base's x is reached only through the type
    // Base, as in ((Base) d).x.
    auto derived = Cls("Fix//Derived",
                       {gs::Field("@Fix//Base", TypeRef("Fix//Base")), gs::Field("x", m::TypeInteger32),
                        NoArgConstructor("Fix//Derived")},
                       m::ModifierVisibilityPublic | m::ModifierStatic, {TypeRef("Fix//Base")});
    // Class and constructor are both private, so code outside Fix can neither name the type nor
    // call new on it.
    auto item = Cls("Fix//Item", {PrivateField("n", m::TypeInteger32), NoArgConstructor("Fix//Item", m::ModifierVisibilityPrivate)},
                    m::ModifierVisibilityPrivate | m::ModifierStatic);
    auto a = Cls("Fix//A", {NoArgConstructor("Fix//A")});
    auto b = Cls("Fix//B", {NoArgConstructor("Fix//B")});
    auto aRef = PointerTo(TypeRef("Fix//A"));
    auto bRef = PointerTo(TypeRef("Fix//B"));
    // The two constructors differ only in the type of their first parameter: new Amb(null, 1) fits
    // both and Java rejects it without a cast. In the model each overload carries its own mark, an
    // exclamation mark and 32 characters, to keep the names apart. The second constructor leaves a
    // unset.
    auto amb = Cls("Fix//Amb", {gs::Field("a", aRef), gs::Field("i", m::TypeInteger32),
                                gs::Constructor("Fix//Amb", "Amb!00000000000000000000000000000000", {gs::Param("a", aRef), gs::Param("i", m::TypeInteger32)},
                                                gs::Body({gs::Assign(gs::ThisField("a"), gs::GsId("a")),
                                                          gs::Assign(gs::ThisField("i"), gs::GsId("i"))})),
                                gs::Constructor("Fix//Amb", "Amb!11111111111111111111111111111111", {gs::Param("b", bRef), gs::Param("i", m::TypeInteger32)},
                                                gs::Body({gs::Assign(gs::ThisField("i"), gs::GsId("i"))}))});
    auto color = m::MakeNode<m::TypeEnum>();
    color->Name = "Fix//Color";
    // Three kinds of field type in one class: an enum referred to directly, an array, and an enum
    // reached by pointer through its companion class.
    auto paint = Cls("Fix//Paint", {gs::Field("color", TypeRef("Fix//Color")),
                                    gs::Field("sizes", ArrayOf(m::TypeInteger32)),
                                    gs::Field("shade", PointerTo(TypeRef("Fix//@@Shade"))), NoArgConstructor("Fix//Paint")});
    // A Java enum as the translator gives it: the enum and its companion class.
    auto shade = m::MakeNode<m::TypeEnum>();
    shade->Name = "Fix//Shade";
    g->Scope->AddDeclaration(shade);
    // A Java enum extends Enum with itself as the argument, so the companion class names itself
    // here.
    auto enumBase = m::testing::Instance(TypeRef("java/lang/Enum"), {TypeRef("Fix//@@Shade")});
    g->Scope->AddDeclaration(Cls("Fix//@@Shade", {}, m::ModifierVisibilityPublic, {enumBase}));
    // A user's exception below a platform class whose field only reflection reaches.
    auto throwable = Cls("java/lang/Throwable", {PrivateField("detailMessage", str), NoArgConstructor("java/lang/Throwable")});
    // Oops is not in kClasses, so a test that compiles a value of it has to supply the class.
    auto oops = Cls("Fix//Oops",
                    {gs::Field("@java/lang/Throwable", TypeRef("java/lang/Throwable")), PrivateField("code", m::TypeInteger32),
                     NoArgConstructor("Fix//Oops")},
                    m::ModifierVisibilityPublic | m::ModifierStatic, {TypeRef("java/lang/Throwable")});
    g->Scope->AddDeclaration(throwable);
    g->Scope->AddDeclaration(oops);
    // The private field p has no setter, although the Point it refers to has setters for its own
    // fields.
    auto holder = Cls("Fix//Holder", {PrivateField("p", PointerTo(TypeRef("Fix//Point"))), NoArgConstructor("Fix//Holder")});
    g->Scope->AddDeclaration(holder);
    // Optionals in fields: the JDK's constructor is private, its module closed.
    g->Scope->AddDeclaration(Cls("java/util/Optional", {PrivateField("value", PointerTo(TypeRef("java/lang/Object")))}));
    // The modelled Optional holds a plain Object; String comes from this instance's type argument,
    // which modelOptionalLiteral takes as the type of the held value. Two fields share the type,
    // so one object can show both Optional.of(...) and Optional.empty().
    auto optionalText = PointerTo(m::testing::Instance(TypeRef("java/util/Optional"), {PointerTo(TypeRef("java/lang/String"))}));
    g->Scope->AddDeclaration(Cls("Fix//Labelled", {PrivateField("label", optionalText), PrivateField("none", optionalText),
                                                   NoArgConstructor("Fix//Labelled")}));
    // Models only, for failures: nothing of them is compiled.
    auto hidden = Cls("Fix//Hidden", {PrivateField("h", m::TypeInteger32), NoArgConstructor("Fix//Hidden")});
    // The field is public but final, so it cannot be assigned from outside, and the constructor
    // takes no value for it.
    auto frozen = Cls("Fix//Frozen", {gs::Field("f", m::TypeInteger32, m::ModifierVisibilityPublic | m::ModifierFinal),
                                      NoArgConstructor("Fix//Frozen")});
    // This model lists no constructor at all, unlike the other classes with public fields.
    auto bare = Cls("Fix//Bare", {gs::Field("x", m::TypeInteger32)});
    auto shape = Cls("Fix//Shape", {}, m::ModifierVisibilityPublic | m::ModifierInterface);
    for (const auto& c : {point, secret, outer, inner, base, derived, item, a, b, amb, paint, hidden, frozen, bare, shape}) {
      g->Scope->AddDeclaration(c);
    }
    // An enum node has another type than the class nodes, so it cannot join the braced list above.
    g->Scope->AddDeclaration(color);
    // Visibility is judged from the function under test.
    m::StackEntry entry;
    // FixTest stands beside Fix, not inside it, so private members such as Point.x are out of its
    // reach. A function within Fix could use them.
    entry.Function = m::testing::Fn("FixTest//run");
    g->Scope->Stack.push_back(entry);
  }
};

// The class is referred to by path, so cls has to be the name a model was declared under, such as
// Fix//Point.
inline m::Ref<m::LiteralComposite> Obj(const std::string& cls, std::vector<m::Ref<m::Expression>> fields) {
  return Composite(TypeRef(cls), std::move(fields));
}

}  // namespace kelvatrix::language::java::ast::testing
