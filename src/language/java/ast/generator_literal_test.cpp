/*
 * Gives the generator model values with their types and checks the Java text it prints for them,
 * or the error it returns. Most tests hand a table to RunCases, which calls Literal with a null
 * target; where the target, the statements around the expression or another generator method
 * matters, a test makes the call itself. Literal's answer comes back in parts: the expression, the
 * Setup statements, the FollowUp statements and an error. References and Calls first fill a
 * generator's scope with the declarations that types and calls name, so they must be built before
 * a value is written.
 */
#include <gtest/gtest.h>

#include "language/java/ast/generator.h"
#include "language/java/ast/generator_test_support.h"
#include "model/ast/class_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// Tables fill the rows by position, so the order of the fields is fixed. The flag stands last with
// a default, and only the rows that expect an error spell it out.
struct LiteralCase {
  std::string label;
  m::Ref<m::Type> type;
  m::Ref<m::Expression> value;
  std::string want;  // the printed expression, or a text the error holds
  bool fails = false;
};

// One generator serves the whole table, so what an earlier row leaves in it, or in its mock and
// file handler, is still there for later rows. A failed ASSERT leaves this helper at once and
// skips the remaining rows, but the calling test goes on after it.
void RunCases(Generator& g, const std::vector<LiteralCase>& cases) {
  for (const auto& c : cases) {
    GeneratedValue v = g.Literal(nullptr, c.type, c.value);
    if (c.fails) {
      // Has to be an ASSERT, because the next line reads through the error pointer.
      ASSERT_NE(v.Err, nullptr) << c.label << " gave " << Print(v.Expr);
      // A substring is enough: the error's text may carry the offending value besides its kind.
      EXPECT_NE(v.Err->Text().find(c.want), std::string::npos) << c.label << ": " << v.Err->Text();
      // A failed value must not come with a half-built expression that a caller could print.
      EXPECT_FALSE(v.Expr) << c.label;
      continue;
    }
    // The message reads v.Err only when the assertion has failed, and then it is not null.
    ASSERT_EQ(v.Err, nullptr) << c.label << ": " << v.Err->Text();
    EXPECT_EQ(Print(v.Expr), c.want) << c.label;
  }
}

// A nil or absent value becomes null before its type matters, even for int and boolean. Otherwise
// the literal must carry a type that fits the wanted one: a boolean for an int, a literal without
// a type and a plain identifier are all malformed data.
TEST(GeneratorLiteral, Primitives) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  // A character comes quoted or as a number. Quoted text must fit one UTF-16 unit: U+00E9 does and
  // is escaped, while the emoji needs two and is refused, though a string can hold it as the pair
  // d83d, de00. Numbers are printed in hex: 65 gives 0x41, -1 wraps to 0xFFFF, and 4294967296,
  // which is 2 to the power 32, is out of range.
  RunCases(*g, {
      {"nil", m::TypeInteger32, m::DefaultNil(), "null"},
      {"no value", m::TypeBoolean, nullptr, "null"},
      {"long", m::TypeInteger64, Lit(m::TypeInteger64, "-5"), "-5L"},
      {"int", m::TypeInteger32, Lit(m::TypeInteger32, "-5"), "-5"},
      {"int of bool", m::TypeInteger32, Lit(m::TypeBoolean, "true"), "malformed data", true},
      {"untyped", m::TypeInteger32, Lit(nullptr, "1"), "malformed data", true},
      {"not a literal", m::TypeInteger32, m::MakeNode<m::Identifier>("x"), "malformed data", true},
      {"bool T", m::TypeBoolean, Lit(m::TypeBoolean, "T"), "true"},
      {"bool 0", m::TypeBoolean, Lit(m::TypeBoolean, "0"), "false"},
      {"bool False", m::TypeBoolean, Lit(m::TypeBoolean, "False"), "false"},
      {"bool yes", m::TypeBoolean, Lit(m::TypeBoolean, "yes"), "strconv.ParseBool: parsing \"yes\": invalid syntax", true},
      {"char a", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'a'"), "'a'"},
      {"char e acute", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'\xc3\xa9'"), "'\\u00e9'"},
      {"char newline escape", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'\\n'"), "'\\n'"},
      {"char emoji", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'\xf0\x9f\x98\x80'"), "malformed data",
       true},
      {"char quote alone", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'"), "malformed data", true},
      {"char 10", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "10"), "0xA"},
      {"char 65", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "65"), "0x41"},
      {"char -1", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "-1"), "0xFFFF"},
      {"char too big", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "4294967296"), "out of range", true},
      {"char empty", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, ""), "invalid syntax", true},
      {"float NaN", m::TypeFloat32, Lit(m::TypeFloat32, "NaN"), "Float.NaN"},
      {"double -Inf", m::TypeFloat64, Lit(m::TypeFloat64, "-Inf"), "Double.NEGATIVE_INFINITY"},
      {"double +Inf", m::TypeFloat64, Lit(m::TypeFloat64, "+Inf"), "Double.POSITIVE_INFINITY"},
      {"float", m::TypeFloat32, Lit(m::TypeFloat32, "0.5"), "0.5F"},
      {"double", m::TypeFloat64, Lit(m::TypeFloat64, "1.5"), "1.5D"},
      {"string", m::TypeString32WithUCS2, Str("a\tb\xf0\x9f\x98\x80"), "\"a\\tb\\ud83d\\ude00\""},
  });
}

// With no target the elements stand in bare braces, at each level of nesting, and a nil inner
// array becomes a null element.
TEST(GeneratorLiteral, Arrays) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto ints = ArrayOf(m::TypeInteger32);
  auto nested = ArrayOf(ints);
  // The composite's own type is checked against the wanted one, so an int64 array is refused for
  // int32 even with no element to disagree. One bad element fails the whole array.
  RunCases(*g, {
      {"three", ints, Composite(ints, {Lit(m::TypeInteger32, "1"), Lit(m::TypeInteger32, "2"), Lit(m::TypeInteger32, "3")}),
       "{ 1, 2, 3 }"},
      {"empty", ints, Composite(ints, {}), "{}"},
      {"nested", nested, Composite(nested, {Composite(ints, {Lit(m::TypeInteger32, "1")}), m::DefaultNil()}),
       "{ { 1 }, null }"},
      {"other array type", ints, Composite(ArrayOf(m::TypeInteger64), {}), "malformed data", true},
      {"not a composite", ints, Lit(m::TypeInteger32, "1"), "malformed data", true},
      {"bad element", ints, Composite(ints, {Str("x")}), "malformed data", true},
  });
  // A field's array goes to the array creation.
  auto field = MakeNode<FieldAccessExpr>();
  field->Scope = Var("o");
  field->Name = Id("items");
  // Java takes bare braces only where an array is declared or inside another initialiser. An
  // assignment to o.items therefore needs the full creation, new int[]{ 4 }.
  GeneratedValue v = g->Literal(field, ints, Composite(ints, {Lit(m::TypeInteger32, "4")}));
  ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
  EXPECT_EQ(Print(v.Expr), "new int[]{ 4 }");
}

// An enum, its companion, a boxed class, an interface, java/lang/Class and a class
// hierarchy, all in one scope.
struct References {
  // The generator is handed the addresses of file and mock, so both are declared before it:
  // members are destroyed in reverse order, and the two outlive the generator.
  FakeFileHandler file;
  FakeMockGenerator mock;
  std::unique_ptr<Generator> g;

  // Passing false leaves the generator without a mock generator, which makes an interface value an
  // error instead of a mock.
  References(bool withMock = true) {
    g = NewGenerator(nullptr, &file, nullptr, withMock ? &mock : nullptr);
    auto color = m::MakeNode<m::TypeEnum>();
    color->Name = "com/example/Color";
    g->Scope->Add(color->Name, color);
    auto companion = ModelClass("com/example/@@Color");
    // As in Java, where an enum's class extends Enum of itself, the companion inherits
    // java/lang/Enum with its own name as the type argument.
    companion->Inherits = std::vector<m::Ref<m::Type>>{m::testing::Instance(TypeRef("java/lang/Enum"), {TypeRef("com/example/@@Color")})};
    g->Scope->Add(companion->Name, companion);
    g->Scope->Add("java/lang/Integer", ModelClass("java/lang/Integer"));
    g->Scope->Add("java/lang/String", ModelClass("java/lang/String"));
    g->Scope->Add("com/example/Other", ModelClass("com/example/Other"));
    g->Scope->Add("java/lang/Class", ModelClass("java/lang/Class"));
    // The interface modifier sets Shape apart from the plain classes around it: its values are
    // expected as mocks, not as created objects.
    g->Scope->Add("com/example/Shape", ModelClass("com/example/Shape", {}, m::ModifierInterface | m::ModifierVisibilityPublic));
    g->Scope->Add("com/example/Base", ModelClass("com/example/Base"));
    auto derived = ModelClass("com/example/Derived");
    // Derived names Base as its parent and Other names none. A Derived value thus fits where a
    // Base is wanted and fails only later, for want of a constructor, while an Other value is
    // refused as malformed data.
    derived->Inherits = std::vector<m::Ref<m::Type>>{TypeRef("com/example/Base")};
    g->Scope->Add(derived->Name, derived);
  }
};

// The payload sits in the field value, behind a hash field that must not end up in the Java text.
// The result is the bare composite; callers wrap it in AddressOf where the wanted type is a
// pointer.
m::Ref<m::LiteralComposite> Boxed(const std::string& cls, const m::Ref<m::Expression>& v) {
  return Composite(TypeRef(cls), {FieldValue("hash", Lit(m::TypeInteger32, "0")), FieldValue("value", v)});
}

// The name is the third of four fields and the other three are nil. It is given in Java's dotted
// form, such as java.lang.String, not with the slashes used for names in the scope.
m::Ref<m::LiteralComposite> ClassValue(const std::string& name) {
  return Composite(TypeRef("java/lang/Class"), {FieldValue("a", m::DefaultNil()), FieldValue("b", m::DefaultNil()),
                                                FieldValue("name", Str(name)), FieldValue("d", m::DefaultNil())});
}

// Goes through the kinds of reference a value can have. An enum value is a composite of exactly
// one string, the constant's name, so a second entry or a number in its place is malformed data.
TEST(GeneratorLiteral, ReferenceValues) {
  References t;
  // The constant lies one level deeper than in a plain enum value: the field @@value holds the
  // address of the composite with the string. The printed text names Color and GREEN, without the
  // @@ of the companion.
  auto companionValue = Composite(TypeRef("com/example/@@Color"),
                                  {FieldValue("@@value", AddressOf(Composite(nullptr, {Str("GREEN")})))});
  // A pointer type wants an address as its value: the address of 4 prints 4, while a plain 4 or a
  // unary minus is refused. A type parameter is written as its bound, so T bounded by int prints
  // 3. A map type is reported as an unsupported kind, not as malformed data.
  RunCases(*t.g, {
      {"enum", TypeRef("com/example/Color"), Composite(nullptr, {Str("RED")}), "com.example.Color.RED"},
      {"enum two entries", TypeRef("com/example/Color"), Composite(nullptr, {Str("RED"), Str("X")}), "malformed data", true},
      {"enum not string", TypeRef("com/example/Color"), Composite(nullptr, {Lit(m::TypeInteger32, "1")}), "malformed data",
       true},
      {"companion", PointerTo(TypeRef("com/example/@@Color")), AddressOf(companionValue), "com.example.Color.GREEN"},
      {"companion without value", TypeRef("com/example/@@Color"), Composite(nullptr, {FieldValue("x", Str("A"))}),
       "malformed data", true},
      {"boxed integer", PointerTo(TypeRef("java/lang/Integer")), AddressOf(Boxed("java/lang/Integer", Lit(m::TypeInteger32, "7"))),
       "7"},
      {"boxed string", PointerTo(TypeRef("java/lang/String")), AddressOf(Boxed("java/lang/String", Str("a\"b"))),
       "\"a\\\"b\""},
      {"boxed without value", TypeRef("java/lang/Integer"), Composite(nullptr, {FieldValue("hash", Str("x"))}),
       "malformed data", true},
      {"class value", PointerTo(TypeRef("java/lang/Class")), AddressOf(ClassValue("java.lang.String")),
       "java.lang.String.class"},
      {"class value short", TypeRef("java/lang/Class"), Composite(nullptr, {Str("x")}), "malformed data", true},
      // A name the solver made up names no class: ".class" would not compile.
      {"class value without name", PointerTo(TypeRef("java/lang/Class")), AddressOf(ClassValue("")), "malformed data", true},
      {"class value not a name", PointerTo(TypeRef("java/lang/Class")), AddressOf(ClassValue("a..b")), "malformed data", true},
      {"class value nested", PointerTo(TypeRef("java/lang/Class")), AddressOf(ClassValue("java.util.Map$Entry")),
       "java.util.Map$Entry.class"},
      {"interface", PointerTo(TypeRef("com/example/Shape")), AddressOf(Composite(nullptr, {})), "mock"},
      {"subclass", TypeRef("com/example/Base"), Composite(TypeRef("com/example/Derived"), {}),
       "no supported constructor available", true},
      {"unrelated", TypeRef("com/example/Base"), Composite(TypeRef("com/example/Other"), {}), "malformed data", true},
      {"pointer to int", PointerTo(m::TypeInteger32), AddressOf(Lit(m::TypeInteger32, "4")), "4"},
      {"pointer other unary", PointerTo(m::TypeInteger32), m::MakeNode<m::ExpressionUnary>("-", Lit(m::TypeInteger32, "4")),
       "malformed data", true},
      {"pointer plain", PointerTo(m::TypeInteger32), Lit(m::TypeInteger32, "4"), "malformed data", true},
      {"type parameter", m::testing::Param("T", m::TypeInteger32), Lit(m::TypeInteger32, "3"), "3"},
      {"map", m::MakeNode<m::TypeMap>(m::TypeInteger32, m::TypeInteger32), Composite(nullptr, {}), "unsupported type kind",
       true},
  });
  // The subclass case reaches object creation, and Derived declares no constructor.
  EXPECT_EQ(t.mock.Mocked, std::vector<std::string>{"com/example/Shape"});
  // Other rows may offer names too, so the test searches for this one and does not compare the
  // whole list.
  EXPECT_NE(std::find(t.file.Candidates.begin(), t.file.Candidates.end(), "java.lang.String"), t.file.Candidates.end());
}

// Each element is written with its own target, built from the array's name and the element's
// index, so that a mock's set-up can say which slot it is for.
TEST(GeneratorLiteral, ArrayElementsGetTheirTargets) {
  References t;
  auto shapes = ArrayOf(PointerTo(TypeRef("com/example/Shape")));
  auto value = Composite(shapes, {AddressOf(Composite(nullptr, {})), m::DefaultNil(), AddressOf(Composite(nullptr, {}))});
  // The target here is a plain name, not a field access as in the Arrays test, so the braces stand
  // without new.
  GeneratedValue v = t.g->Literal(Var("arr"), shapes, value);
  ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
  EXPECT_EQ(Print(v.Expr), "{ mock, null, mock }");
  // The null at index 1 needs no mock but still counts, so the second mock belongs to arr[2] and
  // not to arr[1]. The statements follow the order of the elements.
  EXPECT_EQ(PrintAll(v.Setup), "//mock of com/example/Shape for arr[0]//mock of com/example/Shape for arr[2]");
}

// The value's own type decides what is created, not the declared one: Base is wanted, yet the
// error has to name Derived.
TEST(GeneratorLiteral, SubclassValueGoesToObjectCreation) {
  References t;
  GeneratedValue v = t.g->Literal(nullptr, TypeRef("com/example/Base"), Composite(TypeRef("com/example/Derived"), {}));
  // Asserted, since the next line reads the error's text.
  ASSERT_TRUE(ContainsError(v.Err, ErrNoSupportedConstructor));
  EXPECT_NE(v.Err->Text().find("com/example/Derived"), std::string::npos) << v.Err->Text();
}

// An interface has no constructor to fall back on, so without a mock generator the value ends in
// an error of its own kind.
TEST(GeneratorLiteral, InterfaceWithoutMockWriter) {
  References t(false);
  GeneratedValue v = t.g->Literal(nullptr, TypeRef("com/example/Shape"), Composite(nullptr, {}));
  EXPECT_TRUE(ContainsError(v.Err, ErrTestGenerationWithoutMockGenerator));
}

// The model ArrayList and HashMap keep their elements in fields the JDK's classes do
// not have: their values are rebuilt through the public API, the elements in use only
// (a lone null cast, as it would be the varargs array), a map's entries put once it is
// in a variable.
TEST(GeneratorLiteral, ModelCollectionsAreRebuiltThroughTheirPublicApi) {
  References t;
  // The list, map and boxed types used below are looked up by name, and References does not
  // register these three.
  for (const char* cls : {"java/util/ArrayList", "java/util/HashMap", "java/lang/Short"}) {
    t.g->Scope->Add(cls, ModelClass(cls));
  }
  // Being an interface, List could be answered with a mock, as Shape is. The first row expects a
  // real list instead, because its value names ArrayList as its own type.
  auto listInterface = ModelClass("java/util/List", {}, m::ModifierInterface | m::ModifierVisibilityPublic);
  t.g->Scope->Add("java/util/List", listInterface);
  auto string = PointerTo(TypeRef("java/lang/String"));
  auto instance = [](const std::string& cls, std::vector<m::Ref<m::Type>> arguments) {
    return m::testing::Instance(TypeRef(cls), std::move(arguments));
  };
  auto objects = ArrayOf(PointerTo(TypeRef("java/lang/Object")));
  // Elements are pointers to boxed objects, so each text is wrapped twice: in a String composite
  // and in its address.
  auto text = [](const std::string& s) -> m::Ref<m::Expression> {
    return AddressOf(Boxed("java/lang/String", Str(s)));
  };
  // The held elements and the size are given apart, so a row can leave spare slots or claim too
  // many. Holding "a", nil and "zz" with size 2 writes "a" and null and drops "zz". A null type
  // leaves the class to the wanted type.
  auto list = [&](const m::Ref<m::Type>& type, std::vector<m::Ref<m::Expression>> held, const std::string& size) {
    return Composite(type, {FieldValue("@java/lang/Object", AddressOf(Composite(nullptr, {}))),
                            FieldValue("elementData", AddressOf(Composite(objects, std::move(held)))),
                            FieldValue("size", Lit(m::TypeInteger32, size))});
  };
  auto strings = instance("java/util/ArrayList", {string});
  auto shorts = instance("java/util/ArrayList", {PointerTo(TypeRef("java/lang/Short"))});
  // The casts decide what Java infers. A plain 5 would make asList build a list of Integer, so a
  // Short element is written (short) 5. A size beyond the held elements, as 2 with one held, is
  // refused and not padded with nulls, and a missing size is refused as well.
  RunCases(*t.g, {
      {"through its interface", PointerTo(instance("java/util/List", {string})),
       AddressOf(list(strings, {text("a"), m::DefaultNil(), text("zz")}, "2")),
       "new java.util.ArrayList<>(java.util.Arrays.asList(\"a\", (java.lang.String) null))"},
      {"empty", PointerTo(strings), AddressOf(list(nullptr, {m::DefaultNil()}, "0")), "new java.util.ArrayList<>()"},
      {"a lone null", PointerTo(strings), AddressOf(list(nullptr, {m::DefaultNil()}, "1")),
       "new java.util.ArrayList<>(java.util.Arrays.asList((java.lang.String) null))"},
      {"narrow elements", PointerTo(shorts),
       AddressOf(list(nullptr, {AddressOf(Boxed("java/lang/Short", Lit(m::TypeInteger16, "5")))}, "1")),
       "new java.util.ArrayList<>(java.util.Arrays.asList((short) 5))"},
      {"more in use than held", PointerTo(strings), AddressOf(list(nullptr, {text("a")}, "2")), "malformed data", true},
      {"no size", PointerTo(strings), AddressOf(Composite(nullptr, {})), "malformed data", true},
      // No constructor leaves the array null, so no test could build such a list.
      {"no array", PointerTo(strings),
       AddressOf(Composite(nullptr, {FieldValue("elementData", m::DefaultNil()), FieldValue("size", Lit(m::TypeInteger32, "0"))})),
       "a java.util.ArrayList without the array of its elements", true},
      {"elements not an array", PointerTo(strings),
       AddressOf(Composite(nullptr, {FieldValue("elementData", Lit(m::TypeInteger32, "1")),
                                     FieldValue("size", Lit(m::TypeInteger32, "0"))})),
       "malformed data", true},
  });

  auto counts = instance("java/util/HashMap", {string, PointerTo(TypeRef("java/lang/Integer"))});
  auto number = [](const std::string& n) -> m::Ref<m::Expression> {
    return AddressOf(Boxed("java/lang/Integer", Lit(m::TypeInteger32, n)));
  };
  // Keys and values are parallel arrays, paired by index. Size 2 covers "a" with 1 and the null
  // key with 2; the third slot holds a key without a value, and no put may be written for it.
  auto map = Composite(counts, {FieldValue("keys", AddressOf(Composite(objects, {text("a"), m::DefaultNil(), text("x")}))),
                                FieldValue("values", AddressOf(Composite(objects, {number("1"), number("2"), m::DefaultNil()}))),
                                FieldValue("size", Lit(m::TypeInteger32, "2"))});
  // The target names the variable that will receive the map.
  GeneratedValue into = t.g->Literal(Var("expected"), PointerTo(counts), AddressOf(map));
  ASSERT_EQ(into.Err, nullptr) << into.Err->Text();
  EXPECT_EQ(Print(into.Expr), "new java.util.HashMap<>()");
  // Nothing may run before the assignment, since the puts need the variable to hold the map
  // already; they belong in FollowUp.
  EXPECT_EQ(PrintAll(into.Setup), "");
  // The null key lies within the size, so it is a real entry, which HashMap permits.
  EXPECT_EQ(PrintAll(into.FollowUp), "expected.put(\"a\", 1);\nexpected.put((java.lang.String) null, 2);\n");
  // Without a variable to hold it, the map gets one of its own.
  GeneratedValue alone = t.g->Literal(nullptr, PointerTo(counts), AddressOf(map));
  ASSERT_EQ(alone.Err, nullptr) << alone.Err->Text();
  EXPECT_EQ(Print(alone.Expr), "map");
  // The same puts now stand in Setup, since the expression is only the variable's name and the map
  // must be filled before it is used. The declaration spells out the type arguments, taken from
  // the wanted type.
  EXPECT_EQ(PrintAll(alone.Setup),
            "java.util.HashMap<java.lang.String, java.lang.Integer> map = new java.util.HashMap<>();\n"
            "map.put(\"a\", 1);\nmap.put((java.lang.String) null, 2);\n");

  // A set's elements are added in insertion order, the order a linked set iterates in;
  // its hashes and table length stay with the model.
  for (const char* cls : {"java/util/HashSet", "java/util/LinkedHashSet"}) {
    t.g->Scope->Add(cls, ModelClass(cls));
    auto tags = instance(cls, {string});
    // "b" comes before "a" so that sorted output would fail the test. The third slot lies beyond
    // size 2 and gets no add.
    auto set = Composite(tags, {FieldValue("elementData", AddressOf(Composite(objects, {text("b"), text("a"), m::DefaultNil()}))),
                                FieldValue("hashes", AddressOf(Composite(ArrayOf(m::TypeInteger32), {}))),
                                FieldValue("size", Lit(m::TypeInteger32, "2")),
                                FieldValue("tableLength", Lit(m::TypeInteger32, "16"))});
    GeneratedValue written = t.g->Literal(nullptr, PointerTo(tags), AddressOf(set));
    ASSERT_EQ(written.Err, nullptr) << written.Err->Text();
    // Both turns of the loop share one generator, so the second variable may need a different
    // name. Only the prefix is fixed, and the name is read back for the expected statements.
    const std::string name = Print(written.Expr);
    EXPECT_TRUE(name.starts_with("collection")) << cls << name;
    // Indexes 4 and 9 are the two slashes of "java/util/", which both class names share:
    // java/util/HashSet becomes java.util.HashSet.
    std::string java = std::string(cls).replace(4, 1, ".").replace(9, 1, ".");
    EXPECT_EQ(PrintAll(written.Setup), java + "<java.lang.String> " + name + " = new " + java + "<>();\n" + name +
                                           ".add(\"b\");\n" + name + ".add(\"a\");\n")
        << cls;
    // A set of size 0 is accepted without any elementData field, whereas a list whose elementData
    // is nil is refused above. With nothing to add, the creation itself is the expression and
    // needs no variable.
    GeneratedValue empty = t.g->Literal(nullptr, PointerTo(tags), AddressOf(Composite(tags, {FieldValue("size", Lit(m::TypeInteger32, "0"))})));
    ASSERT_EQ(empty.Err, nullptr) << empty.Err->Text();
    EXPECT_EQ(Print(empty.Expr), "new " + java + "<>()");
  }
}

// A class com/example/Box with a static factory and a constructor; its methods take
// a byte, so that the arguments need casts.
struct Calls {
  std::unique_ptr<Generator> g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  // Both the factory and the constructor return this type, so a call to either fits where it is
  // wanted.
  m::Ref<m::Type> box = PointerTo(TypeRef("com/example/Box"));

  Calls() {
    g->Scope->Add("com/example/Box", ModelClass("com/example/Box"));
    // Java does not narrow an int constant in a method call, so a byte and a char parameter force
    // casts: 5 becomes (byte) 5 and 65 becomes (char) 0x41.
    auto of = m::testing::Fn("com/example/Box//of", {ModelVar("b", m::TypeInteger8), ModelVar("c", m::TypeCharacterUnsigned16)},
                             {ModelVar("", box)});
    // The static modifier goes with the form com.example.Box.of(...), the constructor modifier
    // below with new com.example.Box(...).
    of->Modifier = m::ModifierStatic | m::ModifierVisibilityPublic;
    g->Scope->Add(of->Name, of);
    auto make = m::testing::Fn("com/example/Box//@@constructor", {ModelVar("s", m::TypeInteger16)}, {ModelVar("", box)});
    make->Modifier = m::ModifierConstructor | m::ModifierVisibilityPublic;
    g->Scope->Add(make->Name, make);
    // The name carries a suffix after the exclamation mark, which must not show in the Java text:
    // the call is expected as new java.util.ArrayList<>().
    auto list = m::testing::Fn("java/util/ArrayList//@@constructor!" + std::string(32, 'c'), {},
                               {ModelVar("", PointerTo(m::testing::Instance(TypeRef("java/util/ArrayList"), {TypeRef("java/lang/String")})))});
    g->Scope->Add(list->Name, list);
    g->Scope->Add("java/util/List", ModelClass("java/util/List", {}, m::ModifierInterface));
    g->Scope->Add("java/lang/String", ModelClass("java/lang/String"));
    g->Scope->Add("com/example/Other", ModelClass("com/example/Other"));
    // Declares no result, so a call to it can never serve as a value.
    auto none = m::testing::Fn("com/example/Box//nothing");
    g->Scope->Add(none->Name, none);
  }

  // Without type arguments the call carries nullopt, which differs from a given list: with a list
  // the constructor is printed with <>, without one it is not.
  m::Ref<m::Call> CallOf(const std::string& fn, std::vector<m::Ref<m::Expression>> args,
                         std::optional<std::vector<m::Ref<m::Type>>> typeArguments = std::nullopt) {
    return m::MakeNode<m::Call>(m::MakeNode<m::Identifier>(fn), std::move(typeArguments),
                                m::List<m::Ref<m::Expression>>(std::move(args)));
  }
};

TEST(GeneratorLiteral, ExplicitCalls) {
  Calls t;
  auto listType = PointerTo(m::testing::Instance(TypeRef("java/util/List"), {TypeRef("java/lang/String")}));
  // The function's result must fit the wanted type, and the arguments its parameters: a string for
  // a byte, or two arguments for the one-parameter constructor, is malformed data. An ArrayList
  // fits a List of String only when the call carries its type arguments.
  RunCases(*t.g, {
      {"static factory", t.box, t.CallOf("com/example/Box//of", {Lit(m::TypeInteger8, "5"), Lit(m::TypeCharacterUnsigned16, "65")}),
       "com.example.Box.of((byte) 5, (char) 0x41)"},
      {"constructor", t.box, t.CallOf("com/example/Box//@@constructor", {Lit(m::TypeInteger16, "-2")}),
       "new com.example.Box((short) -2)"},
      {"constructor with type arguments", t.box,
       t.CallOf("com/example/Box//@@constructor", {Lit(m::TypeInteger16, "1")}, std::vector<m::Ref<m::Type>>{m::TypeInteger32}),
       "new com.example.Box<>((short) 1)"},
      {"array list for list", listType,
       t.CallOf("java/util/ArrayList//@@constructor!" + std::string(32, 'c'), {}, std::vector<m::Ref<m::Type>>{TypeRef("java/lang/String")}),
       "new java.util.ArrayList<>()"},
      {"array list without type arguments", listType, t.CallOf("java/util/ArrayList//@@constructor!" + std::string(32, 'c'), {}),
       "malformed data", true},
      {"other result type", PointerTo(TypeRef("com/example/Other")), t.CallOf("com/example/Box//of", {}), "malformed data", true},
      {"no results", t.box, t.CallOf("com/example/Box//nothing", {}), "malformed data", true},
      {"argument with set-up", t.box, t.CallOf("com/example/Box//of", {Str("x")}), "malformed data", true},
      {"too many arguments", t.box,
       t.CallOf("com/example/Box//@@constructor", {Lit(m::TypeInteger16, "1"), Lit(m::TypeInteger16, "1")}), "malformed data", true},
  });
}

// The enclosing instance of an inner class value sits in its @@outer field; outerClassValue takes
// it out, with a variable name and a type for declaring it.
TEST(GeneratorLiteral, OuterClassValue) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto outer = Composite(TypeRef("a/Outer"), {});
  // Another field comes first, so the lookup has to go past it.
  auto value = Composite(TypeRef("a/Outer//Inner"), {FieldValue("x", Lit(m::TypeInteger32, "1")), FieldValue("@@outer", AddressOf(outer))});
  OuterClassValue got = g->outerClassValue(ModelClass("a/Outer//Inner"), value);
  ASSERT_EQ(got.Err, nullptr);
  EXPECT_EQ(got.Name, "outerClass");
  // The address is taken off: the result is the outer composite itself, not the expression that
  // points to it.
  EXPECT_EQ(got.Value, outer);
  EXPECT_EQ(m::CompareNodes(got.Type.raw(), outer->Type.raw()), 0);

  // A missing value is no error, and neither is a composite without @@outer, which merely leaves
  // Value empty.
  EXPECT_EQ(g->outerClassValue(ModelClass("a/Outer//Inner"), nullptr).Err, nullptr);
  EXPECT_FALSE(g->outerClassValue(ModelClass("a/Outer//Inner"), Composite(nullptr, {FieldValue("x", Str("y"))})).Value);
  // The remaining calls must fail: an interface as the class, then a value that is no composite,
  // an entry that is no named field, and an @@outer that holds the composite itself instead of its
  // address.
  EXPECT_TRUE(ContainsError(g->outerClassValue(ModelClass("a/I", {}, m::ModifierInterface), value).Err, ErrUnexpectedInterface));
  EXPECT_TRUE(ContainsError(g->outerClassValue(ModelClass("a/B"), Str("x")).Err, ErrMalformedData));
  EXPECT_TRUE(ContainsError(g->outerClassValue(ModelClass("a/B"), Composite(nullptr, {Str("x")})).Err, ErrMalformedData));
  EXPECT_TRUE(ContainsError(g->outerClassValue(ModelClass("a/B"), Composite(nullptr, {FieldValue("@@outer", outer)})).Err,
                            ErrMalformedData));
}

// The results are meant as call arguments, where Java does not narrow an int constant: a zero for
// byte or short needs its cast, one for int does not. Pointers and arrays fall back to null.
TEST(GeneratorLiteral, DefaultOrZeroValueArguments) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  struct Case {
    m::Ref<m::Variable> variable;
    std::string want;
  } cases[] = {
      {ModelVar("b", m::TypeInteger8), "(byte) 0"},
      {ModelVar("s", m::TypeInteger16), "(short) 0"},
      {ModelVar("i", m::TypeInteger32), "0"},
      {ModelVar("z", m::TypeBoolean), "false"},
      {ModelVar("o", PointerTo(TypeRef("a/B"))), "null"},
      {ModelVar("arr", ArrayOf(m::TypeInteger8)), "null"},
  };
  for (const auto& c : cases) {
    GeneratedValue v = g->DefaultOrZeroValueLiteral(c.variable);
    ASSERT_EQ(v.Err, nullptr) << c.variable->Name << ": " << v.Err->Text();
    EXPECT_EQ(Print(v.Expr), c.want) << c.variable->Name;
  }
  auto withDefault = ModelVar("d", m::TypeInteger8);
  // A variable's own default wins over the zero value and gets the same cast.
  withDefault->DefaultValue = Lit(m::TypeInteger8, "3");
  EXPECT_EQ(Print(g->DefaultOrZeroValueLiteral(withDefault).Expr), "(byte) 3");
  auto ints = ArrayOf(m::TypeInteger8);
  auto arrayDefault = ModelVar("a", ints);
  // Bare braces are not allowed as an argument, so the array is written with new. The 1 inside
  // needs no cast, as Java narrows constants in an array initialiser.
  arrayDefault->DefaultValue = Composite(ints, {Lit(m::TypeInteger8, "1")});
  EXPECT_EQ(Print(g->DefaultOrZeroValueLiteral(arrayDefault).Expr), "new byte[]{ 1 }");
}

// An error has to show the offending value and not only its kind, so that it can be found from the
// message alone.
TEST(GeneratorLiteral, BadInputCarriesTheValue) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  struct Case {
    std::string label;
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    std::string holds;
  } cases[] = {
      {"int of bool", m::TypeInteger32, Lit(m::TypeBoolean, "true"), "true"},
      {"quoted emoji", m::TypeCharacterUnsigned16, Lit(m::TypeCharacterUnsigned16, "'\xf0\x9f\x98\x80'"), "\xf0\x9f\x98\x80"},
      {"no type", nullptr, Lit(m::TypeInteger32, "1"), "unsupported type kind"},
      {"parameter without bound", m::testing::Param("T"), Lit(m::TypeInteger32, "1"), "unsupported type kind"},
  };
  // A null type and a type parameter without a bound leave nothing to choose a form by. Both must
  // come back as errors; with the bound int the same kind of parameter is written normally.
  for (const auto& c : cases) {
    GeneratedValue v = g->Literal(nullptr, c.type, c.value);
    ASSERT_NE(v.Err, nullptr) << c.label;
    EXPECT_NE(v.Err->Text().find(c.holds), std::string::npos) << c.label << ": " << v.Err->Text();
  }
  // The name is checked as well as the value: a@b is no Java identifier, and the error has to
  // quote it.
  StatementsResult named = g->VariableDeclarationWithAssignment(m::TypeInteger32, "a@b", Lit(m::TypeInteger32, "1"), "");
  ASSERT_NE(named.Err, nullptr);
  EXPECT_NE(named.Err->Text().find("a@b"), std::string::npos) << named.Err->Text();
}

// Java creates an inner object only through an enclosing one. The call passes nil for that
// instance, so the generator has to make one first.
TEST(GeneratorLiteral, ExplicitCallOfAnInnerClassMakesTheOuterInstance) {
  auto g = NewGenerator(nullptr, nullptr, nullptr, nullptr);
  auto outerPtr = PointerTo(TypeRef("a/Outer"));
  // Outer needs a constructor that can be called without arguments, or no enclosing instance could
  // be written.
  auto implicit = m::testing::Fn("a/Outer//@@constructor", {}, {ModelVar("", outerPtr)});
  implicit->Modifier = m::ModifierConstructor | m::ModifierImplicit | m::ModifierVisibilityPublic;
  implicit->Receiver = ModelVar("this", outerPtr);
  auto outer = ModelClass("a/Outer", {implicit});
  g->Scope->AddDeclaration(outer);
  // Adding the class may already have entered its constructor, so this fills the name only if it
  // is still free.
  g->Scope->AddIfNotExists(implicit->Name, implicit);
  auto innerPtr = PointerTo(TypeRef("a/Outer//Inner"));
  // The enclosing instance is the first parameter, ahead of x, so the call below passes two
  // arguments although the Java text shows one in the parentheses.
  auto construct = m::testing::Fn("a/Outer//Inner//@@constructor", {ModelVar("@@outer", outerPtr), ModelVar("x", m::TypeInteger8)},
                                  {ModelVar("", innerPtr)});
  construct->Modifier = m::ModifierConstructor | m::ModifierVisibilityPublic;
  g->Scope->Add("a/Outer//Inner", ModelClass("a/Outer//Inner", {ModelVar("@@outer", outerPtr)}));
  g->Scope->Add(construct->Name, construct);
  auto call = m::MakeNode<m::Call>(m::MakeNode<m::Identifier>(construct->Name), std::nullopt,
                                   m::List<m::Ref<m::Expression>>({m::DefaultNil(), Lit(m::TypeInteger8, "2")}));
  GeneratedValue v = g->Literal(nullptr, innerPtr, call);
  ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
  EXPECT_EQ(PrintAll(v.Setup), "a.Outer outerClass = new a.Outer();\n");
  // The first argument moves in front of new, and the class is written by its simple name, as Java
  // demands after an outer expression. Only x stays in the parentheses, as (byte) 2.
  EXPECT_EQ(Print(v.Expr), "outerClass.new Inner((byte) 2)");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
