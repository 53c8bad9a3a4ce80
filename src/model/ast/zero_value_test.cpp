/*
 * Checks the zero values built for each kind of type and the separate test that recognises them.
 * Small helpers build arrays and enumerations, and the fixture gives every test a fresh scope, so
 * classes added in one test are not seen by another. Expected results are compared by node
 * identity where nodes are shared, and by literal text or the printed tree elsewhere.
 */
#include "model/ast/zero_value.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/resolve_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Size 0 makes a slice, whose zero value is nil; a larger size makes a fixed array with a
// composite.
Ref<TypeArray> Array(const Ref<Type>& element, uint64_t size) {
  return MakeNode<TypeArray>(element, TypeInteger32, size);
}

Ref<TypeEnum> Enum(const std::string& name, std::vector<std::string> enumerators) {
  auto e = MakeNode<TypeEnum>();
  e->Name = name;
  // With no names the enumerator map stays absent, which is the case the missing-value error
  // needs.
  if (!enumerators.empty()) {
    e->Enumerators.emplace();
    // All enumerators get the same number, so a choice by value could not tell them apart; only
    // the names can decide.
    for (const auto& n : enumerators) (*e->Enumerators)[n] = MakeNode<Literal>(TypeInteger32, "0");
  }
  return e;
}

class ZeroValueTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
};

// Covers the kinds whose zero value is a literal or nil. The variadic row wraps a slice and so
// expects the nil of its inner type.
TEST_F(ZeroValueTest, Table) {
  struct Case {
    std::string name;
    Ref<Type> type;
    std::string text;  // the text form of the zero value
  };
  auto fn = MakeNode<Function>();
  std::vector<Case> cases = {
      {"int", TypeInteger32, "0"},
      {"char", TypeCharacterUnsigned16, "0"},
      {"float", TypeFloat64, "0.0"},
      {"string", TypeString64WithUTF8, "\"\""},
      {"bool", TypeBoolean, "false"},
      {"slice", Array(TypeInteger32, 0), "nil"},
      {"map", MakeNode<TypeMap>(TypeInteger32, TypeInteger32), "nil"},
      {"pointer", Ptr(TypeInteger32), "nil"},
      {"function type", fn, "nil"},
      {"interface", [] {
         auto i = Class("p/I");
         i->Modifier = ModifierInterface;
         return Ref<Type>(i);
       }(),
       "nil"},
      {"variadic", MakeNode<TypeVariadicParameter>(Array(TypeInteger32, 0)), "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [v, err] = ZeroValue(scope, c.type);
    ASSERT_FALSE(err) << err->Text();
    ASSERT_TRUE(v);
    if (c.text == "nil") {
      // Equality with `DefaultNil()` expects the shared nil node, not just some nil expression.
      EXPECT_EQ(v, DefaultNil());
      continue;
    }
    auto l = As<Literal>(v);
    ASSERT_TRUE(l);
    // Compares raw pointers: the literal must carry the very type node that was passed in, not an
    // equal copy.
    EXPECT_EQ(l->Type.raw(), c.type.raw() == TypeBoolean.raw() ? TypeBoolean.raw() : c.type.raw());
    if (c.name == "string") EXPECT_EQ(l->Value, "");
    else EXPECT_EQ(l->Value, c.text);
  }
  EXPECT_EQ(ZeroValue(scope, TypeBoolean).first, DefaultConstantFalse()) << "the shared false literal";
}

TEST_F(ZeroValueTest, FixedArrayHoldsOneElementNode) {
  auto a = Array(TypeInteger32, 3);
  auto [v, err] = ZeroValue(scope, a);
  ASSERT_FALSE(err);
  auto c = As<LiteralComposite>(v);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Type, a);
  ASSERT_EQ(c->Values->size(), 3u);
  // The first and last entries are the same node, so a change made through one entry would show in
  // all three.
  EXPECT_EQ((*c->Values)[0], (*c->Values)[2]);
  EXPECT_EQ(As<Literal>((*c->Values)[0])->Value, "0");
}

TEST_F(ZeroValueTest, HugeFixedArrayIsRefused) {
  // 2^40 elements lie far above the limit of 2^20, so the call has to fail before it allocates the
  // entries.
  auto a = Array(TypeInteger32, uint64_t{1} << 40);
  auto [v, err] = ZeroValue(scope, a);
  EXPECT_FALSE(v);
  EXPECT_TRUE(ContainsError(err, ErrInvalidArraySize));
  // The limit itself is inclusive: an array of exactly that many elements still gets a value.
  EXPECT_TRUE(ZeroValue(scope, Array(TypeInteger8, kMaxZeroValueArraySize)).first);
}

// The names are given out of order on purpose: the first one listed is RED, the smallest is BLUE.
TEST_F(ZeroValueTest, EnumerationsTakeTheSmallestName) {
  auto e = Enum("p/Color", {"RED", "BLUE", "GREEN"});
  auto [v, err] = ZeroValue(scope, e);
  ASSERT_FALSE(err);
  auto c = As<LiteralComposite>(v);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Type, e);
  auto l = As<Literal>((*c->Values)[0]);
  EXPECT_EQ(l->Value, "BLUE");
  EXPECT_EQ(l->Type, TypeString32WithUCS2);

  auto [none, errNone] = ZeroValue(scope, Enum("p/Empty", {}));
  EXPECT_FALSE(none);
  EXPECT_TRUE(ContainsError(errNone, ErrMissingValue));
  // The composite is not what the test for zero values accepts for an enumeration.
  EXPECT_FALSE(IsZeroValue(scope, e, v).first);
  EXPECT_TRUE(IsZeroValue(scope, e, DefaultNil()).first);
}

TEST_F(ZeroValueTest, ClassesThroughTheScope) {
  auto empty = Class("p/E");
  scope.Add("p/E", empty);
  auto [e, errE] = ZeroValue(scope, TRef("p/E"));
  ASSERT_FALSE(errE) << errE->Text();
  auto ec = As<LiteralComposite>(e);
  ASSERT_TRUE(ec);
  EXPECT_FALSE(ec->Values);
  EXPECT_EQ(As<TypeReference>(ec->Type)->Name, "p/E") << "the composite has the type as given";

  auto c = Class("p/C");
  c->Declarations.emplace();
  c->Declarations->push_back(Var("x", TypeInteger32));
  // The class points to itself. The pointer field becomes nil without looking at its target, so
  // the recursion ends there.
  c->Declarations->push_back(Var("next", Ptr(TRef("p/C"))));
  scope.Add("p/C", c);
  auto [v, err] = ZeroValue(scope, TRef("p/C"));
  ASSERT_FALSE(err) << err->Text();
  // The printed tree fixes three things at once: the type stays a reference, the fields keep their
  // declared order, and each value is paired with its field name.
  EXPECT_EQ(v->String(), "composite(reference(p/C), [fieldvalue(x, 0), fieldvalue(next, nil)])");
}

TEST_F(ZeroValueTest, UnsupportedAndUnknownTypes) {
  auto [u, err] = ZeroValue(scope, MakeNode<TypeUnsupported>("x"));
  ASSERT_FALSE(err);
  EXPECT_TRUE(As<Unsupported>(u));

  // A null type must come back as an error rather than crash.
  auto [none, errUnknown] = ZeroValue(scope, nullptr);
  EXPECT_TRUE(ContainsError(errUnknown, ErrUnknownTypeKind));

  // Without resolution aliases stay and have no zero value; references go to the
  // language's callback.
  int calls = 0;
  HandleTypeFunction handle = [&](Scope* s, const Ref<Type>& t) {
    ++calls;
    // The callback must see a null scope, since this entry point has none to offer.
    EXPECT_EQ(s, nullptr);
    return HandledType{MakeNode<Identifier>("special"), nullptr, nullptr};
  };
  auto [a, errAlias] = ZeroValueWithoutTypeResolution(Alias("p/A", TypeInteger32), handle);
  EXPECT_TRUE(ContainsError(errAlias, ErrUnknownTypeKind));
  auto [r, errRef] = ZeroValueWithoutTypeResolution(TRef("p/Special"), handle);
  ASSERT_FALSE(errRef);
  EXPECT_EQ(r->String(), "special");
  // Two calls were made but only the reference reached the callback; the alias failed before it.
  EXPECT_EQ(calls, 1);

  auto [unknownRef, errScope] = ZeroValue(scope, TRef("p/Missing"));
  EXPECT_FALSE(unknownRef);
  EXPECT_TRUE(errScope);
}

// The rows separate three outcomes: zero, not zero, and an error. An integer "1" is merely not
// zero, while an identifier in its place is malformed data, and a map type has no rule here even
// for nil.
TEST_F(ZeroValueTest, IsZeroValue) {
  struct Case {
    Ref<Type> type;
    Ref<Expression> value;
    bool want;
    Error err;
  };
  std::vector<Case> cases = {
      {TypeInteger32, MakeNode<Literal>(nullptr, "0"), true, nullptr},
      {TypeInteger32, MakeNode<Literal>(TypeInteger64, "0"), true, nullptr},
      {TypeInteger32, MakeNode<Literal>(TypeInteger32, "1"), false, nullptr},
      {TypeInteger32, MakeNode<Literal>(TypeBoolean, "false"), false, ErrMalformedData},
      {TypeInteger32, MakeNode<Identifier>("x"), false, ErrMalformedData},
      {TypeBoolean, DefaultConstantFalse(), true, nullptr},
      {TypeFloat64, MakeNode<Literal>(TypeFloat64, "0.0"), true, nullptr},
      {TypeString64WithUTF8, MakeNode<Literal>(TypeString64WithUTF8, ""), true, nullptr},
      {Ptr(TypeInteger32), DefaultNil(), true, nullptr},
      {Array(TypeInteger32, 2), DefaultNil(), true, nullptr},
      {TRef("p/C"), MakeNode<Identifier>("x"), false, nullptr},
      {MakeNode<TypeMap>(TypeInteger32, TypeInteger32), DefaultNil(), false, ErrUnknownTypeKind},
      {nullptr, DefaultNil(), false, ErrUnknownTypeKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(NodeText(c.type.raw()));
    auto [is, err] = IsZeroValue(scope, c.type, c.value);
    EXPECT_EQ(is, c.want);
    // A row without an expected error also demands that none is returned, so a plain "not zero"
    // cannot hide a failure.
    if (c.err) EXPECT_TRUE(ContainsError(err, c.err));
    else EXPECT_FALSE(err);
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
