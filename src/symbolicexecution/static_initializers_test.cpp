/*
 * Checks which static initializers are collected for a function or a type, and in what order. The
 * fixture builds one package of small classes and free functions and registers it in a scope; the
 * tests then start the collection from a function or a type in it. Results are compared by their
 * printed text, so one expected list shows both content and order. The visit record handed to a
 * collection remembers what was already seen, so calls that share a record depend on the calls
 * before them.
 */
#include "symbolicexecution/static_initializers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ast/class_test_support.h"
#include "model/ast/values_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace model::ast;
using namespace model::ast::testing;

// Builds an initializer block as a function that carries both the static and the initializer
// modifier. With an empty `body` the function keeps the body Fn gave it.
Ref<Function> StaticInit(const std::string& name, std::vector<Ref<Statement>> body = {}) {
  auto f = Fn(name);
  f->Modifier = ModifierStatic | ModifierInitializer;
  if (!body.empty()) f->Body->List = std::move(body);
  return f;
}

// The kind of `value` decides what the tests expect: a call or an identifier is assigned again
// through a wrapper function, a literal or nil is not.
Ref<Variable> StaticFinal(const std::string& name, const Ref<Expression>& value) {
  auto v = Var(name, model::ast::testing::Int());
  v->Modifier = ModifierStatic | ModifierFinal;
  v->DefaultValue = value;
  return v;
}

Ref<Call> CallOf(const std::string& name) { return MakeNode<Call>(Id(name), std::nullopt, std::nullopt); }

std::vector<std::string> Texts(const StaticInitializerStatements& r) {
  std::vector<std::string> out;
  for (const auto& s : r.statements) out.push_back(s->String());
  return out;
}

// Package p: Base with an initializer that reads a counter of Counter; C extends Base
// and implements I, and has two initializer blocks around four static final fields.
class StaticInitializersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto iface = Class("p/I");
    iface->Modifier = ModifierInterface;
    iface->Declarations = std::vector<Ref<Declaration>>{StaticInit("p/I//iinit")};
    auto counter = Class("p/Counter");
    counter->Declarations = std::vector<Ref<Declaration>>{StaticInit("p/Counter//cinit"),
                                                         StaticFinal("p/Counter//n", Id("p/Counter//m"))};
    auto base = Class("p/Base");
    // This read of Counter's field is the only link from Base to Counter, so Counter's statements
    // appear in a result for Base only if initializer bodies are followed too.
    base->Declarations = std::vector<Ref<Declaration>>{StaticInit("p/Base//binit", {Id("p/Counter//n")})};
    auto c = Class("p/C");
    c->Inherits = std::vector<Ref<Type>>{TRef("p/Base")};
    c->Implements = std::vector<Ref<Type>>{TRef("p/I")};
    // The order of this list matters: the computed field stands between the two blocks, and the
    // expected statements keep it there.
    c->Declarations = std::vector<Ref<Declaration>>{
        StaticInit("p/C//init1"),
        StaticFinal("p/C//computed", CallOf("p/g")),
        StaticFinal("p/C//literal", Lit(model::ast::testing::Int(), "1")),
        StaticFinal("p/C//nil", MakeNode<Nil>()),
        StaticInit("p/C//init2"),
    };
    auto pkg = MakeNode<Package>();
    pkg->Path = "p";
    for (const Ref<Declaration>& d : std::vector<Ref<Declaration>>{iface, counter, base, c, g, h, k, touching}) {
      ASSERT_FALSE(pkg->AddDeclaration(d));
    }
    scope.addPackageDeclarationsToLevel(scope.GlobalIndex(), pkg);
    scope.Push();
  }

  Scope scope = Scope::NewScope();
  // g and h call each other; k touches nothing.
  Ref<Function> g = Fn("p/g"), h = Fn("p/h"), k = Fn("p/k");
  // Its body is filled in by the test that uses it.
  Ref<Function> touching = Fn("p/touching");
  StaticInitializerVisits visits;
};

// The method itself refers to nothing, so all six statements come from the class it belongs to: C
// leads to Base, Base's block leads to Counter, and each class's statements follow those it
// depends on.
TEST_F(StaticInitializersTest, MethodOfAClassRunsSuperClassFirstAndComputedFieldsOnly) {
  auto method = Fn("p/C//m");
  method->Modifier = ModifierStatic;
  auto r = relevantStaticInitializersForFunctionRecursive(scope, method, visits);
  ASSERT_FALSE(r.err) << r.err->Text();
  // Base's initializer needs Counter, whose own initializer and computed field come
  // first; the interface is not followed; literal and nil defaults are not re-run.
  EXPECT_EQ(Texts(r), (std::vector<std::string>{
                          "call(p/Counter//cinit, [])",
                          "call(function(<nil>, @@staticInitializerWrapper, [], [], block([=(p/Counter//n, p/Counter//m)])), [])",
                          "call(p/Base//binit, [])",
                          "call(p/C//init1, [])",
                          "call(function(<nil>, @@staticInitializerWrapper, [], [], block([=(p/C//computed, call(p/g, []))])), [])",
                          "call(p/C//init2, [])",
                      }));
  // Index 1 is the wrapper that assigns Counter's computed field; the called function is a literal
  // node inside the call, not a name to look up.
  auto wrapper = As<Call>(r.statements[1]);
  auto fn = As<Function>(wrapper->Function);
  ASSERT_TRUE(fn);
  EXPECT_EQ(fn->Modifier.value, 16448u);
  EXPECT_FALSE(fn->Parameters);
}

TEST_F(StaticInitializersTest, EachFunctionAndTypeContributesOnce) {
  // The mutual calls would recurse forever if the visit record did not stop the second arrival at
  // g.
  g->Body->List = std::vector<Ref<Statement>>{CallOf("p/h")};
  h->Body->List = std::vector<Ref<Statement>>{CallOf("p/g")};
  auto r = relevantStaticInitializersForFunctionRecursive(scope, g, visits);
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_TRUE(r.statements.empty());
  EXPECT_EQ(visits.functions.size(), 2u);

  auto none = relevantStaticInitializersForFunctionRecursive(scope, k, visits);
  ASSERT_FALSE(none.err);
  EXPECT_TRUE(none.statements.empty());

  // C reached through an identifier and then through a type: its list comes once,
  // where it was reached first.
  touching->Body->List = std::vector<Ref<Statement>>{Id("p/C//literal"), Id("p/Counter//n")};
  // A separate record keeps this collection independent of what the calls above have marked.
  StaticInitializerVisits fresh;
  auto both = relevantStaticInitializersForFunctionRecursive(scope, touching, fresh);
  ASSERT_FALSE(both.err) << both.err->Text();
  // Two statements from Counter, one from Base and three from C make six; the later direct use of
  // Counter's field adds nothing, because Counter was already visited by way of Base.
  ASSERT_EQ(both.statements.size(), 6u);
  EXPECT_EQ(both.statements.back()->String(), "call(p/C//init2, [])");
}

TEST_F(StaticInitializersTest, ErrorsEndTheCollection) {
  auto broken = Fn("p/broken");
  broken->Body->List = std::vector<Ref<Statement>>{Id("p/missing")};
  // The identifier names nothing in the package, so the lookup fails and the error comes back
  // without statements.
  auto r = relevantStaticInitializersForFunctionRecursive(scope, broken, visits);
  EXPECT_TRUE(r.err);
  EXPECT_TRUE(r.statements.empty());

  auto t = relevantStaticInitializersForType(scope, TRef("p/Unknown"), visits);
  EXPECT_TRUE(t.err);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
