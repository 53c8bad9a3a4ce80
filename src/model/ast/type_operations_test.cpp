// The scope-free operations of type nodes: the largest value of a number type, the
// length type of a string, the element of a variadic parameter, duplicate names and
// the copy of an alias.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/type_operations.h"
#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

TEST(TypeOperationsTest, MaxValue) {
  struct Case {
    const char* name;
    Ref<TypePrimitive> t;
    const char* value;  // null when an error is expected
    Error err;
  };
  // The unsigned 16-bit maximum, 65535, lies below 0x10FFFF, so unlike the 32-bit one it goes
  // through the character conversion and still comes back as a number.
  const Case cases[] = {
      {"int8", TypeInteger8, "127", nullptr},
      {"uint8", TypeIntegerUnsigned8, "255", nullptr},
      {"int64", TypeInteger64, "9223372036854775807", nullptr},
      {"uint64", TypeIntegerUnsigned64, "18446744073709551615", nullptr},
      {"int128", MakeNode<TypePrimitive>("int", 128, false), "170141183460469231731687303715884105727", nullptr},
      // 127 is no printable character, so it stays a number.
      {"char8", MakeNode<TypePrimitive>("char", 8, false), "127", nullptr},
      {"char32", TypeCharacter32, "2147483647", nullptr},
      {"unsigned char8", TypeCharacterUnsigned8, "255", nullptr},
      {"unsigned char16", TypeCharacterUnsigned16, "65535", nullptr},
      {"float64", TypeFloat64, nullptr, ErrUnsupportedType},
      {"string", TypeString64WithUTF8, nullptr, ErrUnsupportedType},
      {"unsized char", TypeCharacter, nullptr, ErrUnsupportedTypeSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [l, err] = c.t->MaxValue();
    // A row without a value expects three things at once: the root error, the primitive itself as
    // error data, and no literal beside the error.
    if (c.value == nullptr) {
      EXPECT_EQ(Root(err), c.err);
      EXPECT_EQ(DataNode(err), c.t.raw());
      EXPECT_FALSE(l);
      continue;
    }
    // This has to be an assertion, since a failed call leaves the literal null and the next line
    // dereferences it.
    ASSERT_EQ(err, nullptr) << err->Text();
    EXPECT_EQ(l->Value, c.value);
    // The pointers are compared, so an equal copy of the primitive would not pass.
    EXPECT_EQ(l->Type.raw(), c.t.raw()) << "the literal's type is the primitive itself";
    EXPECT_TRUE(l->CompactFileRange == location::NoCompactFileRange);
  }
}

TEST(TypeOperationsTest, StringSize) {
  struct Case {
    const char* name;
    Ref<TypePrimitive> t;
    Ref<TypePrimitive> want;
    Error err;
  };
  // Size 7 matches neither handled size and fails in the switch, while the bool is turned away
  // before its size is looked at.
  const Case cases[] = {
      {"utf8", TypeString64WithUTF8, TypeInteger64, nullptr},
      {"ucs2", TypeString32WithUCS2, TypeInteger32, nullptr},
      {"size 7", MakeNode<TypePrimitive>("string", 7, false), nullptr, ErrUnsupportedTypeSize},
      {"bool", TypeBoolean, nullptr, ErrNotAStringType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [t, err] = c.t->StringSize();
    // The wanted type is null in the failing rows, so this also checks that no type is returned
    // together with an error.
    EXPECT_EQ(t.raw(), c.want.raw());
    EXPECT_EQ(Root(err), c.err);
    if (c.err) {
      EXPECT_EQ(DataNode(err), c.t.raw());
    }
  }
}

TEST(TypeOperationsTest, VariadicElementType) {
  auto ofArray = MakeNode<TypeVariadicParameter>(DynArray(TypeFloat64));
  auto [element, err] = ofArray->VariadicElementType();
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(element.raw(), TypeFloat64.raw());

  // A parameter without a type and one whose type is no array fail in the same way, with the
  // parameter rather than its type as error data.
  for (const auto& v : {MakeNode<TypeVariadicParameter>(), MakeNode<TypeVariadicParameter>(TypeFloat64)}) {
    auto [none, failure] = v->VariadicElementType();
    EXPECT_FALSE(none);
    EXPECT_EQ(Root(failure), ErrUnsupportedType);
    EXPECT_EQ(DataNode(failure), v.raw());
  }
}

TEST(TypeOperationsTest, CheckForTypeNamedDuplicates) {
  auto first = TRef("p/E");
  auto second = TRef("p/E");
  // The unrelated name in front shows that the check goes past entries that don't clash before it
  // finds the pair.
  List<Ref<TypeNamed>> twice = std::vector<Ref<TypeNamed>>{TRef("p/A"), first, second};
  Error err = CheckForTypeNamedDuplicates(twice);
  EXPECT_EQ(Root(err), ErrDuplicateEntry);
  EXPECT_EQ(DataNode(err), second.raw()) << "the later one is named";

  // Only names count: an alias and a reference of one name clash.
  auto alias = Alias("p/E", TypeInteger32);
  // The node `first` was already part of the list above; each call starts with an empty set of
  // names, so only the clash with the alias counts.
  List<Ref<TypeNamed>> mixed = std::vector<Ref<TypeNamed>>{first, alias};
  err = CheckForTypeNamedDuplicates(mixed);
  EXPECT_EQ(Root(err), ErrDuplicateEntry);
  EXPECT_EQ(DataNode(err), alias.raw());

  List<Ref<TypeNamed>> distinct = std::vector<Ref<TypeNamed>>{TRef("p/A"), TRef("p/B")};
  EXPECT_EQ(CheckForTypeNamedDuplicates(distinct), nullptr);
  // An absent list is no error and gives the same answer as a list without duplicates.
  EXPECT_EQ(CheckForTypeNamedDuplicates(std::nullopt), nullptr);
}

TEST(TypeOperationsTest, AliasCloneSharesTypeAndFunctions) {
  auto f = MakeNode<Function>();
  f->Name = "p/E//M";
  auto alias = Alias("p/E", TypeInteger32);
  alias->Functions = std::vector<Ref<Function>>{f};
  // The original gets a real location so that the check for an empty range on the clone proves
  // that the range is not carried over.
  alias->CompactFileRange.Start = location::NewCompactFileLocationRaw(1, 2, 3);

  auto c = alias->Clone();
  EXPECT_NE(c.raw(), alias.raw());
  EXPECT_EQ(c->Name, "p/E");
  EXPECT_EQ(c->Type.raw(), alias->Type.raw());
  ASSERT_TRUE(c->Functions);
  ASSERT_EQ(c->Functions->size(), 1u);
  // The list is copied but its entries are not: both lists point to the same function node.
  EXPECT_EQ((*c->Functions)[0].raw(), f.raw());
  EXPECT_TRUE(c->CompactFileRange == location::NoCompactFileRange);
  // Emptying the clone's list must leave the original's entry in place, which would fail if the
  // two aliases shared one list.
  c->Functions->clear();
  EXPECT_EQ(alias->Functions->size(), 1u) << "the clone's list is its own";

  EXPECT_FALSE(Alias("p/F", TypeInteger32)->Clone()->Functions) << "an absent list stays absent";
}

}  // namespace
}  // namespace kelvatrix::model::ast
