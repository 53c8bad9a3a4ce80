/*
 * Checks the type relations against a small scope of two interfaces, two classes and two aliases,
 * which the fixture builds anew for each test. The relations look names up in that scope, so the
 * tests pass references such as "p/Base" and not the declarations. Inference and literal casts are
 * checked by their answer, by the catalogue error at the root and, for casts, by what is left in
 * the literal. Several tests reuse a literal that an earlier step has re-typed, so the order of
 * steps inside a test matters.
 */
#include "model/ast/type_relations.h"

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"
#include "mathutil/errors.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The graph the tests share: p/I2 extends p/I1, p/Base implements p/I1, and p/Derived inherits
// p/Base. p/Derived has no interface of its own, so any link from it to p/I1 has to pass through
// p/Base.
class TypeRelationsTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  Ref<TypeStruct> i1 = ClassWith("p/I1", {}, ModifierInterface);
  Ref<TypeStruct> i2 = ClassWith("p/I2", {}, ModifierInterface);
  Ref<TypeStruct> base = Class("p/Base");
  Ref<TypeStruct> derived = Class("p/Derived");
  void SetUp() override {
    i2->Inherits = std::vector<Ref<Type>>{TRef("p/I1")};
    base->Implements = std::vector<Ref<Type>>{TRef("p/I1")};
    derived->Inherits = std::vector<Ref<Type>>{TRef("p/Base")};
    // The links above are references by name, so they lead nowhere until the declarations are in
    // the scope under the same names.
    for (auto& s : {i1, i2, base, derived}) scope.Add(s->Name, s);
    scope.Add("p/PtrAlias", Alias("p/PtrAlias", Ptr(TRef("p/Base"))));
    scope.Add("p/IAlias", Alias("p/IAlias", TRef("p/I1")));
  }
};

TEST_F(TypeRelationsTest, InferZeroSizeType) {
  struct Case {
    const char* name;
    // x is the expected type and y the one met; a null want means the callback leaves things
    // unchanged, with or without an error.
    Ref<Type> x, y, want;
    Error err;
  };
  // A type with a width wins over one without, whichever side it is on; two different widths such
  // as 32 and 64 are an error, and two equal types need no change.
  const Case cases[] = {
      {"unsized first", TypeInteger, TypeInteger32, TypeInteger32, nullptr},
      {"unsized second", TypeInteger32, TypeInteger, TypeInteger32, nullptr},
      {"int takes float", TypeInteger, TypeFloat64, TypeFloat64, nullptr},
      {"equal", TypeInteger32, TypeInteger32, nullptr, nullptr},
      {"two widths", TypeInteger32, TypeInteger64, nullptr, ErrNotTheSameType},
      {"bool and string", TypeBoolean, TypeString64WithUTF8, nullptr, ErrUnsupportedType},
      {"nil and pointer", nullptr, Ptr(TypeInteger), nullptr, nullptr},
      {"nil and int", nullptr, TypeInteger32, nullptr, ErrUnsupportedType},
      {"unsupported", MakeNode<TypeUnsupported>("x"), TypeInteger32, nullptr, nullptr},
  };
  auto node = MakeNode<Nil>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [t, err] = InferZeroSizeType(scope, *node, c.x, c.y);
    EXPECT_EQ(Root(err), c.err) << (err ? err->Text() : "");
    // Compares addresses, so the answer must be the very node passed in and not an equal copy.
    EXPECT_EQ(t.raw(), c.want.raw());
  }
  // The failure names both types as they were passed in.
  auto [t, err] = InferZeroSizeType(scope, *node, TypeInteger32, TypeInteger64);
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_TRUE(ie);
  EXPECT_EQ(*ie->Data.As<std::string>(), "primitive(int, 32, false) vs primitive(int, 64, false)");
}

TEST_F(TypeRelationsTest, IsNilable) {
  struct Case {
    const char* name;
    Ref<Type> t;
    bool want;
  };
  // The alias of a pointer is not nilable although the pointer itself is: aliases are not looked
  // through here, while references are, as the interface case shows.
  const Case cases[] = {
      {"absent", nullptr, true},          {"dynamic array", DynArray(TypeInteger32), true},
      {"fixed array", Fixed(TypeInteger32, 3), false}, {"alias of pointer", TRef("p/PtrAlias"), false},
      {"reference to interface", TRef("p/I1"), true}, {"class", TRef("p/Base"), false},
      {"pointer", Ptr(TypeInteger8), true},           {"primitive", TypeInteger32, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [nilable, err] = IsNilable(scope, c.t);
    EXPECT_FALSE(err);
    EXPECT_EQ(nilable, c.want);
  }
  auto [nilable, err] = IsNilable(scope, TRef("p/Missing"));
  EXPECT_TRUE(ContainsError(err, ErrUnresolvedType));
  EXPECT_FALSE(nilable);
}

TEST_F(TypeRelationsTest, IsNilableEndsOnReferenceCycles) {
  // Two names bound to references of each other: a broken tree, not an endless loop.
  scope.Push();
  // Following p/X gives p/Y and then p/X again, so outer resolution uses up its kMaxResolveChain
  // steps and reports the cycle. The pushed scope keeps the two names out of the fixture's own
  // bindings.
  scope.Add("p/X", TRef("p/Y"));
  scope.Add("p/Y", TRef("p/X"));
  auto [nilable, err] = IsNilable(scope, TRef("p/X"));
  EXPECT_EQ(Root(err), ErrUnsupportedCyclicTypeDependency);
  scope.Pop();
}

TEST_F(TypeRelationsTest, HasZeroPrimitive) {
  EXPECT_TRUE(HasZeroPrimitive(scope, DynArray(TypeInteger)).first);
  EXPECT_FALSE(HasZeroPrimitive(scope, Ptr(TypeInteger8)).first);
  // A boolean has no width to be missing, so it does not count.
  EXPECT_FALSE(HasZeroPrimitive(scope, TypeBoolean).first);
  // The key has a width; the unsized float in the value type is enough.
  EXPECT_TRUE(HasZeroPrimitive(scope, MakeNode<TypeMap>(TypeString64WithUTF8, TypeFloat)).first);
}

TEST_F(TypeRelationsTest, CastLiteralToType) {
  // 65 is the code of 'A', so the cast rewrites the value as well as the type; the next case goes
  // the other way, from 'A' to 65.
  auto unsized = Lit(TypeInteger, "65");
  ASSERT_FALSE(CastLiteralToType(*unsized, TypeCharacterUnsigned16));
  EXPECT_EQ(unsized->Value, "'A'");
  EXPECT_EQ(unsized->Type, TypeCharacterUnsigned16);

  auto ch = Lit(TypeCharacterUnsigned8, "'A'");
  ASSERT_FALSE(CastLiteralToType(*ch, TypeInteger32));
  EXPECT_EQ(ch->Value, "65");
  EXPECT_EQ(ch->Type, TypeInteger32);

  // A literal that already has a width is not moved to another one, even where the value would
  // fit.
  auto sized = Lit(TypeInteger32, "1");
  EXPECT_EQ(CastLiteralToType(*sized, TypeInteger64), ErrUnsupportedTypeCast);
  EXPECT_EQ(sized->Type, TypeInteger32);  // a failed cast changes nothing

  // The target has no width either, so there is no size to convert to; value and type must both
  // survive the error.
  auto toUnsizedChar = Lit(TypeInteger, "65");
  EXPECT_EQ(CastLiteralToType(*toUnsizedChar, TypeCharacter), mathutil::ErrInvalidBitSize);
  EXPECT_EQ(toUnsizedChar->Value, "65");
  EXPECT_EQ(toUnsizedChar->Type, TypeInteger);

  auto f = Lit(TypeFloat, "1.5");
  EXPECT_FALSE(CastLiteralToType(*f, TypeInteger32));  // an unsized float takes any primitive
  EXPECT_EQ(CastLiteralToType(*Lit(TypeBoolean, "true"), TypeInteger32), ErrUnsupportedTypeCast);
  EXPECT_EQ(CastLiteralToType(*Lit(TypeString64WithUTF8, "a"), TypeBoolean), ErrUnsupportedTypeCast);
}

TEST_F(TypeRelationsTest, SetLiteralTypes) {
  auto one = Lit(TypeInteger, "1");
  // Only the literal 1 takes the new type; the identifier x is passed over without an error.
  auto sum = MakeNode<ExpressionBinary>("+", one, Id("x"));
  ASSERT_FALSE(SetLiteralTypes(scope, sum, TypeInteger64));
  EXPECT_EQ(one->Type, TypeInteger64);

  auto arg = Lit(TypeInteger, "1");
  // The argument belongs to the callee's parameter and not to the type expected of the call, so it
  // stays unsized.
  auto call = MakeNode<Call>(Id("f"), std::nullopt, std::vector<Ref<Expression>>{arg});
  ASSERT_FALSE(SetLiteralTypes(scope, call, TypeInteger64));
  EXPECT_EQ(arg->Type, TypeInteger);

  auto composite = MakeNode<LiteralComposite>(DynArray(TypeInteger32), std::nullopt);
  EXPECT_EQ(Root(SetLiteralTypes(scope, composite, TypeInteger64)), ErrUnsupportedNode);
  // The target has to be a primitive; an array is refused even though its element is one.
  EXPECT_EQ(Root(SetLiteralTypes(scope, one, DynArray(TypeInteger32))), ErrNotATypePrimitive);

  // A failed cast names the literal, its type and the target.
  auto err = SetLiteralTypes(scope, Lit(TypeInteger32, "7"), TypeInteger64);
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_TRUE(ie);
  EXPECT_EQ(ie->Err, ErrUnsupportedTypeCast);
  EXPECT_EQ(*ie->Data.As<std::string>(), "7 with primitive(int, 32, false) to primitive(int, 64, false)");
}

TEST_F(TypeRelationsTest, ClassRelations) {
  // Takes two links: p/Derived to p/Base by inheritance, then p/Base to p/I1 by implementation.
  EXPECT_TRUE(IsAssignable(scope, TRef("p/Derived"), TRef("p/I1")).first);  // through the super class
  EXPECT_TRUE(IsAssignable(scope, TRef("p/Base"), TRef("p/Base")).first);
  EXPECT_FALSE(IsAssignable(scope, TypeInteger32, TypeInteger64).first);
  // A super type that is no class is a plain no, not an error.
  auto [inherits, err] = Inherits(scope, TRef("p/Base"), TypeInteger32);
  EXPECT_FALSE(inherits);
  EXPECT_FALSE(err);
  EXPECT_TRUE(Implements(scope, TRef("p/I2"), TRef("p/I1")).first);
  // p/Derived does inherit from p/Base, but p/Base is no interface, so implementing it is false.
  EXPECT_FALSE(Implements(scope, TRef("p/Derived"), TRef("p/Base")).first);
}

TEST_F(TypeRelationsTest, IsInterfaceAndIsArray) {
  EXPECT_TRUE(IsInterface(scope, Ptr(TRef("p/I1"))).first);
  EXPECT_FALSE(IsInterface(scope, Ptr(Ptr(TRef("p/I1")))).first);
  EXPECT_TRUE(IsInterface(scope, TRef("p/IAlias")).first);
  EXPECT_FALSE(IsInterface(scope, TRef("p/Base")).first);
  EXPECT_TRUE(IsArray(scope, DynArray(TypeInteger8)).first);
  EXPECT_FALSE(IsArray(scope, TypeInteger8).first);
}

TEST_F(TypeRelationsTest, UnderlyingBaseTypeAndExactness) {
  // a/B is bound in no scope, which does no harm because the name is read from the reference
  // alone.
  EXPECT_EQ(UnderlyingBaseType(DynArray(Ptr(TRef("a/B")))).first, "a/B");
  EXPECT_EQ(Root(UnderlyingBaseType(TypeInteger32).second), ErrUnknownTypeKind);
  EXPECT_TRUE(IsExactType(scope, TRef("p/Base"), TRef("p/Base")).first);
  // Exactness covers named types; a primitive ends in an error even against itself.
  EXPECT_EQ(Root(IsExactType(scope, TypeInteger32, TypeInteger32).second), ErrUnsupportedType);
  EXPECT_TRUE(IsExactType(scope, nullptr, Ptr(TRef("p/Base"))).first);
  // Wildcards (the elements of a `List<List<? extends Base>>`) are one type when they
  // bound alike.
  auto extendsBase = [] { return MakeNode<TypeWildcard>(nullptr, TRef("p/Base")); };
  // Each call builds new nodes, so equality must come from the bounds and not from node identity.
  EXPECT_TRUE(IsExactType(scope, extendsBase(), extendsBase()).first);
  EXPECT_FALSE(IsExactType(scope, extendsBase(), MakeNode<TypeWildcard>(TRef("p/Base"), nullptr)).first);
  // Inheritance does not count for exactness: p/Derived as the bound differs from p/Base, and that
  // is a no without an error.
  auto [derived, err] = IsExactType(scope, extendsBase(), MakeNode<TypeWildcard>(nullptr, TRef("p/Derived")));
  EXPECT_FALSE(derived);
  EXPECT_EQ(err, nullptr);
}

TEST_F(TypeRelationsTest, IsCompatibleType) {
  EXPECT_TRUE(IsCompatibleType(scope, Ptr(TRef("a/B")), Ptr(TRef("a/B"))).first);
  // The keys agree, but the values are 32 and 64 bits wide.
  EXPECT_FALSE(IsCompatibleType(scope, MakeNode<TypeMap>(TypeInteger32, TypeInteger32),
                                MakeNode<TypeMap>(TypeInteger32, TypeInteger64))
                   .first);
  // A wildcard bounded by a class accepts the class and its subclasses.
  auto w = MakeNode<TypeWildcard>(nullptr, TRef("p/Base"));
  EXPECT_TRUE(IsCompatibleType(scope, w, TRef("p/Derived")).first);
  // p/I1 lies above p/Base in the graph, so it does not fit under the bound.
  EXPECT_FALSE(IsCompatibleType(scope, w, TRef("p/I1")).first);
}

TEST_F(TypeRelationsTest, SetValueTypesCompletesComposites) {
  // Neither the composite nor its element has a type, and no inferred type is passed, so the
  // declared array type must supply both: the array for the composite, its int32 element for the
  // literal 1.
  auto composite = MakeNode<LiteralComposite>(nullptr, std::vector<Ref<Expression>>{Lit(nullptr, "1")});
  ASSERT_FALSE(SetValueTypes(scope, DynArray(TypeInteger32), composite, nullptr, nullptr));
  EXPECT_EQ(CompareNodes(composite->Type.raw(), DynArray(TypeInteger32).raw()), 0);
  EXPECT_EQ(As<Literal>((*composite->Values)[0])->Type, TypeInteger32);
}

}  // namespace
}  // namespace kelvatrix::model::ast
