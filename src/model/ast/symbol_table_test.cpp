/*
 * Tests filing, walking and verifying a package table, the duplicate checks of a package, and
 * which functions may see a variable. Small tables and scopes are built by hand. Misfiled
 * declarations are expected to crash, other failures to come back as errors compared by their root
 * cause.
 */
#include "model/ast/symbol_table.h"

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

TEST(SymbolTable, FilesDeclarationsUnderTheirPaths) {
  SymbolTable table;
  AddDeclaration(table, "p/A", Class("p/A"));
  auto m = MakeNode<Function>();
  m->Name = "p/A//m";
  AddDeclaration(table, "p/A//m", m);
  auto a = As<TypeStruct>((*table.at("p")->Declarations)[0]);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->Declarations);
  EXPECT_EQ((*a->Declarations)[0], m);
  // Asking again for a known path must return the package already in the table, with its
  // declarations, not a fresh one.
  EXPECT_EQ(CreatePackageIfNotExists(table, "p"), table.at("p"));

  // Class "p/B" was not filed, so there is no container for the method. Containers are not created
  // on demand as packages are.
  EXPECT_NE(CrashOf([&] { AddDeclaration(table, "p/B//m", m); }), "");
  EXPECT_NE(CrashOf([&] { AddDeclaration(table, "p/A", Class("p/A")); }), "");  // a name twice
}

TEST(SymbolTable, WalksPackagesInPathOrderInsideOneLevel) {
  SymbolTable table;
  // Enters "b" before "a", so the order checked below can come only from the sorted paths.
  CreatePackageIfNotExists(table, "b");
  AddDeclaration(table, "a/V", Var("a/V", TypeInteger32));
  Scope scope = Scope::NewScope();
  std::vector<std::string> order;
  Error err = Walk(table, &scope, false, [&](Scope* s, Node& n) -> WalkAnswer {
    if (auto p = As<Package>(n)) {
      order.push_back(p->Path);
      EXPECT_TRUE(s->Get("a"));  // every package is visible
    }
    return {true, nullptr};
  });
  EXPECT_FALSE(err);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_FALSE(Verify(table, scope));
  // An optional map that is present but has no entries is invalid. Unset is the one accepted form
  // of "no dependencies".
  table.at("b")->Dependencies.emplace();
  EXPECT_EQ(Root(Verify(table, scope)), ErrEmptyButNotNil);
}

TEST(SymbolTable, PackageDependenciesAreKeptOnce) {
  auto p = MakeNode<Package>();
  p->AddDependency("golang", "x@1");
  p->AddDependency("golang", "x@1");
  p->AddDependency("java", "y@2");
  EXPECT_EQ(p->Dependencies->at("golang").size(), 1u);
  EXPECT_EQ(p->Dependencies->size(), 2u);
  // Same and different names in one package.
  EXPECT_FALSE(p->AddDeclaration(Var("v", TypeInteger32)));
  // The name alone decides: a different type does not make a second "v" acceptable, and the list
  // keeps its single entry.
  EXPECT_EQ(Root(p->AddDeclaration(Var("v", TypeInteger64))), ErrNameAlreadyDefined);
  EXPECT_EQ(p->Declarations->size(), 1u);
}

TEST(VariableVisibility, ByPackage) {
  Scope scope = Scope::NewScope();
  auto owner = Class("shop/Basket");
  auto hidden = Var("items", TypeInteger32);
  hidden->Modifier = ModifierVisibilityPackagePrivate;
  auto open = Var("count", TypeInteger32);
  open->Modifier = ModifierVisibilityPublic;
  auto priv = Var("secret", TypeInteger32);
  priv->Modifier = ModifierVisibilityPrivate;

  auto inShop = MakeNode<Function>();
  inShop->Name = "shop/f";
  auto elsewhere = MakeNode<Function>();
  elsewhere->Name = "other/g";

  EXPECT_TRUE(open->IsVisible(scope, owner).first);
  // Package-private access depends on the package of the calling function, so without a call there
  // is nothing to compare and an error results. Public access above is answered without a caller.
  EXPECT_TRUE(ContainsError(hidden->IsVisible(scope, owner).second, ErrEmptyStack));
  scope.Call(inShop, {});
  EXPECT_TRUE(hidden->IsVisible(scope, owner).first);
  // Being in the same package "shop" is not enough for a private variable of the class.
  EXPECT_FALSE(priv->IsVisible(scope, owner).first);
  scope.Return();
  scope.Call(elsewhere, {});
  // The caller is now "other/g", whose package differs from the owner's "shop", so only the public
  // variable remains visible.
  EXPECT_FALSE(hidden->IsVisible(scope, owner).first);
  EXPECT_TRUE(open->IsVisible(scope, owner).first);
  scope.Return();
}

}  // namespace
}  // namespace kelvatrix::model::ast
