// Declarations, the call stack, function and overload lookups and temporaries of a
// scope. Every failing lookup is checked to leave the level count as it was.

#include <gtest/gtest.h>

#include "model/ast/naming.h"
#include "model/ast/node_data_test_support.h"
#include "model/ast/resolve_test_support.h"
#include "model/ast/scope.h"
#include "model/ast/temporary.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The full path, such as "p/C//m", is both the node's name and the key that the tests look it up
// by.
Ref<Function> Method(const std::string& name, std::vector<Ref<Variable>> params = {}) {
  auto f = FnType(name, std::move(params));
  return f;
}

// The modifier is what matters: a class variable without it does not become a name of the scope,
// as the look-ups of "p/C//count" and "p/C//field" show.
Ref<Variable> Static(const std::string& name) {
  auto v = Var(name, Int());
  v->Modifier = ModifierStatic;
  return v;
}

TEST(ScopeDeclarationsTest, PackagesAndClasses) {
  auto cls = Class("p/C");
  auto m = Method("p/C//m");
  auto inner = Class("p/C//I");
  auto innerM = Method("p/C//I//n");
  ASSERT_FALSE(inner->AddDeclaration(innerM));
  ASSERT_FALSE(cls->AddDeclaration(m));
  ASSERT_FALSE(cls->AddDeclaration(Var("p/C//field", Int())));
  ASSERT_FALSE(cls->AddDeclaration(Static("p/C//count")));
  ASSERT_FALSE(cls->AddDeclaration(inner));
  auto pkg = MakeNode<Package>();
  pkg->Path = "p";
  ASSERT_FALSE(pkg->AddDeclaration(cls));
  ASSERT_FALSE(pkg->AddDeclaration(Var("p/g", Int())));

  Scope s = Scope::NewScope();
  // One call enters the package and, under their own full paths, the class, its method, its static
  // variable, the nested class and that class's method. The plain field and the package variable g
  // stay out, so look-ups by path do not find them.
  s.addPackageDeclarationsToLevel(s.GlobalIndex(), pkg);
  EXPECT_EQ(s.Get("p"), pkg);
  for (const char* name : {"p/C", "p/C//m", "p/C//count", "p/C//I", "p/C//I//n"}) EXPECT_TRUE(s.Get(name)) << name;
  EXPECT_FALSE(s.Get("p/C//field"));
  EXPECT_FALSE(s.Get("p/g"));

  // A library package on the dependency level waits for its names to be asked for.
  Scope d = Scope::NewScope();
  // The marks go to whichever level is innermost at that moment: index 0 becomes the dependency
  // level, and after the Push index 1 becomes the global one. That is why the package is entered
  // at index 0 below.
  d.MarkDependency();
  d.Push();
  d.MarkGlobal();
  d.addPackageDeclarationsToLevel(0, pkg);
  EXPECT_EQ(d.Get("p"), pkg);
  // The entries are read directly because Get would itself enter the class. This check therefore
  // has to come before the Get that follows.
  EXPECT_FALSE(d.Scopes[0].Read().Entries.contains("p/C"));
  EXPECT_TRUE(d.Get("p/C"));  // entered once asked for
}

TEST(ScopeDeclarationsTest, InternalPackageEntersInFull) {
  auto pkg = MakeNode<Package>();
  pkg->Path = "kelvatrix/internal";
  ASSERT_FALSE(pkg->AddDeclaration(Method("kelvatrix/internal/f")));
  Scope s = Scope::NewScope();
  s.AddDeclarations({{pkg->Path, pkg}});
  // The package's own path is not entered here, unlike that of an ordinary package, while its
  // function can be found at once without a dependency level.
  EXPECT_FALSE(s.Get("kelvatrix/internal"));
  EXPECT_TRUE(s.Get("kelvatrix/internal/f"));
}

TEST(ScopeDeclarationsTest, VariablesWithResolvedTypes) {
  Scope s = Scope::NewScope();
  s.Add("p/C", Class("p/C"));
  // The type is looked up in the scope first. The variable then holds a reference named "p/C", not
  // the class node itself.
  ASSERT_FALSE(s.addVariableWithResolveType(Var("x", TRef("p/C"))));
  auto x = As<Variable>(s.Get("x"));
  ASSERT_TRUE(x);
  EXPECT_EQ(As<TypeReference>(x->Type)->Name, "p/C");
  int64_t levels = s.CurrentScopeLevel();
  // An unknown type is reported before anything is entered: neither the name y nor an extra level
  // is left behind.
  EXPECT_TRUE(ContainsError(s.addVariableWithResolveType(Var("y", TRef("q/Missing"))), ErrUnknownType));
  EXPECT_FALSE(s.Get("y"));
  EXPECT_EQ(s.CurrentScopeLevel(), levels);
}

TEST(ScopeDeclarationsTest, IsUnsupported) {
  Scope s = Scope::NewScope();
  s.Add("u", MakeNode<TypeUnsupported>());
  s.Add("c", Class("c"));
  EXPECT_TRUE(s.IsUnsupported("u"));
  EXPECT_FALSE(s.IsUnsupported("c"));
  // A name that the scope lacks answers false rather than crashing, so false does not prove that
  // the name exists.
  EXPECT_FALSE(s.IsUnsupported("none"));
}

TEST(ScopeStackTest, CallsAndReturns) {
  Scope s = Scope::NewScope();
  // With no call on the stack, both queries return an error instead of crashing, and the range
  // comes back as NoFileRange.
  auto [none, err] = s.Function();
  EXPECT_EQ(Named(err), ErrEmptyStack);
  auto [range, rerr] = s.FileRangeInCurrentPackage({});
  EXPECT_EQ(range, location::NoFileRange);
  EXPECT_EQ(Named(rerr), ErrEmptyStack);

  auto f = Method("p/f"), g = Method("p/g"), h = Method("p/h");
  location::FileRange l0, l1, l2, p;
  l0.Start.Line = 1;
  l1.Start.Line = 2;
  l2.Start.Line = 3;
  p.Start.Line = 9;
  s.Call(f, l0);
  s.Call(g, l1);
  s.Call(h, l2);
  auto trace = s.StackTrace(&p);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0].Function, h);
  EXPECT_EQ(trace[0].CallLocation, p);
  EXPECT_EQ(trace[1].Function, g);
  EXPECT_EQ(trace[1].CallLocation, l2);
  EXPECT_EQ(trace[2].Function, f);
  EXPECT_EQ(trace[2].CallLocation, l1);
  s.Return();
  s.Return();
  s.Return();
  // The extra level gives the fourth Return something to remove. The count is 1 again afterwards,
  // so the level is gone even though that Return crashed on the empty call stack.
  s.Push();
  EXPECT_EQ(CrashOf([&] { s.Return(); }), "stack is empty, cannot remove another item");
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
}

TEST(ScopeStackTest, PackageOfFunction) {
  Scope s = Scope::NewScope();
  // A class stands under the name where a package is expected. That is an error, whereas a package
  // missing altogether, as for "q/f", gives neither a package nor an error. Callers have to test
  // the two results separately.
  s.Add("p", Class("p"));
  auto [pkg, err] = s.PackageOfFunction(Method("p/f"));
  EXPECT_EQ(Named(err), ErrNotAPackage);
  auto [none, nerr] = s.PackageOfFunction(Method("q/f"));
  EXPECT_FALSE(none);
  EXPECT_FALSE(nerr);
  auto q = MakeNode<Package>();
  q->Path = "q";
  s.Add("q", q);
  auto [range, rerr] = s.FileRangeInPackageOfFunction(Method("q/f"), {});
  EXPECT_EQ(Named(rerr), ErrInvalidLocation);
  // The same empty range that is an invalid location for "q/f" is accepted for this function name.
  auto [wrapper, werr] = s.FileRangeInPackageOfFunction(Method("@@staticInitializerWrapper"), {});
  EXPECT_FALSE(werr);
  // A parameter named like its own package hides it only from ordinary look-ups.
  s.Push();
  // An ordinary Get("q") would now stop at this variable in the inner level. The package look-up
  // has to pass over it and reach the package in the outer level.
  s.Add("q", Var("q", Int()));
  auto [shadowed, serr] = s.PackageOfFunction(Method("q/f"));
  EXPECT_EQ(shadowed, q);
  EXPECT_FALSE(serr);
}

class LookupTest : public ::testing::Test {
 protected:
  // Overloads must be switched on when the scope is made, since the look-ups without mangling
  // crash on a plain scope.
  Scope s = Scope::NewScopeWithOverloadedFunctions();
  Ref<TypeStruct> c = Class("p/C"), parent = Class("p/P"), iface = Class("p/I");
  void SetUp() override {
    // Parent and interface are given as references by name, so each look-up has to resolve them
    // through the scope. All three classes therefore have to be entered below.
    c->Inherits = std::vector<Ref<Type>>{TRef("p/P")};
    c->Implements = std::vector<Ref<Type>>{TRef("p/I")};
    s.Add("p/C", c);
    s.Add("p/P", parent);
    s.Add("p/I", iface);
  }
  // Looks up and checks that the lookup left the level count alone.
  FunctionLookup Lookup(const Ref<Type>& receiver, const std::string& name) {
    int64_t levels = s.CurrentScopeLevel();
    FunctionLookup r = s.GetFunctionByName(receiver, name);
    EXPECT_EQ(s.CurrentScopeLevel(), levels) << name;
    return r;
  }
};

TEST_F(LookupTest, WithoutReceiver) {
  auto fnType = FnType("", {});
  s.Add("v", Var("v", fnType));
  // A variable of function type counts as a function, and the result is that type, not the
  // variable.
  EXPECT_EQ(Lookup(nullptr, "v").function, fnType);
  // A name that exists but is no function is an error. A name that does not exist gives null for
  // both function and error.
  EXPECT_EQ(Named(Lookup(nullptr, "p/C").err), ErrNotAFunction);
  FunctionLookup none = Lookup(nullptr, "nothing");
  EXPECT_FALSE(none.function);
  EXPECT_FALSE(none.err);
}

TEST_F(LookupTest, ParentsBeforeInterfaces) {
  auto inParent = Method("p/P//m"), inIface = Method("p/I//m");
  s.Add(inParent->Name, inParent);
  s.Add(inIface->Name, inIface);
  // Both the parent and the interface declare m, and the parent's is taken. The interface is
  // reached only for k, which the parent lacks.
  EXPECT_EQ(Lookup(TRef("p/C"), "m").function, inParent);
  auto onlyIface = Method("p/I//k");
  s.Add(onlyIface->Name, onlyIface);
  EXPECT_EQ(Lookup(TRef("p/C"), "k").function, onlyIface);
  // An interface's own Implements are not searched.
  c->Modifier = ModifierInterface;
  // The changed modifier takes effect without a new Add, because the scope holds the same node as
  // c. The same look-up of k succeeded just before.
  EXPECT_FALSE(Lookup(TRef("p/C"), "k").function);
  EXPECT_FALSE(Lookup(Ptr(TRef("p/C")), "missing").function);
  // A receiver type that cannot be resolved is an error, while a missing method on a known type is
  // not.
  EXPECT_TRUE(Lookup(TRef("q/Missing"), "m").err);
}

// The receiver is an instance with type arguments, and the look-up is made to end in three ways:
// method found, method missing, and base type unknown. After each one Lookup checks that no level
// stays open.
TEST_F(LookupTest, GenericInstanceReceiverKeepsLevels) {
  auto m = Method("p/C//m");
  s.Add(m->Name, m);
  auto g = MakeNode<TypeGenericInstance>();
  g->Type = TRef("p/C");
  g->TypeArguments = std::vector<Ref<Type>>{Int()};
  EXPECT_EQ(Lookup(g, "m").function, m);
  EXPECT_FALSE(Lookup(g, "missing").function);
  auto broken = MakeNode<TypeGenericInstance>();
  broken->Type = TRef("q/Missing");
  EXPECT_TRUE(Lookup(broken, "m").err);
}

TEST_F(LookupTest, OverloadsThroughTheHierarchy) {
  // The hash of the parameter types tells overloads apart. Here own and hidden share a hash, so
  // the class's method hides the parent's, while other has a different one and joins the list
  // after own.
  std::string one = ManglingHash("int"), two = ManglingHash("int,int");
  auto own = Method(MangledName("p/C//m", one));
  auto hidden = Method(MangledName("p/P//m", one));
  auto other = Method(MangledName("p/P//m", two));
  for (const auto& f : {own, hidden, other}) s.Add(f->Name, f);
  auto [list, err] = s.GetFunctionsByNameWithoutMangling(TRef("p/C"), "m");
  ASSERT_FALSE(err);
  EXPECT_EQ(list, (std::vector<Ref<Function>>{own, other}));
  // This look-up takes a full path and does not walk the hierarchy, so it returns both methods of
  // the parent, the hidden one included, in the order they were added.
  EXPECT_EQ(s.GetFunctionsWithoutMangling("p/P//m"), (std::vector<Ref<Function>>{hidden, other}));

  Scope plain = Scope::NewScope();
  EXPECT_NE(CrashOf([&] { plain.GetFunctionsWithoutMangling("m"); }).find("not yet set up for overloaded"),
            std::string::npos);
}

TEST_F(LookupTest, CyclicInheritanceEnds) {
  // Now p/C inherits p/P and p/P inherits p/C. A search that did not notice types it had already
  // visited would go round for ever, as no m exists to stop it.
  parent->Inherits = std::vector<Ref<Type>>{TRef("p/C")};
  auto [list, err] = s.GetFunctionsByNameWithoutMangling(TRef("p/C"), "m");
  EXPECT_FALSE(err);
  EXPECT_TRUE(list.empty());
}

TEST(TemporaryTest, SmallestFreeNumber) {
  Scope s = Scope::NewScope();
  // Making the temporary also enters its name into the scope, which is why the next one gets
  // number 1. Names in outer levels count as taken too, as the Push before t1 shows.
  auto t0 = TemporaryVariableForType(s, Int());
  EXPECT_EQ(t0.identifier->Name, "_kelvatrixT0");
  EXPECT_EQ(*t0.declaration->Name, std::vector<std::string>{"_kelvatrixT0"});
  EXPECT_FALSE(t0.declaration->Value.has_value());
  s.Push();
  auto value = MakeNode<Identifier>("x");
  auto t1 = TemporaryVariableWithoutType(s, value);
  EXPECT_EQ(t1.identifier->Name, "_kelvatrixT1");
  // A missing type is written as a list with one null entry, so the type list still matches the
  // name list in length.
  ASSERT_EQ(t1.declaration->Type->size(), 1u);
  EXPECT_FALSE((*t1.declaration->Type)[0]);
  EXPECT_EQ(TemporaryVariableUnsafeWithTypeAndValue(s, Int(), value).identifier->Name, "_kelvatrixT2");

  // Gaps are filled: with only number 1 taken the next name uses 0, not 2.
  Scope only1 = Scope::NewScope();
  only1.Add("_kelvatrixT1", Var("_kelvatrixT1", Int()));
  EXPECT_EQ(TemporaryVariableForType(only1, Int()).identifier->Name, "_kelvatrixT0");
}

}  // namespace
}  // namespace kelvatrix::model::ast
