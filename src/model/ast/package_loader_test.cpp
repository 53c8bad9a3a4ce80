#include "model/ast/package_loader.h"

#include <gtest/gtest.h>

#include "model/ast/dependency_samples_test.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::LanguageJava;
using testing::SmallPackage;

DependencyPtr Library(const std::string& name, const std::string& version, const std::vector<std::string>& paths) {
  auto d = NewDependency(name, version, LanguageJava);
  SymbolTable table;
  for (const auto& p : paths) table[p] = SmallPackage(p);
  d->SetPackages(table);
  return d;
}

TEST(PackageLoader, RegistersEachPackageOnce) {
  auto loader = NewPackageLoader();
  auto lib = Library("lib", "1", {"a", "b/c"});
  ImportPathsResult first = loader->AddDependencies({lib});
  ASSERT_EQ(first.Err, nullptr);
  EXPECT_EQ(first.ImportPaths, (std::vector<std::string>{"a", "b/c"}));
  ImportPathsResult again = loader->AddDependencies({lib});
  EXPECT_EQ(again.Err, nullptr);
  EXPECT_TRUE(again.ImportPaths.empty());

  PackageResult a = loader->Load("a");
  ASSERT_EQ(a.Err, nullptr);
  ASSERT_TRUE(a.Package);
  EXPECT_EQ(loader->Load("a").Package.raw(), a.Package.raw());
  PackageResult none = loader->Load("zzz");
  EXPECT_EQ(none.Package, nullptr);
  EXPECT_EQ(none.Err, nullptr);
}

TEST(PackageLoader, TwoProvidersOfAPackageAreRefused) {
  auto loader = NewPackageLoader();
  ImportPathsResult r = loader->AddDependencies({Library("one", "1", {"java/lang"}), Library("two", "1", {"java/lang"})});
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrDuplicatePackage));
  EXPECT_NE(r.Err->Text().find("java/lang"), std::string::npos) << r.Err->Text();
  EXPECT_TRUE(r.ImportPaths.empty());
  EXPECT_EQ(loader->DependencyLookup.at("java/lang")->Name, "one");
}

TEST(PackageLoader, TheUnnamedPackageStaysWithTheFirstUnlessTheProjectClaimsIt) {
  auto loader = NewPackageLoader();
  auto first = Library("stdlib", "@dev", {""});
  ASSERT_EQ(loader->AddDependencies({first}).Err, nullptr);
  ImportPathsResult lib = loader->AddDependencies({Library("lib", "1", {"", "x"})});
  ASSERT_EQ(lib.Err, nullptr);
  EXPECT_EQ(lib.ImportPaths, (std::vector<std::string>{"x"}));
  EXPECT_EQ(loader->DependencyLookup.at(""), first);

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
  auto two = Library("two", "1", {"a", "m", "z"});
  EXPECT_TRUE(ContainsError(loader->AddDependencies({two}).Err, ErrDuplicatePackage));
  EXPECT_EQ(loader->DependencyLookup.at("a"), two);  // registered before the collision
  EXPECT_FALSE(loader->DependencyLookup.contains("z"));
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
