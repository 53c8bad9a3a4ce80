/*
 * Checks how a loader registers dependencies, refuses colliding packages and merges shared ones.
 * `Library` builds dependencies from in-memory packages; the tests pass them to `AddDependencies`,
 * then look at the returned paths and error, at `DependencyLookup` and `Providers`, and at what
 * `Load` gives. `Origins` traces merged declarations back to their provider by node identity, so
 * the merge has to reuse the declaration nodes instead of copying them. Name and version of a
 * dependency both matter: "stdlib" at "@dev" may share a path with libraries, while "app" at the
 * same version may not.
 */
#include "model/ast/package_loader.h"

#include <gtest/gtest.h>

#include "model/ast/dependency_samples_test.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::LanguageJava;
using testing::SmallPackage;

// Each path gets its own `SmallPackage` built from the same `names`, so a library with two paths
// is given the same declaration names in both.
DependencyPtr Library(const std::string& name, const std::string& version, const std::vector<std::string>& paths,
                      const std::vector<std::string>& names = {}) {
  auto d = NewDependency(name, version, LanguageJava);
  SymbolTable table;
  for (const auto& p : paths) table[p] = SmallPackage(p, names);
  d->SetPackages(table);
  return d;
}

// Declaration name and the dependency whose declaration it is.
std::vector<std::pair<std::string, std::string>> Origins(const Ref<Package>& merged,
                                                         const std::vector<DependencyPtr>& providers) {
  // Each provider passed in must hold `merged->Path`, because its package is dereferenced without
  // a check. The origin stays "?" when no provider owns the node.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& d : *merged->Declarations) {
    std::string origin = "?";
    for (const auto& provider : providers) {
      auto own = provider->Package(merged->Path).Package;
      for (const auto& o : *own->Declarations) {
        // Names would not tell the providers apart: "A" is declared by both "stdlib" and
        // "org/x/web" in the merge test. The address of the node does.
        if (o.raw() == d.raw()) origin = provider->Name;
      }
    }
    out.emplace_back(d->DeclarationName(), origin);
  }
  return out;
}

TEST(PackageLoader, RegistersEachPackageOnce) {
  auto loader = NewPackageLoader();
  auto lib = Library("lib", "1", {"a", "b/c"});
  ImportPathsResult first = loader->AddDependencies({lib});
  ASSERT_EQ(first.Err, nullptr);
  EXPECT_EQ(first.ImportPaths, (std::vector<std::string>{"a", "b/c"}));
  // Adding the same dependency object again is no collision. Its paths are already its own, so
  // none counts as newly registered.
  ImportPathsResult again = loader->AddDependencies({lib});
  EXPECT_EQ(again.Err, nullptr);
  EXPECT_TRUE(again.ImportPaths.empty());

  PackageResult a = loader->Load("a");
  ASSERT_EQ(a.Err, nullptr);
  ASSERT_TRUE(a.Package);
  EXPECT_EQ(loader->Load("a").Package.raw(), a.Package.raw());
  // An unknown path gives a null package and no error, so a caller has to check both members of
  // the result.
  PackageResult none = loader->Load("zzz");
  EXPECT_EQ(none.Package, nullptr);
  EXPECT_EQ(none.Err, nullptr);
}

// A library may hold a package of the model standard library (spring-web and
// org/springframework/web/bind) or of another library (split packages): the package
// is merged, the model's declarations first, then the libraries' in the order added.
TEST(PackageLoader, LibrariesShareAPackageAndTheModelsDeclarationsWin) {
  // The names overlap twice: "A" in the model and `web`, "D" in `web` and `other`. In both orders
  // `web` is added before `other`, so "D" must come from `web`, and "A" from `stdlib` even when
  // that is added last.
  auto stdlib = Library("stdlib", "@dev", {"org/x/bind"}, {"A", "B"});
  auto web = Library("org/x/web", "6", {"org/x/bind", "org/x/web"}, {"A", "C", "D"});
  auto other = Library("org/x/other", "1", {"org/x/bind"}, {"D", "E"});
  // The order of adding decides only among the libraries.
  for (const auto& order : std::vector<std::vector<DependencyPtr>>{{stdlib, web, other}, {web, other, stdlib}}) {
    auto loader = NewPackageLoader();
    ImportPathsResult r = loader->AddDependencies(order);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_EQ(loader->Providers("org/x/bind"), (std::vector<DependencyPtr>{stdlib, web, other}));
    EXPECT_EQ(loader->Providers("org/x/web"), (std::vector<DependencyPtr>{web}));
    PackageResult bind = loader->Load("org/x/bind");
    ASSERT_EQ(bind.Err, nullptr);
    ASSERT_TRUE(bind.Package);
    EXPECT_EQ(bind.Package->Path, "org/x/bind");
    EXPECT_EQ(Origins(bind.Package, {stdlib, web, other}),
              (std::vector<std::pair<std::string, std::string>>{
                  {"A", "stdlib"}, {"B", "stdlib"}, {"C", "org/x/web"}, {"D", "org/x/web"}, {"E", "org/x/other"}}));
    // Merged once; the providers' own packages are untouched.
    EXPECT_EQ(loader->Load("org/x/bind").Package.raw(), bind.Package.raw());
    EXPECT_EQ(stdlib->Package("org/x/bind").Package->Declarations->size(), 2u);
    // With a single provider nothing is merged: `Load` hands out the provider's own package node.
    EXPECT_EQ(loader->Load("org/x/web").Package.raw(), web->Package("org/x/web").Package.raw());
  }
}

TEST(PackageLoader, APackageOfTheAnalysedProjectAndAnotherProviderIsRefused) {
  for (const char* version : {"@dev", "@signature"}) {
    auto loader = NewPackageLoader();
    ImportPathsResult r = loader->AddDependencies({Library("one", "1", {"java/lang"}), Library("app", version, {"java/lang"})});
    ASSERT_NE(r.Err, nullptr);
    EXPECT_TRUE(ContainsError(r.Err, ErrDuplicatePackage));
    EXPECT_NE(r.Err->Text().find("java/lang"), std::string::npos) << r.Err->Text();
    // "one" did register java/lang before the collision, yet the failed call reports no paths. The
    // lookup checked next shows that this registration stays.
    EXPECT_TRUE(r.ImportPaths.empty());
    EXPECT_EQ(loader->DependencyLookup.at("java/lang")->Name, "one");
    // The collision must also be found when the project's package is registered first and the
    // library's comes second.
    auto reversed = NewPackageLoader();
    EXPECT_TRUE(ContainsError(
        reversed->AddDependencies({Library("app", version, {"java/lang"}), Library("one", "1", {"java/lang"})}).Err,
        ErrDuplicatePackage));
  }
}

TEST(PackageLoader, TheUnnamedPackageStaysWithTheFirstUnlessTheProjectClaimsIt) {
  auto loader = NewPackageLoader();
  auto first = Library("stdlib", "@dev", {""});
  ASSERT_EQ(loader->AddDependencies({first}).Err, nullptr);
  // The path "" is already taken by `first`, so this library's claim to it is passed over without
  // an error and only "x" is reported as new.
  ImportPathsResult lib = loader->AddDependencies({Library("lib", "1", {"", "x"})});
  ASSERT_EQ(lib.Err, nullptr);
  EXPECT_EQ(lib.ImportPaths, (std::vector<std::string>{"x"}));
  EXPECT_EQ(loader->DependencyLookup.at(""), first);

  // Both rounds use the same loader, so a refused project must leave the path with its first
  // provider for the next round to collide again.
  for (const char* version : {"@dev", "@signature"}) {
    ImportPathsResult project = loader->AddDependencies({Library("app", version, {""})});
    EXPECT_TRUE(ContainsError(project.Err, ErrDuplicatePackage)) << version;
  }
}

// A dependency that failed half-way is not taken as added when it comes again: its
// remaining packages are registered or their collision reported again.
TEST(PackageLoader, PartlyRegisteredDependencyIsNotMasked) {
  auto loader = NewPackageLoader();
  ASSERT_EQ(loader->AddDependencies({Library("one", "1", {"m"})}).Err, nullptr);
  // "a" is free, "m" belongs to "one", and "z" is not reached once "m" has failed.
  auto two = Library("two", "@dev", {"a", "m", "z"});
  EXPECT_TRUE(ContainsError(loader->AddDependencies({two}).Err, ErrDuplicatePackage));
  EXPECT_EQ(loader->DependencyLookup.at("a"), two);  // registered before the collision
  EXPECT_FALSE(loader->DependencyLookup.contains("z"));
  // "a" already belongs to `two` by now. Taking that as proof that the whole dependency was added
  // would hide the collision on "m".
  EXPECT_TRUE(ContainsError(loader->AddDependencies({two}).Err, ErrDuplicatePackage));

  auto three = Library("three", "1", {"b", "c"});
  auto partial = NewPackageLoader();
  partial->DependencyLookup["b"] = three;  // as after an interrupted registration
  ImportPathsResult rest = partial->AddDependencies({three});
  ASSERT_EQ(rest.Err, nullptr);
  EXPECT_EQ(rest.ImportPaths, (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace kelvatrix::model::ast
