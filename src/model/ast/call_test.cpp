// Calls: the verification table, the binding of type arguments and the type of a
// call's value.

#include <gtest/gtest.h>

#include "model/ast/class_test_support.h"
#include "model/ast/predefined.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Empty lists leave the members unset, because Verify refuses lists that are present but empty.
Ref<Call> CallOf(const Ref<Expression>& callee, std::vector<Ref<Expression>> args = {},
                 std::vector<Ref<Type>> typeArgs = {}) {
  auto c = MakeNode<Call>();
  c->Function = callee;
  if (!args.empty()) c->Arguments = std::move(args);
  if (!typeArgs.empty()) c->TypeArguments = std::move(typeArgs);
  return c;
}
Ref<Identifier> Id(const std::string& n) { return MakeNode<Identifier>(n); }
Ref<ExpressionSelect> Sel(const Ref<Expression>& e, const std::string& s) { return MakeNode<ExpressionSelect>(e, s); }

// A scope with classes p/B and its subclass p/A (method p/B//m), an unrelated p/X,
// variables of them, a function f(x int) int, a generic identity id[T](x T) T, a
// function without results and one with two.
struct Fixture {
  Scope scope = Scope::NewScope();
  Fixture() {
    // The same method node is listed in the class and registered under its full name.
    auto m = MethodOf("p/B//m", TRef("p/B"));
    scope.Add("p/B", ClassOf("p/B", {}, {m}));
    scope.Add("p/B//m", m);
    // p/A declares no method of its own, so a call of m on the variable a succeeds only through
    // the superclass p/B.
    scope.Add("p/A", ClassOf("p/A", {TRef("p/B")}));
    scope.Add("p/X", Class("p/X"));
    scope.Add("a", Var("a", TRef("p/A")));
    scope.Add("x", Var("x", TRef("p/X")));
    scope.Add("i", Var("i", TypeInteger64));
    scope.Add("p/f", Fn("p/f", {Var("v", TypeInteger64)}, {Var("", TypeInteger64)}));
    // The parameter and the result refer to T by name, so they mean something only while a call
    // has T bound.
    auto id = Fn("p/id", {Var("v", TRef("T"))}, {Var("", TRef("T"))});
    id->TypeParameters = std::vector<Ref<TypeGenericParameter>>{Param("T")};
    scope.Add("p/id", id);
    scope.Add("p/none", Fn("p/none"));
    scope.Add("p/two", Fn("p/two", {}, {Var("", TypeBoolean), Var("", TypeInteger64)}));
  }
};

TEST(CallTest, VerificationTable) {
  auto named = Fn("p/g");
  // A null want expects success. Otherwise the wanted error may sit anywhere inside the returned
  // one, since Verify wraps errors with the node they concern.
  struct Case {
    std::string label;
    Ref<Call> call;
    Error want;
  };
  const std::vector<Case> cases = {
      {"plain call", CallOf(Id("p/f"), {Id("i")}), nullptr},
      {"method through a subclass", CallOf(Sel(Id("a"), "m")), nullptr},
      {"method through an unrelated class", CallOf(Sel(Id("x"), "m")), ErrUnknownFunction},
      {"selector with a path", CallOf(Sel(Id("missing"), "p/B//m")), ErrMethodNameIsInvalid},
      {"declaration as callee", CallOf(Fn("p/g")), ErrMisplacedFunctionDeclaration},
      {"unknown function", CallOf(Id("p/missing")), ErrUnknownFunction},
      {"callee of another kind", CallOf(MakeNode<Literal>(TypeInteger64, "1")), ErrUnknownNodeType},
      {"method by a plain name", CallOf(Id("p/B//m")), ErrMissingReceiver},
      {"type arguments without type parameters", CallOf(Id("p/f"), {Id("i")}, {TypeInteger64}),
       ErrCallHasIncorrectAmountOfTypeParameters},
      {"empty type arguments",
       [] {
         auto c = CallOf(Id("p/f"), {Id("i")});
         // Makes the list present but empty, a state that CallOf cannot build.
         c->TypeArguments.emplace();
         return c;
       }(),
       ErrTypeParametersShouldBeNilIfEmpty},
      {"type parameter as type argument", CallOf(Id("p/id"), {Id("i")}, {Param("U")}),
       ErrTypeGenericParameterNotConcrete},
      {"generic call", CallOf(Id("p/id"), {Id("i")}, {TypeInteger64}), nullptr},
      {"too few arguments", CallOf(Id("p/f")), ErrCallHasIncorrectAmountOfParameters},
      {"empty arguments",
       [] {
         auto c = CallOf(Id("p/none"));
         // The callee takes no parameters, so the counts agree at zero and the check for an empty
         // list is reached.
         c->Arguments.emplace();
         return c;
       }(),
       ErrEmptyExpressions},
      {"no arguments", CallOf(Id("p/none")), nullptr},
      {"argument of another type", CallOf(Id("p/f"), {Id("x")}), ErrNotTheSameType},
  };
  for (const auto& c : cases) {
    // Each case gets a new scope, so a level or binding left behind by one cannot change the
    // result of the next.
    Fixture fx;
    Error err = c.call->Verify(fx.scope);
    if (!c.want) {
      EXPECT_FALSE(err) << c.label << ": " << err->Text();
    } else {
      ASSERT_TRUE(err) << c.label;
      EXPECT_TRUE(ContainsError(err, c.want)) << c.label << ": " << err->Text();
    }
    // Failing cases must restore the level too, whether they stop before the call's scope is
    // opened or inside it.
    EXPECT_EQ(fx.scope.CurrentScopeLevel(), 1) << c.label;
  }
}

TEST(CallTest, ReceiverOfAnUnrelatedClass) {
  Fixture fx;
  // Found through the declared name, but the element's class is no p/B.
  fx.scope.Add("p/X//m", MethodOf("p/B//m", TRef("p/B")));
  Error err = CallOf(Sel(Id("x"), "m"))->Verify(fx.scope);
  EXPECT_TRUE(ContainsError(err, ErrNotTheSameType)) << (err ? err->Text() : "no error");
}

TEST(CallTest, TypeArgumentsAreBoundAroundTheCallee) {
  Fixture fx;
  Scope& s = fx.scope;
  auto plain = CallOf(Id("p/f"), {Id("i")});
  // Without type arguments no level is opened, so the ScopeExit below must not pop the base level.
  ASSERT_FALSE(plain->ScopeVisit(s));
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
  plain->ScopeExit(s);
  EXPECT_EQ(s.CurrentScopeLevel(), 1);

  auto generic = CallOf(Id("p/id"), {Id("i")}, {TypeInteger64});
  ASSERT_FALSE(generic->ScopeVisit(s));
  EXPECT_EQ(s.CurrentScopeLevel(), 2);
  // T is bound to the resolved argument itself while the level is open.
  EXPECT_EQ(s.Get("T"), TypeInteger64);
  generic->ScopeExit(s);
  EXPECT_EQ(s.CurrentScopeLevel(), 1);

  // Two type arguments meet one type parameter. The mismatch is found after the level was pushed,
  // so the count of 1 below shows that ScopeVisit undid its push. No ScopeExit follows a failed
  // visit.
  auto tooMany = CallOf(Id("p/id"), {Id("i")}, {TypeInteger64, TypeBoolean});
  EXPECT_TRUE(ContainsError(tooMany->ScopeVisit(s), ErrCallHasIncorrectAmountOfTypeParameters));
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
}

TEST(CallTest, ExpressionType) {
  Fixture fx;
  auto [t, err] = CallOf(Id("p/id"), {Id("i")}, {TypeInteger64})->ExpressionType(fx.scope);
  ASSERT_FALSE(err) << err->Text();
  // The declared result is T, which the type argument turns into a 64-bit integer.
  EXPECT_EQ(t->String(), TypeInteger64->String());
  auto [two, terr] = CallOf(Id("p/two"))->ExpressionType(fx.scope);
  ASSERT_FALSE(terr);
  // Only the first of the two results gives the type.
  EXPECT_EQ(two, TypeBoolean);
  EXPECT_TRUE(ContainsError(CallOf(Id("p/none"))->ExpressionType(fx.scope).second, ErrMissingReturnType));
  // The calls above succeeded and failed in turn, and none may leave a level open.
  EXPECT_EQ(fx.scope.CurrentScopeLevel(), 1);
  // Printing does not check the call: p/f takes one parameter, yet both arguments appear.
  EXPECT_EQ(CallOf(Id("p/f"), {Id("i"), Id("x")})->String(), "call(p/f, [i, x])");
}

// The callee's declared types are shared with what the call computes: naming its type
// parameters must leave the declaration as it was.
TEST(CallTest, TypingLeavesTheCalleeDeclarationUnchanged) {
  Fixture fx;
  // The maps hold type parameter nodes directly, not references by name as in the fixture. Naming
  // them in place would therefore alter the declaration, which is what this test would notice.
  auto byKey = Fn("p/byKey", {Var("m", MakeNode<TypeMap>(TypeInteger64, Param("V")))},
                  {Var("", MakeNode<TypeMap>(TypeInteger64, Param("V")))});
  byKey->TypeParameters = std::vector<Ref<TypeGenericParameter>>{Param("V")};
  fx.scope.Add("p/byKey", byKey);
  fx.scope.Add("m", Var("m", MakeNode<TypeMap>(TypeInteger64, Param("V"))));
  // The types are kept as text because the nodes are shared: a kept reference would change along
  // with the declaration.
  const std::string before = byKey->Parameters->front()->Type->String() + byKey->Returns->front()->Type->String();

  auto call = CallOf(Id("p/byKey"), {Id("m")}, {TypeBoolean});
  auto [t, err] = call->ExpressionType(fx.scope);
  ASSERT_FALSE(err) << err->Text();
  // V is bound to a boolean during the call, yet inside the map it stays a reference by name. Only
  // the parameter node has been replaced.
  EXPECT_EQ(t->String(), "map(primitive(int, 64, false), reference(V))");
  // Returns neither a type nor an error, so InferType sets no literal and only does its work on
  // the argument and parameter types.
  auto noInference = [](Scope&, Node&, const Ref<Type>&, const Ref<Type>&) { return InferredType{}; };
  ASSERT_FALSE(call->InferType(fx.scope, noInference));

  EXPECT_EQ(byKey->Parameters->front()->Type->String() + byKey->Returns->front()->Type->String(), before);
  // Checks the nodes as well as the text: the declared result, and below it the type of the
  // variable passed as argument, must still hold the parameter itself and not a reference to its
  // name.
  EXPECT_TRUE(IsA<TypeGenericParameter>(*As<TypeMap>(byKey->Returns->front()->Type)->ValueType));
  EXPECT_TRUE(IsA<TypeGenericParameter>(*As<TypeMap>(As<Variable>(fx.scope.Get("m"))->Type)->ValueType));
}

}  // namespace
}  // namespace kelvatrix::model::ast
