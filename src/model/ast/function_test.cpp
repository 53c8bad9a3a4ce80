// Functions: the verification table, the scopes a function opens and closes, its
// signature as a type and the split of variadic arguments.

#include <gtest/gtest.h>

#include "model/ast/class_test_support.h"
#include "model/ast/predefined.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Changes the given node in place and returns that same node, so a table row can build its variant
// in one expression. Pass a newly made function; a shared one would change for its other users
// too.
Ref<Function> With(Ref<Function> f, const std::function<void(Function&)>& change) {
  change(*f);
  return f;
}

Ref<StatementBlock> Block(std::vector<Ref<Statement>> list) { return MakeNode<StatementBlock>(std::move(list)); }
// The returned x is declared nowhere; the row with a return at the end still passes, as `Verify`
// looks for the return statement and does not resolve what it returns.
Ref<StatementReturn> Return() { return MakeNode<StatementReturn>(std::vector<Ref<Expression>>{MakeNode<Identifier>("x")}); }

// The element is wrapped in an array type, from which `VariadicParameters` later has to give the
// same element back.
Ref<TypeVariadicParameter> Variadic(const Ref<Type>& element) {
  return MakeNode<TypeVariadicParameter>(MakeNode<TypeArray>(element, Int(), uint64_t{0}));
}

// `Verify` stops at its first error, so a row must not break a rule that is checked before the one
// it names. A null `want` means that verification has to succeed.
TEST(FunctionTest, VerificationTable) {
  struct Case {
    std::string label;
    Ref<Function> fn;
    Error want;
  };
  // `Fn` makes a function with a body and `FnType` one without, which is what the rows on abstract
  // functions, function types and missing bodies turn on.
  const std::vector<Case> cases = {
      {"plain", Fn("p/f"), nullptr},
      {"empty annotations", With(Fn("p/f"), [](Function& f) { f.Annotations.emplace(); }),
       ErrAnnotationsShouldBeNilIfEmpty},
      {"two visibilities", With(Fn("p/f"), [](Function& f) { f.Modifier = ModifierVisibilityPublic | ModifierVisibilityPrivate; }),
       ErrModifierCantHaveMultipleVisibilityModifiers},
      {"receiver without type", With(Fn("p/f"), [](Function& f) { f.Receiver = Var("r", nullptr); }), ErrMissingType},
      {"empty type parameters", With(Fn("p/f"), [](Function& f) { f.TypeParameters.emplace(); }),
       ErrTypeParametersShouldBeNilIfEmpty},
      {"empty parameters", With(Fn("p/f"), [](Function& f) { f.Parameters.emplace(); }), ErrParametersShouldBeNilIfEmpty},
      {"unnamed parameter", Fn("p/f", {Var("", Int())}), ErrMissingName},
      {"parameter name with @", Fn("p/f", {Var("a@b", Int())}), ErrInvalidNameAtCharacterNotAtBeginning},
      {"parameter named like the receiver",
       With(Fn("p/f", {Var("r", Int())}), [](Function& f) { f.Receiver = Var("r", Int()); }),
       ErrRedeclaredNameOfFunctionVariable},
      {"variadic not last", Fn("p/f", {Var("a", Variadic(Int())), Var("b", Int())}), ErrInvalidVariadicParameterPosition},
      {"variadic last", Fn("p/f", {Var("a", Int()), Var("b", Variadic(Int()))}), nullptr},
      {"empty results", With(Fn("p/f"), [](Function& f) { f.Returns.emplace(); }), ErrReturnsShouldBeNilIfEmpty},
      {"mixed results", With(Fn("p/f", {}, {Var("a", Int()), Var("", Int())}), [](Function& f) { f.Body = Block({Return()}); }),
       ErrMixedReturnArguments},
      {"result named like a parameter",
       With(Fn("p/f", {Var("a", Int())}, {Var("a", Int())}), [](Function& f) { f.Body = Block({Return()}); }),
       ErrRedeclaredNameOfFunctionVariable},
      {"abstract and static", With(FnType("p/f", {}), [](Function& f) { f.Modifier = ModifierAbstract | ModifierStatic; }),
       ErrModifierCantBeAbstractAndStatic},
      {"abstract with body", With(Fn("p/f"), [](Function& f) { f.Modifier = ModifierAbstract; }),
       ErrMissingBodyOrAbstractModifier},
      {"abstract without body", With(FnType("p/f", {}), [](Function& f) { f.Modifier = ModifierAbstract; }), nullptr},
      {"function type with body", With(Fn("p/f"), [](Function& f) { f.Modifier = ModifierFunctionType; }),
       ErrFunctionTypeCantHaveBody},
      {"function type", With(FnType("p/f", {}), [](Function& f) { f.Modifier = ModifierFunctionType; }), nullptr},
      {"static function type", With(FnType("p/f", {}), [](Function& f) { f.Modifier = ModifierFunctionType | ModifierStatic; }),
       ErrFunctionTypeCantHaveOtherModifiers},
      {"without body", FnType("p/f", {}), ErrMissingBody},
      {"initializer with parameters",
       With(Fn("p/f", {Var("a", Int())}), [](Function& f) { f.Modifier = ModifierInitializer; }),
       ErrInitializerCannotTakeArgumentOrReturn},
      {"empty throws", With(Fn("p/f"), [](Function& f) { f.Throws.emplace(); }), ErrThrowsShouldBeNilIfEmpty},
      {"thrown type parameter",
       With(Fn("p/f"), [](Function& f) { f.Throws = std::vector<Ref<TypeNamed>>{Param("T")}; }),
       ErrTypeGenericParameterNotConcrete},
      {"unnamed thrown type", With(Fn("p/f"), [](Function& f) { f.Throws = std::vector<Ref<TypeNamed>>{TRef("")}; }),
       ErrMissingName},
      {"thrown twice",
       With(Fn("p/f"), [](Function& f) { f.Throws = std::vector<Ref<TypeNamed>>{TRef("p/E"), TRef("p/E")}; }),
       ErrDuplicateEntry},
      {"missing return", Fn("p/f", {}, {Var("", Int())}), ErrMissingReturnStatement},
      {"return at the end", With(Fn("p/f", {}, {Var("", Int())}), [](Function& f) { f.Body = Block({Return()}); }),
       nullptr},
  };
  for (const auto& c : cases) {
    // A new scope for each row keeps one case from affecting the next.
    Scope scope = Scope::NewScope();
    Error err = c.fn->Verify(scope);
    if (!c.want) {
      // The message is evaluated only when the expectation fails, and then `err` is set.
      EXPECT_FALSE(err) << c.label << ": " << err->Text();
    } else {
      ASSERT_TRUE(err) << c.label;
      // Tests for containment, because `Verify` wraps the catalogue error together with the node
      // concerned.
      EXPECT_TRUE(ContainsError(err, c.want)) << c.label << ": " << err->Text();
    }
  }
}

// With no receiver, type parameters, parameters or results, the visit adds just the call level:
// from 1 to 2 and back, with one stack entry in between.
TEST(FunctionTest, ScopesOfAPlainFunction) {
  Scope scope = Scope::NewScope();
  auto f = Fn("p/f");
  ASSERT_FALSE(f->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 2);
  ASSERT_EQ(scope.Stack.size(), 1u);
  EXPECT_EQ(scope.Function().first, f);
  f->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_TRUE(scope.Stack.empty());
}

// Follows a method of a generic class through visit and exit, then a function with an unnamed
// receiver in the same scope. The second half relies on the first having brought the level back to
// 1.
TEST(FunctionTest, ScopesOfAGenericMethod) {
  Scope scope = Scope::NewScope();
  auto t = Param("T");
  auto box = Class("p/Box");
  box->TypeParameters = std::vector<Ref<TypeGenericParameter>>{t};
  scope.Add("p/Box", box);
  auto m = MethodOf("p/Box//get", Ptr(Instance(TRef("p/Box"), {TRef("T")})), "b");
  // The method lists the class's own T again. The class contributes one type parameter and the
  // method has one, so no further level opens for type parameters.
  m->TypeParameters = std::vector<Ref<TypeGenericParameter>>{t};
  // An unnamed result declares nothing and so adds no level.
  m->Returns = std::vector<Ref<Variable>>{Var("", TRef("T"))};

  ASSERT_FALSE(m->ScopeVisit(scope));
  // Receiver type parameters, receiver, call level; no further levels.
  EXPECT_EQ(scope.CurrentScopeLevel(), 4);
  // Nothing had bound T before the visit, so it is bound to the class's parameter node itself and
  // not to an instance's argument.
  EXPECT_EQ(scope.Get("T"), t);
  auto receiver = As<Variable>(scope.Get("b"));
  ASSERT_TRUE(receiver);
  // The receiver is declared with its type resolved: the reference to T inside the instance has
  // become the generic parameter, while the class stays a reference.
  EXPECT_EQ(receiver->Type->String(), "pointer(genericInstance(reference(p/Box), [genericParameter(T, [<nil>])]))");
  m->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_TRUE(scope.Stack.empty());

  // Two named results share a level; an unnamed receiver opens none.
  auto g = Fn("p/g", {Var("a", Int())}, {Var("x", Int()), Var("y", Int())});
  g->Receiver = Var("", TRef("p/Box"));
  // An unnamed receiver contributes no type parameters, so U counts as the function's own and gets
  // a level.
  g->TypeParameters = std::vector<Ref<TypeGenericParameter>>{Param("U")};
  ASSERT_FALSE(g->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 5);  // call, type parameters, parameters, results
  // Looked up locally, to show that both results are in the innermost level and not in one each.
  EXPECT_TRUE(scope.GetLocal("x") && scope.GetLocal("y"));
  g->ScopeExit(scope);
  // The exit has to close all four levels, although this time none of them belongs to a receiver.
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

// The first parameter is declared before the type of the second fails to resolve, so the error
// arises with the call level and the parameter level open. The visit must take the level from 3
// back to 1 and drop its stack entry without any call to `ScopeExit`.
TEST(FunctionTest, FailedVisitLeavesTheScopeAsItWas) {
  Scope scope = Scope::NewScope();
  auto f = Fn("p/f", {Var("a", Int()), Var("b", TRef("p/Missing"))});
  Error err = f->ScopeVisit(scope);
  EXPECT_TRUE(err);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_TRUE(scope.Stack.empty());
}

TEST(FunctionTest, SignatureCompareTextAndVariadics) {
  Scope scope = Scope::NewScope();
  auto f = Fn("p/f", {Var("x", Int())}, {Var("", Int())});
  // Gives the function a receiver, so that its absence from the signature below means something.
  f->Receiver = Var("r", Int());
  auto [t, err] = f->ExpressionType(scope);
  ASSERT_FALSE(err);
  auto sig = As<Function>(t);
  EXPECT_EQ(sig->Modifier, ModifierFunctionType);
  EXPECT_FALSE(sig->Receiver || sig->Body);
  // The parameter is the same node in both, not an equal copy.
  EXPECT_EQ((*sig->Parameters)[0], (*f->Parameters)[0]);
  // The two compare as equal although the signature has another modifier and neither receiver nor
  // body.
  EXPECT_EQ(sig->Compare(f.raw()), 0);
  // "p/a" sorts before "p/b" even though it has two parameters and the other none.
  EXPECT_EQ(Fn("p/a", {Var("x", Int()), Var("y", Int())})->Compare(Fn("p/b").raw()), -1);
  EXPECT_EQ(FnType("p/f", {})->String(), "function(<nil>, p/f, [], [], <nil>)");

  auto v = Fn("p/v", {Var("x", Int()), Var("ys", Variadic(TypeInteger32))});
  EXPECT_TRUE(v->HasVariadicParameter());
  List<Ref<Expression>> three{{MakeNode<Identifier>("a"), MakeNode<Identifier>("b"), MakeNode<Identifier>("c")}};
  // One fixed parameter and three arguments: a is the fixed part, b and c are left for the
  // variadic.
  auto [fixed, element, rest, verr] = v->VariadicParameters(three);
  ASSERT_FALSE(verr);
  EXPECT_EQ(fixed->size(), 1u);
  EXPECT_EQ(element, TypeInteger32);
  EXPECT_EQ(rest->size(), 2u);
  // Just enough arguments for the fixed parameter is valid; the rest is then absent, not an empty
  // list.
  auto [fixed1, element1, rest1, err1] = v->VariadicParameters(List<Ref<Expression>>{{MakeNode<Identifier>("a")}});
  EXPECT_FALSE(err1);
  EXPECT_FALSE(rest1);
  // No arguments at all count as 0, which is below the one fixed parameter.
  EXPECT_TRUE(ContainsError(std::get<3>(v->VariadicParameters(std::nullopt)), ErrCallHasIncorrectAmountOfParameters));
  // Without a variadic parameter the arguments are not counted, so three of them for a function
  // taking none raise no error here.
  EXPECT_FALSE(std::get<3>(Fn("p/n")->VariadicParameters(three)));
}

// Covers both ways to be no symbol: the function's own modifier, and membership in a class that is
// local.
TEST(FunctionTest, IsASymbol) {
  Scope scope = Scope::NewScope();
  auto local = Class("p/L");
  local->Modifier = ModifierLocal;
  scope.Add("p/L", local);
  scope.Add("p/C", Class("p/C"));
  scope.Add("p/U", MakeNode<TypeUnsupported>());
  struct Case {
    Ref<Function> fn;
    bool want;
  };
  // The last two rows differ only in the class before the "//", so they show that the class's
  // modifier decides for a method.
  const std::vector<Case> cases = {
      {Fn("p/f"), true},
      {With(Fn("p/f"), [](Function& f) { f.Modifier = ModifierVisibilityPrivate; }), false},
      {With(Fn("p/f"), [](Function& f) { f.Modifier = ModifierInitializer; }), false},
      {Fn("p/C//m"), true},
      {Fn("p/L//m"), false},
  };
  for (const auto& c : cases) {
    auto [is, err] = c.fn->IsASymbol(scope);
    ASSERT_FALSE(err) << c.fn->Name;
    EXPECT_EQ(is, c.want) << c.fn->Name;
  }
  // A class that is not in the scope is an error and not a plain false, so a caller must look at
  // the error before the answer.
  EXPECT_TRUE(Fn("p/Missing//m")->IsASymbol(scope).second);
}

}  // namespace
}  // namespace kelvatrix::model::ast
