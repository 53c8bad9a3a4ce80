// Generic instances: verification, the levels that normal and raw instances open,
// type names and compatibility.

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

// Exercises generic instances against a small set of classes that InstanceScope registers by name,
// with the instances built directly from nodes. Visits change the scope, so the tests that need
// one build their own, and the verification table builds one for each row. The scope starts at
// level 1, and a successful ScopeVisit is paired with a ScopeExit that must lead back there, while
// a failed one must get there without an exit. The name tests use no scope, because names come
// from the nodes alone.
Ref<TypeWildcard> Wildcard(const Ref<Type>& ancestorOf, const Ref<Type>& descendantOf) {
  auto w = MakeNode<TypeWildcard>();
  w->AncestorOf = ancestorOf;
  w->DescendantOf = descendantOf;
  return w;
}

// java/lang/String, java/lang/Number, java/lang/Integer, the list classes, p/Box<T>,
// p/Pair<K, V>, p/Bounded<T extends java/lang/Number, U> and p/Plain.
Scope InstanceScope() {
  Scope scope = Scope::NewScope();
  for (const char* n : {"java/lang/String", "java/lang/Number", "p/Plain"}) scope.Add(n, Class(n));
  // The parent Number is what lets a wildcard bounded by Number accept Integer in the
  // compatibility test.
  scope.Add("java/lang/Integer", ClassOf("java/lang/Integer", {TRef("java/lang/Number")}));
  auto generic = [&](const std::string& name, std::vector<Ref<TypeGenericParameter>> ps) {
    auto c = Class(name);
    c->TypeParameters = std::move(ps);
    scope.Add(name, c);
  };
  generic("java/util/List", {Param("E")});
  generic("java/util/ArrayList", {Param("E")});
  generic("p/Box", {Param("T")});
  generic("p/Pair", {Param("K"), Param("V")});
  generic("p/Bounded", {Param("T", TRef("java/lang/Number")), Param("U")});
  // A reference to this name resolves to an unsupported type, for which Verify does not compare
  // the number of arguments.
  scope.Add("p/U", MakeNode<TypeUnsupported>());
  return scope;
}

TEST(GenericInstanceTest, Verification) {
  struct Case {
    std::string label;
    Ref<TypeGenericInstance> instance;
    Error want;
  };
  // Some rows depend on the order of the checks. java/lang/String with one primitive argument
  // breaks two rules, and the count, 1 against 0, is reported before the argument's type is looked
  // at.
  const std::vector<Case> cases = {
      {"one argument", Instance(TRef("p/Box"), {TRef("java/lang/String")}), nullptr},
      {"missing type", Instance(nullptr, {TRef("java/lang/String")}), ErrMissingType},
      {"no arguments", Instance(TRef("p/Box"), {}), ErrMissingTypeParameters},
      {"raw without arguments", Instance(TRef("p/Box"), {}, true), ErrMissingTypeParameters},
      {"class given directly", Instance(Class("p/Box"), {TRef("java/lang/String")}),
       ErrNotATypeReferenceNorTypeUnsupported},
      {"unknown class", Instance(TRef("p/Missing"), {TRef("java/lang/String")}), ErrUnresolvedType},
      {"too few arguments", Instance(TRef("p/Pair"), {TRef("java/lang/String")}), ErrCallHasIncorrectAmountOfParameters},
      {"unsupported class with any count",
       Instance(TRef("p/U"), {TRef("java/lang/String"), TRef("java/lang/String"), TRef("java/lang/String")}), nullptr},
      {"primitive argument", Instance(TRef("p/Box"), {Int()}), ErrUnsupportedType},
      {"class without parameters", Instance(TRef("java/lang/String"), {Int()}), ErrCallHasIncorrectAmountOfParameters},
      {"map argument", Instance(TRef("p/Box"), {MakeNode<TypeMap>(Int(), Int())}), ErrUnsupportedType},
      {"pointer to a class", Instance(TRef("p/Box"), {Ptr(TRef("java/lang/String"))}), nullptr},
      {"wildcard argument", Instance(TRef("p/Box"), {Wildcard(nullptr, TRef("java/lang/Number"))}), nullptr},
  };
  for (const auto& c : cases) {
    Scope scope = InstanceScope();
    Error err = c.instance->Verify(scope);
    if (!c.want) {
      EXPECT_FALSE(err) << c.label << ": " << err->Text();
    } else {
      // The assertion ends the test on a missing error, because the next line reads err.
      // ContainsError is needed since Verify wraps the catalogue error in an internal one.
      ASSERT_TRUE(err) << c.label;
      EXPECT_TRUE(ContainsError(err, c.want)) << c.label << ": " << err->Text();
    }
  }
}

TEST(GenericInstanceTest, NormalInstanceBindsItsArguments) {
  Scope scope = InstanceScope();
  auto g = Instance(TRef("p/Box"), {TRef("java/lang/String")});
  ASSERT_FALSE(g->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 2);
  auto [t, err] = Resolve(scope, TRef("T"));
  ASSERT_FALSE(err);
  // Resolve stops at the reference bound to T and does not go on to the class.
  EXPECT_EQ(t->String(), "reference(java/lang/String)");
  g->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_FALSE(scope.Get("T"));

  // A failing argument leaves the scope as it was.
  auto broken = Instance(TRef("p/Pair"), {TRef("java/lang/String"), TRef("p/Missing")});
  EXPECT_TRUE(broken->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  // Parameters without an argument stay unbound instead of failing.
  auto short_ = Instance(TRef("p/Pair"), {TRef("java/lang/String")});
  ASSERT_FALSE(short_->ScopeVisit(scope));
  EXPECT_TRUE(scope.GetLocal("K"));
  EXPECT_FALSE(scope.GetLocal("V"));
  short_->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(GenericInstanceTest, RawInstancesOpenThreeOrTwoLevels) {
  Scope scope = InstanceScope();
  // A raw visit reads the class's bounds and not the arguments, so a single Int() for two
  // parameters does not matter.
  auto raw = Instance(TRef("p/Bounded"), {Int()}, true);
  ASSERT_FALSE(raw->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 4) << "its own level, the class's parameters, the bounds";
  auto bound = scope.GetLocal("T");
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->String(), "reference(java/lang/Number)");
  // The entries are read directly because GetLocal gives the same empty answer for a missing name
  // and for one bound to no node.
  EXPECT_TRUE(scope.Scopes.back().Read().Entries.contains("U"));
  EXPECT_FALSE(scope.GetLocal("U")) << "a parameter without a bound is bound to no node";
  raw->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);

  auto plain = Instance(TRef("p/Plain"), {Int()}, true);
  ASSERT_FALSE(plain->ScopeVisit(scope));
  // A class without type parameters opens no level of its own: 1 at the start, plus the instance's
  // level, plus the bounds level, which is pushed even when it stays empty.
  EXPECT_EQ(scope.CurrentScopeLevel(), 3);
  plain->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);

  // The class lookup fails after the instance's level is pushed, and the visit has to take that
  // level off again.
  auto unknown = Instance(TRef("p/Missing"), {Int()}, true);
  EXPECT_TRUE(unknown->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(GenericInstanceTest, TextFormAndTypeName) {
  auto g = Instance(TRef("java/util/List"), {TRef("java/lang/String")});
  EXPECT_EQ(g->String(), "genericInstance(reference(java/util/List), [reference(java/lang/String)])");
  auto raw = Instance(TRef("java/util/List"), {TRef("java/lang/String")}, true);
  EXPECT_EQ(raw->String(), "genericInstance(reference(java/util/List), [])");
  EXPECT_EQ(raw->Compare(g.raw()), 0) << "compared by its arguments all the same";

  // Neither java/util/Map nor java/lang/Object is registered in InstanceScope, which TypeName does
  // not mind. The array has size 0 and is not static, so no size is written.
  auto map = Instance(TRef("java/util/Map"),
                      {TRef("java/lang/String"), MakeNode<TypeArray>(TRef("java/lang/Object"), TypeInteger64, uint64_t{0})});
  EXPECT_EQ(map->TypeName(), "java/util/Map<java/lang/String,array(primitive(int, 64, false), java/lang/Object)>");
  auto lower = Instance(TRef("p/Box"), {Wildcard(TRef("java/lang/Integer"), nullptr)});
  EXPECT_EQ(lower->TypeName(), "p/Box<ancestor of java/lang/Integer >");
  EXPECT_EQ(Instance(TRef("p/Box"), {Instance(TRef("p/Box"), {Int()})})->TypeName(),
            "p/Box<p/Box<primitive(int, 64, false)>>");
  EXPECT_EQ(Instance(TRef("p/Box"), {})->TypeName(), "p/Box<>");
  // A map is none of the kinds that writeUniqueNameForType can spell, so naming it panics.
  EXPECT_NE(CrashOf([] { Instance(TRef("p/Box"), {MakeNode<TypeMap>(Int(), Int())})->TypeName(); }), "");
}

TEST(GenericInstanceTest, Compatibility) {
  Scope scope = InstanceScope();
  auto arrayList = Instance(TRef("java/util/ArrayList"), {TRef("java/lang/String")});
  auto list = Instance(TRef("java/util/List"), {TRef("java/lang/String")});
  EXPECT_EQ(arrayList->IsCompatibleType(scope, list), (std::pair<bool, Error>{true, nullptr}));
  EXPECT_FALSE(list->IsCompatibleType(scope, arrayList).first);
  EXPECT_TRUE(list->IsCompatibleType(scope, Instance(TRef("java/util/List"), {TRef("java/lang/String")})).first);
  // String and Number differ and neither is a wildcard or an instance, so this pair of arguments
  // settles the answer.
  EXPECT_FALSE(list->IsCompatibleType(scope, Instance(TRef("java/util/List"), {TRef("java/lang/Number")})).first);
  EXPECT_FALSE(list->IsCompatibleType(scope, TRef("java/lang/String")).first);

  // The wildcard stands on the side of the instance that is asked, which is where IsCompatibleType
  // looks for one.
  auto numbers = Instance(TRef("java/util/List"), {Wildcard(nullptr, TRef("java/lang/Number"))});
  EXPECT_TRUE(numbers->IsCompatibleType(scope, Instance(TRef("java/util/List"), {TRef("java/lang/Integer")})).first);
  EXPECT_FALSE(numbers->IsCompatibleType(scope, Instance(TRef("java/util/List"), {TRef("java/lang/String")})).first);
}

}  // namespace
}  // namespace kelvatrix::model::ast
