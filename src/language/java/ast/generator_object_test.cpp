// Object creation, field values, arrays, reflection and class expressions on the
// hand-built models of generator_object_test_support.h.

#include <gtest/gtest.h>

#include "language/java/ast/generator_object_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// Stores the whole name in a single identifier, dots included. The camel case test relies on this
// to see a dotted name split.
Ref<ClassOrInterfaceType> NamedClass(const std::string& name) {
  auto t = MakeNode<ClassOrInterfaceType>();
  t->Name = Id(name);
  return t;
}

// Shows a value in the order its parts are emitted: set-up, the expression after an arrow, then
// follow-up. A value that needs no statements is a single line such as "=> null".
std::string Render(const GeneratedValue& v) {
  return PrintAll(v.Setup) + "=> " + Print(v.Expr) + "\n" + PrintAll(v.FollowUp);
}

// Checks that a failed creation reports the right message together with the class or field
// concerned, and that it hands back nothing half built.
TEST(GeneratorObject, FailuresCarryTheirData) {
  struct Row {
    std::string name;
    bool reflection;
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    std::string want;
    std::string data;
  };
  auto items = ArrayOf(PointerTo(TypeRef("Fix//Item")));
  auto ints = ArrayOf(m::TypeInteger32);
  // Several rows sit next to a case that succeeds in PlainShapes. Frozen accepts f at 0 but not at
  // 3, since a final field cannot be set afterwards. Amb is built when both a and i are given,
  // while here i is left out and the error names it.
  std::vector<Row> rows = {
      {"private constructors, reflection off", false, TypeRef("Fix//Secret"), Obj("Fix//Secret", {}),
       "couldn't find setter and reflection is disabled", "Fix//Secret"},
      {"invisible field, reflection off", false, TypeRef("Fix//Hidden"), Obj("Fix//Hidden", {FieldValue("h", Int("1"))}),
       "couldn't find setter and reflection is disabled", "\"h\""},
      {"interface with a value", true, TypeRef("Fix//Shape"), Obj("Fix//Shape", {}), "unexpected interface", "Fix//Shape"},
      {"final field changed", true, TypeRef("Fix//Frozen"), Obj("Fix//Frozen", {FieldValue("f", Int("3"))}),
       "cannot set a final field", "\"Fix.Frozen.f\""},
      {"no constructor", true, TypeRef("Fix//Bare"), Obj("Fix//Bare", {FieldValue("x", Int("3"))}),
       "no supported constructor available", "Fix//Bare"},
      {"untyped composite", true, TypeRef("Fix//Point"), Composite(nullptr, {FieldValue("x", Int("3"))}),
       "malformed data", ""},
      {"constructor leaves a listed-nowhere field undetermined", true, TypeRef("Fix//Amb"),
       Obj("Fix//Amb", {FieldValue("a", m::DefaultNil())}), "value of field is undefined in test data", "\"i\""},
      {"entry that is no field value", true, TypeRef("Fix//Point"), Obj("Fix//Point", {Int("3")}), "malformed data", ""},
  };
  for (const Row& r : rows) {
    // Reflection is switched on or off when the fixture is built, so a row needs its own.
    Fixture t(r.reflection);
    GeneratedValue v = t.g->objectCreation(r.type, MakeNode<NameExpr>(Id("o")), r.value);
    ASSERT_NE(v.Err, nullptr) << r.name;
    EXPECT_NE(v.Err->Text().find(r.want), std::string::npos) << r.name << ": " << v.Err->Text();
    EXPECT_NE(v.Err->Text().find(r.data), std::string::npos) << r.name << ": " << v.Err->Text();
    // On failure the expression is null and both statement lists are empty, so a caller cannot
    // emit set-up for an object that does not exist.
    EXPECT_EQ(v.Expr, nullptr) << r.name;
    EXPECT_TRUE(v.Setup.empty() && v.FollowUp.empty()) << r.name;
  }
  struct ArrayRow {
    std::string name;
    bool reflection;
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    std::string want;
  };
  // With reflection off, an array of a private class fails even when it has no elements, so the
  // element type decides and not the contents. The two "deeper" rows nest one composite inside
  // another under a type with a single dimension.
  std::vector<ArrayRow> arrays = {
      {"private elements, reflection off", false, items, Composite(items, {}),
       "couldn't find setter and reflection is disabled"},
      {"deeper than the type", true, ints, Composite(ints, {Composite(ints, {Int("1")})}), "malformed data"},
      {"private elements deeper than the type", true, items, Composite(items, {Composite(items, {})}), "malformed data"},
      {"not a composite", true, ints, Int("1"), "not a literal"},
  };
  for (const ArrayRow& r : arrays) {
    Fixture t(r.reflection);
    GeneratedValue v = t.g->ArrayCreation(r.type, r.value, "a");
    ASSERT_NE(v.Err, nullptr) << r.name;
    EXPECT_NE(v.Err->Text().find(r.want), std::string::npos) << r.name << ": " << v.Err->Text();
  }
}

// Values that come out as one expression, with no set-up or follow-up. The rows can share a
// fixture because no expected text holds a generated variable name.
TEST(GeneratorObject, PlainShapes) {
  Fixture t;
  auto o = MakeNode<NameExpr>(Id("o"));
  struct Row {
    std::string name;
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    std::string want;
  } rows[] = {
      {"interface without value", TypeRef("Fix//Shape"), nullptr, "=> null\n"},
      {"interface nil", TypeRef("Fix//Shape"), m::DefaultNil(), "=> null\n"},
      {"absent value", TypeRef("Fix//Point"), nullptr, "=> new Fix.Point()\n"},
      {"every field at its default", TypeRef("Fix//Point"), Obj("Fix//Point", {FieldValue("x", Int("0"))}),
       "=> new Fix.Point()\n"},
      {"final field at its default", TypeRef("Fix//Frozen"), Obj("Fix//Frozen", {FieldValue("f", Int("0"))}),
       "=> new Fix.Frozen()\n"},
      {"defaults through an ambiguous overload", TypeRef("Fix//Amb"),
       Obj("Fix//Amb", {FieldValue("a", m::DefaultNil()), FieldValue("i", Int("0"))}), "=> new Fix.Amb((Fix.A) null, 0)\n"},
  };
  // Point with x at 0 needs no setter, since new Fix.Point() already leaves it at 0. Amb has to
  // receive its arguments even when they are defaults, and the null is cast because both of its
  // overloads would accept a bare one.
  for (const Row& r : rows) {
    GeneratedValue v = t.g->objectCreation(r.type, o, r.value);
    ASSERT_EQ(v.Err, nullptr) << r.name << ": " << v.Err->Text();
    EXPECT_EQ(Render(v), r.want) << r.name;
  }
}

// Builds the same value twice and changes nothing but SymbolFunction in between, so the switch
// from the A overload to the B overload comes from that setting.
TEST(GeneratorObject, ConstructorUnderTestIsTakenFirst) {
  Fixture t;
  auto cls = m::As<m::TypeStruct>(t.g->Scope->Get("Fix//Amb"));
  ASSERT_NE(cls, nullptr);
  m::Ref<m::Function> second;
  for (const auto& f : cls->Methods(*t.g->Scope)) {
    // The two Amb constructors are told apart by the hash that ends their mangled names; the one
    // made of the digit 1 takes a B.
    if (f->Name.ends_with(std::string(m::ManglingHashLength, '1'))) second = f;
  }
  ASSERT_NE(second, nullptr);
  auto o = MakeNode<NameExpr>(Id("o"));
  auto value = Obj("Fix//Amb", {FieldValue("a", m::DefaultNil()), FieldValue("i", Int("9"))});
  EXPECT_EQ(Render(t.g->objectCreation(TypeRef("Fix//Amb"), o, value)), "=> new Fix.Amb((Fix.A) null, 9)\n");
  // Has to follow the first creation, which shows the choice made while no constructor is
  // preferred.
  t.g->SymbolFunction = second;
  EXPECT_EQ(Render(t.g->objectCreation(TypeRef("Fix//Amb"), o, value)), "=> new Fix.Amb((Fix.B) null, 9)\n");
}

// Fixes the ranking of constructors: those without object parameters come first, then those with
// fewer parameters. Three ints therefore beat one object, one int beats three, and an empty list
// beats one int. Private constructors count only on request, and null is returned when none is
// left.
TEST(GeneratorObject, MinimalConstructor) {
  auto a = PointerTo(TypeRef("A"));
  // Names the parameters p0, p1 and so on, and makes the constructor public unless told otherwise.
  // The body stays empty, as the choice rests on the signature and visibility.
  auto ctor = [](const std::string& name, std::vector<m::Ref<m::Type>> types, m::Modifier mod = m::ModifierVisibilityPublic) {
    std::vector<m::Ref<m::Variable>> params;
    for (std::size_t i = 0; i < types.size(); ++i) params.push_back(gs::Param("p" + std::to_string(i), types[i]));
    return gs::Constructor("C", name, std::move(params), gs::Body({}), mod);
  };
  // Despite its name, ab takes two parameters of the same class A.
  auto ab = ctor("C!a", {a, a});
  auto c = ctor("C!b", {a});
  auto iii = ctor("C!c", {m::TypeInteger32, m::TypeInteger32, m::TypeInteger32});
  auto i = ctor("C!d", {m::TypeInteger32});
  auto none = ctor("C!e", {});
  auto hidden = ctor("C!f", {}, m::ModifierVisibilityPrivate);
  struct Row {
    std::string name;
    std::vector<m::Ref<m::Function>> functions;
    bool includePrivate;
    m::Ref<m::Function> want;
  } rows[] = {
      {"no object parameter wins", {ab, c, iii}, false, iii},
      {"fewer primitives", {ab, c, iii, i}, false, i},
      {"no parameters first", {ab, none, i}, false, none},
      {"private skipped", {hidden, c}, false, c},
      {"private counted", {hidden, c}, true, hidden},
      {"only private", {hidden}, false, nullptr},
  };
  // Compares object identity, not signatures, so the result must be the very constructor from the
  // list.
  for (Row& r : rows) EXPECT_EQ(findMinimalConstructor(r.functions, r.includePrivate).raw(), r.want.raw()) << r.name;
}

// An overload is ambiguous when a null argument could fit another one as well. Against (A, int),
// the overload (B, int) clashes because null suits both A and B. With (B, long) the primitive
// differs and with (B) the count differs, so neither clashes.
TEST(GeneratorObject, AmbiguousOverloads) {
  auto a = PointerTo(TypeRef("A"));
  auto b = PointerTo(TypeRef("B"));
  // Overloads share the part of the name before the hash. The hash is built at its full length, so
  // the names have the shape of real mangled ones.
  const std::string hash0(m::ManglingHashLength, '0');
  const std::string hash1(m::ManglingHashLength, '1');
  auto f = [](const std::string& name, std::vector<m::Ref<m::Type>> types) {
    std::vector<m::Ref<m::Variable>> params;
    for (std::size_t i = 0; i < types.size(); ++i) params.push_back(gs::Param("p" + std::to_string(i), types[i]));
    return gs::Constructor("C", name, std::move(params), gs::Body({}));
  };
  auto first = f("C!" + hash0, {a, m::TypeInteger32});
  struct Row {
    std::string name;
    std::vector<m::Ref<m::Type>> other;
    bool want;
  } rows[] = {
      {"same shape", {b, m::TypeInteger32}, true},
      {"other primitive", {b, m::TypeInteger64}, false},
      {"other count", {b}, false},
  };
  for (const Row& r : rows) {
    // The row's class has the same name C as the others, so it gets a scope of its own.
    m::Scope scope = m::Scope::NewScope();
    auto cls = Cls("C", {first, f("C!" + hash1, r.other)});
    scope.AddDeclaration(cls);
    auto [ambiguous, err] = isMethodAmbiguous(scope, cls, first);
    ASSERT_EQ(err, nullptr) << r.name;
    EXPECT_EQ(ambiguous, r.want) << r.name;
  }
  // With no second overload there is nothing to confuse the constructor with, although it takes an
  // object.
  m::Scope scope = m::Scope::NewScope();
  auto alone = Cls("C", {first});
  scope.AddDeclaration(alone);
  EXPECT_FALSE(isMethodAmbiguous(scope, alone, first).first);
  // This constructor is not declared in the class it is checked against. Its single int still
  // gives false beside (A, int).
  auto primitives = f("C!" + hash1, {m::TypeInteger32});
  EXPECT_FALSE(isMethodAmbiguous(scope, alone, primitives).first);
}

// Variable names are derived from access paths: the first part keeps its case and later parts
// start with a capital, so order.items becomes orderItems. The name is built from the innermost
// scope outwards.
TEST(GeneratorObject, CamelCaseNames) {
  // Builds one step of an access path. Passing its result as the scope of another call gives
  // longer paths such as order.line.items.
  auto access = [](Ref<Expression> scope, const std::string& name) {
    auto a = MakeNode<FieldAccessExpr>();
    a->Scope = std::move(scope);
    a->Name = Id(name);
    return a;
  };
  auto order = MakeNode<NameExpr>(Id("order"));
  EXPECT_EQ(FieldAccessAsCamelCaseName(access(order, "items")).first, "orderItems");
  EXPECT_EQ(FieldAccessAsCamelCaseName(access(access(order, "line"), "items")).first, "orderLineItems");
  // Dots inside a name are split as well: a.b followed by c gives aBC, which is a valid Java
  // identifier.
  EXPECT_EQ(FieldAccessAsCamelCaseName(access(MakeNode<NameExpr>(Id("a.b")), "c")).first, "aBC");
  // A cast contributes the name of its target type and drops the operand, so order does not appear
  // in the result.
  auto cast = MakeNode<CastExpr>(NamedClass("com.example.Base"), order);
  EXPECT_EQ(FieldAccessAsCamelCaseName(access(cast, "x")).first, "comExampleBaseX");
  // A primitive cast contributes nothing. The field name then becomes the first part and keeps its
  // lower case.
  auto primitiveCast = MakeNode<CastExpr>(MakeNode<PrimitiveType>(), order);
  EXPECT_EQ(FieldAccessAsCamelCaseName(access(primitiveCast, "x")).first, "x");
  // A field access without a scope is reported as an error and not given a shortened name.
  auto [none, err] = FieldAccessAsCamelCaseName(access(nullptr, "x"));
  EXPECT_NE(err, nullptr);
  EXPECT_EQ(identifierAsCamelCaseName("com.example.Base"), "comExampleBase");
  EXPECT_EQ(identifierAsCamelCaseName("a"), "a");
  Fixture t;
  // Unlike the functions above, this one depends on the generator's state: asking for the same
  // field twice yields a numbered second name, so two reflective variables do not collide. A
  // letter after a dollar sign is capitalised too.
  EXPECT_EQ(t.g->reflectionFieldName("count"), "fieldCount");
  EXPECT_EQ(t.g->reflectionFieldName("count"), "fieldCount2");
  EXPECT_EQ(t.g->reflectionFieldName("a$b"), "fieldA$B");
}

// A null expression without an error means that nothing has to be assigned, because the variable
// already holds the value. Callers must check the error first to tell this from a failure.
TEST(GeneratorObject, ZeroValuesNeedNoAssignment) {
  Fixture t;
  auto ch = m::TypeCharacterUnsigned16;
  // The zero character is appended as a char, so it stays in the string; a plain literal converted
  // to a string would end at it.
  struct Row {
    m::Ref<m::TypePrimitive> type;
    std::string value;
    bool assigned;
  } rows[] = {
      {m::TypeInteger32, "0", false}, {m::TypeInteger32, "1", true},   {m::TypeBoolean, "false", false},
      {m::TypeBoolean, "true", true}, {m::TypeFloat64, "0.0", false},  {m::TypeFloat64, "0.5", true},
      {m::TypeString32WithUCS2, "", false}, {m::TypeString32WithUCS2, "a", true},
      {ch, std::string("'") + '\0' + "'", false}, {ch, "'a'", true},
  };
  for (const Row& r : rows) {
    // The variable has no declared default here, so the zero value of its type is what the literal
    // is compared with.
    auto variable = ModelVar("v", r.type);
    auto [expr, err] = t.g->assignmentValue(variable, Lit(r.type, r.value), false);
    ASSERT_EQ(err, nullptr) << r.value;
    EXPECT_EQ(expr != nullptr, r.assigned) << r.type->Kind << " " << r.value;
    // With the last argument true, a value equal to the default still gives an expression.
    EXPECT_NE(t.g->assignmentValue(variable, Lit(r.type, r.value), true).first, nullptr) << r.value;
  }
  // A declared default decides instead of the zero value.
  auto five = ModelVar("v", m::TypeInteger32);
  // The variable now starts at 5, so 5 needs no assignment while 0 does, the reverse of the case
  // without a default.
  five->DefaultValue = Int("5");
  EXPECT_EQ(t.g->assignmentValue(five, Int("5"), false).first, nullptr);
  EXPECT_NE(t.g->assignmentValue(five, Int("0"), false).first, nullptr);
  auto sum = ModelVar("v", m::TypeInteger32);
  // The default is not computed: 1 + 2 equals 3, yet the value is still assigned. That costs a
  // redundant assignment but cannot lose a value.
  sum->DefaultValue = m::MakeNode<m::ExpressionBinary>("+", Int("1"), Int("2"));
  EXPECT_NE(t.g->assignmentValue(sum, Int("3"), false).first, nullptr);
}

// Field values are sorted into two maps: Values for those that must be set, and WithZeroValues for
// those the new object already holds.
TEST(GeneratorObject, FieldValueMaps) {
  Fixture t;
  auto o = MakeNode<NameExpr>(Id("o"));
  auto withDefault = Cls("Fix//Dflt", {gs::Field("d", m::TypeInteger32), gs::Field("z", m::TypeInteger32),
                                       NoArgConstructor("Fix//Dflt")});
  // Relies on d being the first declaration passed to Cls. Changing the order of the fields would
  // give the default to z.
  m::As<m::Variable>((*withDefault->Declarations)[0])->DefaultValue = Int("5");
  t.g->Scope->AddDeclaration(withDefault);
  auto fields = [&](const std::string& d, const std::string& z) {
    return t.g->assignFieldValues(TypeRef("Fix//Dflt"), o, Obj("Fix//Dflt", {FieldValue("d", Int(d)), FieldValue("z", Int(z))}));
  };
  // Here d equals its declared default of 5 and z the zero of its type, so both land in
  // WithZeroValues. The next call swaps this: 0 differs from 5 and 1 from 0, so both must be set.
  FieldValuesResult same = fields("5", "0");
  ASSERT_EQ(same.Err, nullptr) << same.Err->Text();
  EXPECT_EQ(same.WithZeroValues.size(), 2u);
  EXPECT_TRUE(same.Values.empty());
  FieldValuesResult changed = fields("0", "1");
  ASSERT_EQ(changed.Err, nullptr);
  EXPECT_EQ(changed.Values.size(), 2u);

  // Superclass parts put every field in one pair of maps, each with its parent.
  FieldValuesResult derived = t.g->assignFieldValues(
      TypeRef("Fix//Derived"), o,
      Obj("Fix//Derived", {FieldValue("@Fix//Base", AddressOf(Obj("Fix//Base", {FieldValue("x", Int("3"))}))),
                           FieldValue("x", Int("4"))}));
  ASSERT_EQ(derived.Err, nullptr) << derived.Err->Text();
  std::vector<std::string> parents;
  // Base and Derived both declare x. The map is keyed by the field itself and not by its name, so
  // neither entry replaces the other.
  for (const auto& [field, record] : derived.Values) parents.push_back(record->Parent->Name);
  EXPECT_EQ(parents, (std::vector<std::string>{"Fix//Base", "Fix//Derived"}));
  // A nil superclass part is accepted and adds no fields. The next case gives the part as a bare
  // object instead of an address, which is malformed.
  FieldValuesResult nilPart = t.g->assignFieldValues(
      TypeRef("Fix//Derived"), o, Obj("Fix//Derived", {FieldValue("@Fix//Base", m::DefaultNil())}));
  ASSERT_EQ(nilPart.Err, nullptr);
  EXPECT_TRUE(nilPart.WithZeroValues.empty());
  FieldValuesResult bare = t.g->assignFieldValues(
      TypeRef("Fix//Derived"), o, Obj("Fix//Derived", {FieldValue("@Fix//Base", Obj("Fix//Base", {}))}));
  EXPECT_TRUE(ContainsError(bare.Err, ErrMalformedData));

  // An array field names its element variables after the field access.
  auto points = ArrayOf(PointerTo(TypeRef("Fix//Point")));
  auto holder = Cls("Fix//Order", {gs::Field("items", points), NoArgConstructor("Fix//Order")});
  t.g->Scope->AddDeclaration(holder);
  FieldValuesResult order = t.g->assignFieldValues(
      TypeRef("Fix//Order"), MakeNode<NameExpr>(Id("order")),
      Obj("Fix//Order", {FieldValue("items", Composite(points, {AddressOf(Obj("Fix//Point", {FieldValue("x", Int("1"))})),
                                                                 AddressOf(Obj("Fix//Point", {}))}))}));
  ASSERT_EQ(order.Err, nullptr) << order.Err->Text();
  // Must hold before the first entry is read below, since begin() of an empty map cannot be
  // dereferenced.
  ASSERT_EQ(order.Values.size(), 1u);
  const auto& record = *order.Values.begin()->second;
  // The prefix comes from order.items, then Item and the index follow. The second point has no
  // fields and gets a declaration without a setter. These statements must precede the array
  // expression, which names both variables.
  EXPECT_EQ(PrintAll(record.SetupStatements),
            "Fix.Point orderItemsItem0 = new Fix.Point();\norderItemsItem0.setX(1);\n"
            "Fix.Point orderItemsItem1 = new Fix.Point();\n");
  EXPECT_EQ(Print(record.JavaValue), "new Fix.Point[]{ orderItemsItem0, orderItemsItem1 }");
}

TEST(GeneratorObject, ArraysAndReflection) {
  Fixture t;
  auto ints = ArrayOf(m::TypeInteger32);
  auto grid = ArrayOf(ints);
  GeneratedValue nil = t.g->ArrayCreation(ints, m::DefaultNil(), "a");
  EXPECT_EQ(Render(nil), "=> null\n");
  // Rows may differ in length, since the nested initialiser does not need a common size.
  GeneratedValue two = t.g->ArrayCreation(
      grid, Composite(grid, {Composite(ints, {Int("1"), Int("2")}), Composite(ints, {Int("3"), Int("4"), Int("5")})}), "a");
  ASSERT_EQ(two.Err, nullptr);
  EXPECT_EQ(Render(two), "=> new int[][]{ { 1, 2 }, { 3, 4, 5 } }\n");
  auto points = ArrayOf(PointerTo(TypeRef("Fix//Point")));
  auto pointGrid = ArrayOf(points);
  auto p = [](const std::string& x) { return AddressOf(Obj("Fix//Point", {FieldValue("x", Int(x))})); };
  // Element variables carry their indices, so the element at [1][0] is list10. A nil element is
  // written as null in place and gets no variable.
  GeneratedValue objects = t.g->ArrayCreation(
      pointGrid, Composite(pointGrid, {Composite(points, {p("1"), m::DefaultNil()}), Composite(points, {p("2")})}), "list");
  ASSERT_EQ(objects.Err, nullptr) << objects.Err->Text();
  EXPECT_EQ(Render(objects),
            "Fix.Point list00 = new Fix.Point();\nlist00.setX(1);\nFix.Point list10 = new Fix.Point();\nlist10.setX(2);\n"
            "=> new Fix.Point[][]{ { list00, null }, { list10 } }\n");

  // Rows of 2 and 4 values give sizes 2 and 4, each row through its own variable.
  auto items = ArrayOf(ArrayOf(PointerTo(TypeRef("Fix//Item"))));
  // Makes a row of n nil elements. The lengths are what matters here, so the elements need no
  // set-up, and the row carries the type of the whole array.
  auto row = [&](int n) {
    std::vector<m::Ref<m::Expression>> v(static_cast<std::size_t>(n), m::DefaultNil());
    return Composite(items, v);
  };
  GeneratedValue reflective = t.g->ArrayCreation(items, Composite(items, {row(2), row(4)}), "a");
  ASSERT_EQ(reflective.Err, nullptr) << reflective.Err->Text();
  const std::string text = Render(reflective);
  EXPECT_NE(text.find("Object a = java.lang.reflect.Array.newInstance(java.lang.Class.forName(\"Fix$Item\"), 2, 4);"),
            std::string::npos)
      << text;
  // The array is held as Object because its element class is private, so it cannot be indexed in
  // Java and rows are stored through Array.set.
  EXPECT_NE(text.find("java.lang.reflect.Array.set(a, 1, a3);"), std::string::npos) << text;

  // A private constructor's parameter of a generic type is looked up by its erasure.
  auto generic = m::MakeNode<m::TypeGenericInstance>();
  generic->Type = TypeRef("Fix//Point");
  generic->TypeArguments = std::vector<m::Ref<m::Type>>{PointerTo(TypeRef("java/lang/String"))};
  // Expected class expressions. Primitives use the TYPE constant of their wrapper, and a private
  // class is looked up by its binary name, since a class literal could not reach it. A type
  // parameter becomes its bound, or Object when it has none.
  struct ClassRow {
    m::Ref<m::Type> type;
    std::string want;
  } classes[] = {
      {m::TypeInteger32, "java.lang.Integer.TYPE"},
      {m::TypeString32WithUCS2, "java.lang.String.class"},
      {PointerTo(TypeRef("Fix//Point")), "Fix.Point.class"},
      {TypeRef("Fix//Item"), "java.lang.Class.forName(\"Fix$Item\")"},
      {PointerTo(generic), "Fix.Point.class"},
      {m::MakeNode<m::TypeGenericParameter>("T", PointerTo(TypeRef("Fix//Point"))), "Fix.Point.class"},
      {m::MakeNode<m::TypeGenericParameter>("U", nullptr), "java.lang.Object.class"},
      // An array-typed parameter (a private constructor taking int[]).
      {ints, "int[].class"},
      {ArrayOf(ArrayOf(m::TypeInteger32)), "int[][].class"},
      {ArrayOf(PointerTo(TypeRef("Fix//Point"))), "Fix.Point[].class"},
  };
  // Two of the rows resolve to these classes. A class that the scope does not know is an error, as
  // Fix//Missing shows further down.
  t.g->Scope->AddDeclaration(Cls("java/lang/String", {}));
  t.g->Scope->AddDeclaration(Cls("java/lang/Object", {}));
  for (const ClassRow& r : classes) {
    auto [e, err] = t.g->classExpression(r.type);
    ASSERT_EQ(err, nullptr) << r.want << ": " << err->Text();
    EXPECT_EQ(Print(e), r.want);
  }
  EXPECT_TRUE(ContainsError(t.g->classExpression(TypeRef("Fix//Missing")).second, ErrUnresolvedType));
  // Arrays of a private class or of a generic one would need the JVM's name or an erasure.
  EXPECT_TRUE(ContainsError(t.g->classExpression(ArrayOf(TypeRef("Fix//Item"))).second, ErrUnsupportedType));
  EXPECT_TRUE(ContainsError(t.g->classExpression(ArrayOf(PointerTo(generic))).second, ErrUnsupportedType));

  // A lone null argument is passed cast to Object; two are left alone.
  auto a = PointerTo(TypeRef("Fix//A"));
  auto cls = m::As<m::TypeStruct>(t.g->Scope->Get("Fix//Secret"));
  // Built by hand and not declared in the scope; the call works from the constructor it is given.
  auto one = gs::Constructor("Fix//Secret", "Secret", {gs::Param("p", a)}, gs::Body({}), m::ModifierVisibilityPrivate);
  // The Java method newInstance takes a variable number of arguments, so a bare null would stand
  // for the whole argument array and the constructor would get no argument. The cast makes it one
  // null argument.
  EXPECT_EQ(Print(t.g->reflectionConstructor(cls, one, nullptr).Expr), "(Fix.Secret) c.newInstance((java.lang.Object) null)");
  auto twoNulls = gs::Constructor("Fix//Secret", "Secret", {gs::Param("p", a), gs::Param("q", a)}, gs::Body({}),
                                  m::ModifierVisibilityPrivate);
  // With two arguments Java wraps them in an array itself, so no cast is needed. The variable is
  // c2 because the generator has already given out c, so the order of these calls fixes the
  // expected names.
  EXPECT_EQ(Print(t.g->reflectionConstructor(cls, twoNulls, nullptr).Expr), "(Fix.Secret) c2.newInstance(null, null)");
  auto inner = m::As<m::TypeStruct>(t.g->Scope->Get("Fix//Outer//Inner"));
  auto innerCtor = gs::Constructor("Fix//Outer//Inner", "Inner", {gs::Param("@@outer", PointerTo(TypeRef("Fix//Outer")))},
                                   gs::Body({}));
  // The third argument is the enclosing object. It is passed to newInstance first, and its class
  // is the parameter type used in the lookup.
  GeneratedValue withOuter = t.g->reflectionConstructor(inner, innerCtor, MakeNode<NameExpr>(Id("out")));
  ASSERT_EQ(withOuter.Err, nullptr);
  EXPECT_EQ(Render(withOuter),
            "java.lang.reflect.Constructor c3 = Fix.Outer.Inner.class.getDeclaredConstructor(Fix.Outer.class);\n"
            "c3.setAccessible(true);\n=> (Fix.Outer.Inner) c3.newInstance(out)\n");
}

// The platform's modules refuse reflective writes, so a field of a platform superclass
// keeps what the constructor gave it; the class's own hidden field is still set.
TEST(GeneratorObject, APlatformSuperclassFieldIsLeftToTheConstructor) {
  Fixture t;
  auto o = MakeNode<NameExpr>(Id("o"));
  auto value = Obj("Fix//Oops", {FieldValue("@java/lang/Throwable",
                                            AddressOf(Obj("java/lang/Throwable", {FieldValue("detailMessage", Str("boom"))}))),
                                 FieldValue("code", Int("7"))});
  GeneratedValue v = t.g->objectCreation(TypeRef("Fix//Oops"), o, value);
  ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
  const std::string text = Render(v);
  // The text covers set-up and follow-up together, so the superclass field is mentioned in
  // neither. Its value is dropped without an error, and the object does not carry the given
  // message.
  EXPECT_EQ(text.find("detailMessage"), std::string::npos) << text;
  EXPECT_NE(text.find("getDeclaredField(\"code\")"), std::string::npos) << text;
}

// Checks how the value of a field is fitted to the constructor parameter that receives it.
TEST(GeneratorObject, ParameterValues) {
  Fixture t;
  auto cls = m::As<m::TypeStruct>(t.g->Scope->Get("Fix//Point"));
  // Filled by hand: the model value, its Java expression and the type of the field. The type is
  // what the parameter is compared with.
  fieldValue record;
  record.Value = Int("5");
  record.JavaValue = MakeNode<IntegerLiteralExpr>("5");
  record.Type = m::TypeInteger32;
  struct Row {
    m::Ref<m::Type> parameter;
    std::string want;
  } rows[] = {
      {m::TypeInteger32, "5"},
      {m::TypeInteger8, "(byte) 5"},
      {PointerTo(TypeRef("java/lang/Integer")), "5"},
  };
  // An int literal is not narrowed to byte in a Java call, so that argument needs a cast. For
  // Integer, boxing does the work and the literal stays as it is.
  for (const Row& r : rows) {
    auto [e, err] = t.g->parameterValue(cls, nullptr, gs::Param("p", r.parameter), record);
    ASSERT_EQ(err, nullptr) << r.want << ": " << err->Text();
    EXPECT_EQ(Print(e), r.want);
  }
  // Without a field type there is nothing to compare, so the expression is passed on unchanged,
  // even to a byte parameter.
  fieldValue untyped = record;
  untyped.Type = nullptr;
  EXPECT_EQ(Print(t.g->parameterValue(cls, nullptr, gs::Param("p", m::TypeInteger8), untyped).first), "5");
  // A union has no counterpart among the supported parameter types and must come back as an error,
  // not as an argument.
  auto fn = m::MakeNode<m::TypeUnion>();
  Error unionErr = t.g->parameterValue(cls, nullptr, gs::Param("p", fn), record).second;
  ASSERT_NE(unionErr, nullptr);
  EXPECT_NE(unionErr->Text().find("unsupported type"), std::string::npos) << unionErr->Text();
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
