/*
 * Pins down the values DefaultValue builds for primitives, arrays, pointers, classes and
 * unsupported kinds, and which constructor the generic rule picks. Ctor makes a constructor,
 * ClassWith lists constructors in a class and adds it to the fixture's scope, and Default resolves
 * references such as p/C against that scope. A class therefore has to be registered before Default
 * is called with a reference to it. Nil results are checked together with their problems.
 */
#include "model/ast/default_value.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/resolve_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The receiver is a pointer to p/C whatever the name says, so the constructors of p/A and p/D
// carry it too; the class is settled by the list ClassWith puts them in.
Ref<Function> Ctor(const std::string& name, std::vector<Ref<Variable>> params) {
  auto f = FnType(name, std::move(params));
  f->Modifier = ModifierConstructor;
  f->Receiver = Var("this", Ptr(TRef("p/C")));
  return f;
}

// Every class is ordinary to this language; constructors are chosen by the generic
// rule with ints counting as primitive.
HandledType NotSpecial(Scope*, const Ref<Type>&) { return {nullptr, nullptr, ErrUnknownType}; }

class DefaultValueTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  IsPrimitiveTypeFunction isPrimitive = [](const Ref<Type>& t) { return t && IsA<TypePrimitive>(*t); };
  SuitableConstructorFunction suitable = [this](Scope& s, const Ref<TypeStruct>& c, const ExcludedConstructors* ex) {
    return SuitableConstructorForDefaultValue(s, c, ex, isPrimitive);
  };

  Ref<TypeStruct> ClassWith(const std::string& name, std::vector<Ref<Function>> ctors) {
    auto c = Class(name);
    c->Declarations.emplace();
    for (auto& f : ctors) c->Declarations->push_back(f);
    scope.Add(name, c);
    return c;
  }
  DefaultValueResult Default(const Ref<Type>& t) { return DefaultValue(scope, t, NotSpecial, suitable); }
};

TEST_F(DefaultValueTest, Primitives) {
  EXPECT_EQ(Default(TypeInteger32).value->String(), "123");
  EXPECT_EQ(Default(TypeBoolean).value, DefaultConstantTrue());
  EXPECT_EQ(Default(TypeFloat64).value->String(), "123.4");
  EXPECT_EQ(As<Literal>(Default(TypeString64WithUTF8).value)->Value, "abc");
  EXPECT_EQ(As<Literal>(Default(TypeCharacter32).value)->Value, "'a'");
}

TEST_F(DefaultValueTest, Arrays) {
  auto ints = Default(MakeNode<TypeArray>(TypeInteger32, TypeInteger32, uint64_t{0}));
  ASSERT_TRUE(ints.value);
  auto c = As<LiteralComposite>(ints.value);
  ASSERT_EQ(c->Values->size(), 3u);
  EXPECT_EQ(As<Literal>((*c->Values)[0])->Value, "-123");

  // An array of strings yields no value but an err, unlike the map in OtherKinds, which gets nil
  // and a problem.
  auto strings = Default(MakeNode<TypeArray>(TypeString64WithUTF8, TypeInteger32, uint64_t{0}));
  EXPECT_FALSE(strings.value);
  EXPECT_TRUE(ContainsError(strings.err, ErrUnknownTypeKind));

  auto pointers = Default(MakeNode<TypeArray>(Ptr(TypeInteger32), TypeInteger32, uint64_t{0}));
  auto pc = As<LiteralComposite>(pointers.value);
  ASSERT_TRUE(pc);
  EXPECT_EQ((*pc->Values)[0], (*pc->Values)[2]) << "one element node three times";
  EXPECT_EQ((*pc->Values)[0]->String(), "&(123)");
}

TEST_F(DefaultValueTest, ConstructorChoiceByPenalty) {
  auto none = Ctor("p/C//New0", {});
  auto one = Ctor("p/C//New1", {Var("a", TypeInteger32)});
  auto two = Ctor("p/C//New2", {Var("a", TypeInteger32), Var("b", TypeInteger32)});
  // New0 stands first and takes no parameters, yet New1 is expected: a constructor without
  // parameters does not count as the cheapest, and one int beats two although it is listed later.
  auto c = ClassWith("p/C", {none, two, one});
  EXPECT_EQ(SuitableConstructorForDefaultValue(scope, c, nullptr, isPrimitive), one);

  auto first = Ctor("p/D//A", {Var("a", TypeInteger32)});
  auto second = Ctor("p/D//B", {Var("b", TypeInteger32)});
  auto d = ClassWith("p/D", {first, second});
  EXPECT_EQ(SuitableConstructorForDefaultValue(scope, d, nullptr, isPrimitive), first) << "ties keep the earlier";
  ExcludedConstructors ex{{"p/D//A", true}};
  EXPECT_EQ(SuitableConstructorForDefaultValue(scope, d, &ex, isPrimitive), second);
}

TEST_F(DefaultValueTest, SelfReferringConstructorGetsNil) {
  // Building a p/C needs another p/C. New is already in use on this branch, so next becomes nil
  // and the recursion ends after one call.
  ClassWith("p/C", {Ctor("p/C//New", {Var("next", Ptr(TRef("p/C")))})});
  auto r = Default(TRef("p/C"));
  ASSERT_TRUE(r.value);
  EXPECT_FALSE(r.err);
  EXPECT_EQ(r.value->String(), "call(p/C//New, [nil])");
}

TEST_F(DefaultValueTest, SiblingsDoNotShareExclusions) {
  ClassWith("p/A", {Ctor("p/A//New", {Var("x", TypeInteger32)})});
  // Both parameters are built with p/A//New. An exclusion that leaked from a to b would leave b
  // without a constructor and turn its argument into nil.
  ClassWith("p/C", {Ctor("p/C//New", {Var("a", TRef("p/A")), Var("b", TRef("p/A"))})});
  auto r = Default(Ptr(TRef("p/C")));
  ASSERT_TRUE(r.value);
  EXPECT_EQ(r.value->String(), "call(p/C//New, [call(p/A//New, [123]), call(p/A//New, [123])])")
      << "a pointer to a class is the constructor call itself";
}

TEST_F(DefaultValueTest, OtherKinds) {
  auto m = Default(MakeNode<TypeMap>(TypeInteger32, TypeInteger32));
  EXPECT_EQ(m.value, DefaultNil());
  ASSERT_EQ(m.problems.size(), 1u);
  EXPECT_TRUE(ContainsError(m.problems[0], ErrUnknownTypeKind));

  auto unresolved = Default(TRef("p/Missing"));
  EXPECT_EQ(unresolved.value, DefaultNil());
  ASSERT_EQ(unresolved.problems.size(), 1u);

  // A class without constructors gives nil with no problem recorded, whereas the missing class
  // above leaves one.
  auto noCtor = Default(ClassWith("p/Plain", {}));
  EXPECT_EQ(noCtor.value, DefaultNil());
  EXPECT_TRUE(noCtor.problems.empty());
}

}  // namespace
}  // namespace kelvatrix::model::ast
