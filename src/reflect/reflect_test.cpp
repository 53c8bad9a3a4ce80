/*
 * Exercises runtime type descriptors end to end: values are read, written, grown and cleared
 * through an untyped address plus a descriptor, and the outcome is then checked on the ordinary
 * C++ object. Two sample records and an enumeration supply the described types, while the other
 * descriptors come from TypeOf on standard containers and scalars. Descriptors are compared by
 * pointer, which works because each type keeps a single one. The registry test is the one that
 * changes process-wide state, since it adds Shape under its full name.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "reflect/any.h"
#include "reflect/record.h"
#include "reflect/type.h"

namespace kelvatrix::reflect {
namespace {

// The int32_t base gives the descriptor kind Int32, so integer writes through it touch four bytes;
// Green has the value 1.
enum class Color : int32_t { Red, Green };
// Found by argument-dependent lookup through Tag<Color>, so it has to stay in the namespace of
// Color. The static makes every call return the same pointer.
const Type* ReflectType(Tag<Color>) {
  static const Type* t = NewNamedScalar<Color>("example/paint", "Color");
  return t;
}

FieldTags JsonTags(std::string key, bool omitEmpty) {
  FieldTags tags;
  tags.json = std::move(key);
  tags.omitEmpty = omitEmpty;
  return tags;
}

// Recursive through a reference and through a list of itself.
struct Node {
  // Tagged omitEmpty, with a JSON key that differs from the member name.
  Int Value = 0;
  std::shared_ptr<Node> Next;
  std::vector<Node> Children;
  // Field stores the address of TypeOf for the member type and does not call it. Calling it here
  // would re-enter the initialisation of this same static, because Next and Children lead back to
  // Node.
  static const Type* ReflectType() {
    static const Type* t = RecordBuilder<Node>("example/tree", "Node")
                               .Field<&Node::Value>("Value", JsonTags("value", true))
                               .Field<&Node::Next>("Next")
                               .Field<&Node::Children>("Children")
                               .Build();
    return t;
  }
};

struct Shape {
  std::string Name;
  Color Fill = Color::Red;
  // The optional keeps an absent list apart from a present but empty one, which a plain vector
  // cannot do.
  std::optional<std::vector<Int>> Points;
  std::map<std::string, Int> Tags;
  std::optional<Int> Weight;
  std::array<uint8_t, 2> Code{};
  Any Extra;
  // Returns the address of a member, so the pointer lives as long as the record, as Computed
  // requires.
  const std::string* Label() const { return &Name; }
  static const Type* ReflectType() {
    static const Type* t = RecordBuilder<Shape>("example/geo", "Shape")
                               .Field<&Shape::Name>("Name")
                               .Field<&Shape::Fill>("Fill")
                               .Field<&Shape::Points>("Points")
                               .Field<&Shape::Tags>("Tags")
                               .Field<&Shape::Weight>("Weight")
                               .Field<&Shape::Code>("Code")
                               .Field<&Shape::Extra>("Extra")
                               .Computed<&Shape::Label>("Label")
                               .Build();
    return t;
  }
};

// Checks the description of a record first, then uses its fields to change and read a live object.
TEST(ReflectTest, RecordsDescribeTheirFields) {
  const Type* t = TypeOf<Shape>();
  // A const type shares the descriptor of the type without const.
  EXPECT_EQ(t, TypeOf<const Shape>());
  EXPECT_EQ(t->kind, Kind::Struct);
  EXPECT_EQ(t->FullName(), "example/geo.Shape");
  EXPECT_EQ(t->pkgName, "geo");
  // Seven data members plus the computed Label.
  ASSERT_EQ(t->Fields().size(), 8u);
  EXPECT_EQ(t->FieldByName("Fill")->FieldType(), TypeOf<Color>());
  EXPECT_EQ(TypeOf<Color>()->kind, Kind::Int32);
  EXPECT_EQ(TypeOf<Color>()->FullName(), "example/paint.Color");
  EXPECT_EQ(t->FieldByName("Missing"), nullptr);

  Shape s;
  const Field* name = t->FieldByName("Name");
  name->FieldType()->SetString(name->access(&s), "square");
  EXPECT_EQ(s.Name, "square");
  const Field* label = t->FieldByName("Label");
  EXPECT_EQ(label->access, nullptr);
  // A computed field can be read only through accessConst. Label points at Name, so it shows the
  // text just written there.
  EXPECT_EQ(label->FieldType()->GetString(label->accessConst(&s)), "square");

  const Field* fill = t->FieldByName("Fill");
  fill->FieldType()->SetInt(fill->access(&s), 1);
  EXPECT_EQ(s.Fill, Color::Green);

  const Field* value = TypeOf<Node>()->FieldByName("Value");
  EXPECT_EQ(value->JsonKey(), "value");
  EXPECT_TRUE(value->tags.omitEmpty);
  // Next was declared without tags, so its JSON key falls back to the field name.
  EXPECT_EQ(TypeOf<Node>()->FieldByName("Next")->JsonKey(), "Next");
}

TEST(ReflectTest, PlainListsAreNilWhenEmptyNilableListsKeepEmpty) {
  const Type* plain = TypeOf<std::vector<Int>>();
  const Type* nilable = TypeOf<std::optional<std::vector<Int>>>();
  EXPECT_EQ(plain->kind, Kind::Slice);
  EXPECT_EQ(nilable->kind, Kind::Slice);
  EXPECT_EQ(plain->Elem(), TypeOf<Int>());

  std::vector<Int> v;
  EXPECT_TRUE(plain->IsNil(&v));
  // Growing from nil gives {0, 0}; the write to index 1 then makes it {0, 7}.
  plain->Resize(&v, 2);
  plain->Elem()->SetInt(plain->IndexMut(&v, 1), 7);
  EXPECT_EQ(v, (std::vector<Int>{0, 7}));
  EXPECT_FALSE(plain->IsNil(&v));
  plain->SetNil(&v);
  EXPECT_TRUE(v.empty());

  std::optional<std::vector<Int>> o;
  EXPECT_TRUE(nilable->IsNil(&o));
  EXPECT_EQ(nilable->Len(&o), 0u);
  // Resizing a nil list to zero elements must still engage the optional, which turns nil into
  // present and empty.
  nilable->Resize(&o, 0);
  EXPECT_TRUE(o.has_value());
  EXPECT_FALSE(nilable->IsNil(&o));
  nilable->SetNil(&o);
  EXPECT_FALSE(o.has_value());

  std::array<Int, 3> a{1, 2, 3};
  const Type* at = TypeOf<std::array<Int, 3>>();
  EXPECT_EQ(at->kind, Kind::Array);
  EXPECT_EQ(at->ArrayLen(), 3u);
  EXPECT_EQ(at->Elem()->GetInt(at->Index(&a, 2)), 3);
}

TEST(ReflectTest, MapsIterateInsertAndKeepNilApart) {
  const Type* t = TypeOf<std::map<std::string, Int>>();
  EXPECT_EQ(t->kind, Kind::Map);
  EXPECT_EQ(t->Key(), TypeOf<std::string>());
  std::map<std::string, Int> m;
  EXPECT_TRUE(t->IsNil(&m));
  // Keys go in as "b" then "a", so the expected "ab" shows that iteration follows the key order of
  // std::map and not insertion order.
  std::string key = "b";
  t->Elem()->SetInt(t->MapInsert(&m, &key), 2);
  key = "a";
  t->Elem()->SetInt(t->MapInsert(&m, &key), 1);
  std::string order;
  t->MapEach(&m, [&](const void* k, const void* v) { order += *static_cast<const std::string*>(k); });
  EXPECT_EQ(order, "ab");
  EXPECT_EQ(t->Len(&m), 2u);

  const Type* nt = TypeOf<std::optional<std::map<std::string, Int>>>();
  std::optional<std::map<std::string, Int>> om;
  EXPECT_TRUE(nt->IsNil(&om));
  // Unlike the plain map above, which is nil while it has no entries, this one stops being nil
  // without any insertion.
  nt->MapMake(&om);
  EXPECT_FALSE(nt->IsNil(&om));
  EXPECT_TRUE(nt->Nonzero(&om));  // present and empty is not zero
}

TEST(ReflectTest, ReferencesDerefAndCreate) {
  const Type* sp = TypeOf<std::shared_ptr<Node>>();
  const Type* op = TypeOf<std::optional<Int>>();
  EXPECT_EQ(sp->kind, Kind::Pointer);
  EXPECT_EQ(op->kind, Kind::Pointer);
  EXPECT_EQ(sp->Elem(), TypeOf<Node>());
  // The const of a pointee is dropped too, so both pointer types share one element descriptor.
  EXPECT_EQ(TypeOf<std::shared_ptr<const Node>>()->Elem(), TypeOf<Node>());

  std::shared_ptr<Node> p;
  EXPECT_TRUE(sp->IsNil(&p));
  EXPECT_EQ(sp->Deref(&p), nullptr);
  // The returned address is that of the new object, which p already owns; it must not be freed
  // separately.
  void* n = sp->PointerNew(&p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(n, p.get());

  std::optional<Int> o;
  // PointerNew engages the optional first and returns its value slot, so the write of 5 lands
  // inside o.
  op->Elem()->SetInt(op->PointerNew(&o), 5);
  EXPECT_EQ(o, 5);
  EXPECT_EQ(op->Elem()->GetInt(op->Deref(&o)), 5);
  op->SetNil(&o);
  EXPECT_FALSE(o.has_value());
}

TEST(ReflectTest, AnyHoldsACopyOfAnyDescribedValue) {
  const Type* t = TypeOf<Any>();
  EXPECT_EQ(t->kind, Kind::Interface);
  Any a;
  // Starts out non-null so that the check below proves Dynamic clears it for a nil value.
  const void* held = &a;
  EXPECT_EQ(t->Dynamic(&a, &held), nullptr);
  EXPECT_EQ(held, nullptr);
  EXPECT_TRUE(t->IsNil(&a));

  Shape s;
  s.Name = "x";
  ASSERT_TRUE(t->SetDynamic(&a, TypeOf<Shape>(), &s));
  // Changing the source after the store shows that the Any holds its own copy.
  s.Name = "changed";
  EXPECT_EQ(t->Dynamic(&a, &held), TypeOf<Shape>());
  EXPECT_EQ(static_cast<const Shape*>(held)->Name, "x");
  ASSERT_NE(a.As<Shape>(), nullptr);
  // As matches the exact type only and converts nothing.
  EXPECT_EQ(a.As<Int>(), nullptr);
  // The const char* constructor turns the literal into a std::string, so no character pointer is
  // stored.
  Any text = "literal";
  EXPECT_EQ(text.GetType(), TypeOf<std::string>());
}

// Element types are resolved when Elem or FieldType is called, by which time the descriptor of
// Node is complete, so the cycle closes on the same pointer.
TEST(ReflectTest, RecursiveTypesResolveLazily) {
  const Type* t = TypeOf<Node>();
  const Type* next = t->FieldByName("Next")->FieldType();
  EXPECT_EQ(next->Elem(), t);
  EXPECT_EQ(t->FieldByName("Children")->FieldType()->Elem(), t);
  Node root;
  // One child is enough: a list that is not nil counts as nonzero, and its elements are not
  // inspected.
  root.Children.resize(1);
  root.Children[0].Value = 3;
  EXPECT_TRUE(t->Nonzero(&root));
}

TEST(ReflectTest, NonzeroFollowsGosZeroValues) {
  Shape zero;
  // Covers the computed Label as well, which reads the empty Name.
  EXPECT_FALSE(TypeOf<Shape>()->Nonzero(&zero));
  struct Case {
    const char* what;
    std::function<void(Shape&)> set;
  };
  // Each case changes one member. Several store a zero or an empty value inside a container,
  // reference or interface, where presence alone has to count as nonzero.
  const Case cases[] = {
      {"text", [](Shape& s) { s.Name = "n"; }},
      {"enumeration", [](Shape& s) { s.Fill = Color::Green; }},
      {"present empty list", [](Shape& s) { s.Points.emplace(); }},
      {"map entry", [](Shape& s) { s.Tags["k"] = 0; }},
      {"reference to zero", [](Shape& s) { s.Weight = 0; }},
      {"array element", [](Shape& s) { s.Code[1] = 1; }},
      {"interface holding zero", [](Shape& s) { s.Extra = Any(Int{0}); }},
  };
  for (const auto& c : cases) {
    // A fresh record per case keeps an earlier change from hiding a failure in a later one.
    Shape s;
    c.set(s);
    EXPECT_TRUE(TypeOf<Shape>()->Nonzero(&s)) << c.what;
  }
  double negZero = -0.0;
  // Negative zero compares equal to 0, so it counts as the zero value.
  EXPECT_FALSE(TypeOf<double>()->Nonzero(&negZero));
  std::vector<Int> empty;
  EXPECT_FALSE(TypeOf<std::vector<Int>>()->Nonzero(&empty));
}

TEST(ReflectTest, RegistryFindsRegisteredNamesOnly) {
  // Describing a type does not register it; without this call the lookup below would give null.
  Register(TypeOf<Shape>());
  EXPECT_EQ(Lookup("example/geo.Shape"), TypeOf<Shape>());
  EXPECT_EQ(Lookup("example/geo.Unknown"), nullptr);
}

TEST(ReflectTest, ScalarsReadAndWriteThroughTheirKind) {
  int8_t i8 = 0;
  TypeOf<int8_t>()->SetInt(&i8, -128);
  EXPECT_EQ(TypeOf<int8_t>()->GetInt(&i8), -128);
  uint16_t u16 = 0;
  // Writes narrow without an error: 0x1ffff keeps its low 16 bits, 0xffff.
  TypeOf<uint16_t>()->SetUint(&u16, 0x1ffff);
  EXPECT_EQ(u16, 0xffff);
  float f = 0;
  TypeOf<float>()->SetFloat(&f, 0.5);
  // 0.5 is exact in a float, so the round trip through double can be compared for equality.
  EXPECT_EQ(TypeOf<float>()->GetFloat(&f), 0.5);
  // Int and int64_t have the same width but are distinct C++ types, which lets their descriptors
  // carry different names.
  EXPECT_EQ(TypeOf<Int>()->name, "int");
  EXPECT_EQ(TypeOf<int64_t>()->name, "int64");
  EXPECT_EQ(TypeOf<Uint>()->kind, Kind::Uint);
  EXPECT_EQ(KindName(Kind::Pointer), "ptr");
}

}  // namespace
}  // namespace kelvatrix::reflect
