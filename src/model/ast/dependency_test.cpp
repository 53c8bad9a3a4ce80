/*
 * Checks dependency records: the cache directory derived from name, version and language, the test
 * for user projects, the dependency lists, the package table and the checks on cache paths. Each
 * test builds its own records in memory. Expected directory digests come from a shell command, so
 * the tests need sha256sum on the machine.
 */
#include "model/ast/dependency.h"

#include <gtest/gtest.h>

#include "model/ast/nodes.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::Language;
using model::language::LanguageGolang;
using model::language::LanguageJava;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;

// Takes the digest from a tool outside the code under test, so a hashing mistake cannot appear on
// both sides. printf '%s' adds no newline, which would change the digest, and the first 64
// characters are the hex digest without the file column.
std::string Sha256sum(const std::string& text) {
  auto r = RunShell("printf '%s' " + ShellQuote(text) + " | sha256sum");
  EXPECT_EQ(r.Status, 0);
  return r.Output.substr(0, 64);
}

TEST(Dependency, DirectoryNamesAreTheDigestOfTheEscapedName) {
  // The standard library keeps its readable name instead of a digest.
  EXPECT_EQ(dependencyDirectoryPathRelative(LanguageGolang, "stdlib", "@dev"), "dependencies/golang/stdlib/@dev");
  EXPECT_EQ(dependencyDirectoryPathRelative(LanguageGolang, "org/x/y", "1.0"),
            "dependencies/golang/" + Sha256sum("org@@x@@y") + "/1.0");
  // A ":" becomes a single "@", while a "/" becomes "@@".
  EXPECT_EQ(dependencyDirectoryPathRelative(LanguageJava, "org.example:lib", "2"),
            "dependencies/java/" + Sha256sum("org.example@lib") + "/2");
  // The name is cleaned before it is escaped: "a//b/./c/" becomes "a/b/c", then "a@@b@@c".
  EXPECT_EQ(dependencyDirectoryPathRelative(LanguageJava, "a//b/./c/", "2"),
            "dependencies/java/" + Sha256sum("a@@b@@c") + "/2");
  EXPECT_EQ(NewDependency("org/x/y", "1.0", LanguageGolang)->DependencyPathRelative(),
            dependencyDirectoryPathRelative(LanguageGolang, "org/x/y", "1.0"));
}

TEST(Dependency, UserProjects) {
  EXPECT_TRUE(NewDependency("app", "@dev", LanguageGolang)->IsUserProject());
  EXPECT_TRUE(NewDependency("app", "@signature", LanguageGolang)->IsUserProject());
  // The version alone does not decide: "stdlib" is no user project even at "@dev".
  EXPECT_FALSE(NewDependency("stdlib", "@dev", LanguageGolang)->IsUserProject());
  EXPECT_FALSE(NewDependency("app", "1.0", LanguageGolang)->IsUserProject());
}

TEST(Dependency, NewDependencyHasEmptyMetadataAndNothingElse) {
  auto d = NewDependency("a//b", "1", LanguageGolang);
  EXPECT_EQ(d->Name, "a/b");
  ASSERT_TRUE(d->Metadata.has_value());
  EXPECT_TRUE(d->Metadata->empty());
  EXPECT_FALSE(d->DependencyMap().has_value());
  EXPECT_TRUE(d->CachePath().empty());
  EXPECT_TRUE(d->importPaths().empty());
  EXPECT_EQ(d->ReferenceName(), "a/b@1");
}

TEST(Dependency, SetDependenciesAppendsIdentifiersPerLanguage) {
  auto d = NewDependency("app", "@dev", LanguageJava);
  // An empty list leaves the map absent instead of creating an empty one.
  d->SetDependencies({});
  EXPECT_FALSE(d->DependencyMap().has_value());

  auto a = NewDependency("a", "1", LanguageJava);
  auto b = NewDependency("b", "2", LanguageGolang);
  auto c = NewDependency("c", "3", LanguageJava);
  d->SetDependencies({a, b});
  d->SetDependencies({c});
  d->SetDependencies({});
  auto map = d->DependencyMap();
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(*map, (std::map<std::string, std::vector<std::string>>{{"golang", {"b@2"}}, {"java", {"a@1", "c@3"}}}));
  // The map gathers identifiers over all calls, but the direct list is the one from the last
  // non-empty call, here {c}.
  auto direct = d->Dependencies();
  ASSERT_EQ(direct.Err, nullptr);
  EXPECT_EQ(direct.Dependencies, (std::vector<DependencyPtr>{c}));
}

TEST(Dependency, PackageTableMarksUnreadEntries) {
  auto d = NewDependency("lib", "1", LanguageGolang);
  auto pkg = MakeNode<ast::Package>();
  pkg->Path = "a";
  // A null package marks an entry that is known but not yet read.
  d->SetPackages({{"a", pkg}, {"b", nullptr}});
  EXPECT_TRUE(d->hasPackage("b"));
  EXPECT_FALSE(d->isPackageLoaded("b"));
  EXPECT_TRUE(d->isPackageLoaded("a"));
  EXPECT_FALSE(d->hasPackage("c"));
  // An unknown path gives neither a package nor an error here, so a null error alone does not
  // prove that a package was found.
  auto missing = d->Package("c");
  EXPECT_EQ(missing.Package, nullptr);
  EXPECT_EQ(missing.Err, nullptr);
  EXPECT_EQ(d->Package("a").Package.raw(), pkg.raw());
}

TEST(Dependency, CachePathsThatWouldLeaveTheCacheAreRefused) {
  struct Case {
    std::string name, version, language;
  };
  // Version and language become path elements as they stand, so "..", "/abs" or "a/b" would change
  // the directory. The explicit lengths keep the embedded NUL, at which a plain C string would
  // end.
  for (const Case& c : std::vector<Case>{{"lib", "..", "golang"},
                                         {"lib", ".", "golang"},
                                         {"lib", "../../x", "golang"},
                                         {"lib", "/abs", "golang"},
                                         {"lib", "", "golang"},
                                         {"lib", std::string("1\0x", 3), "golang"},
                                         {std::string("li\0b", 4), "1", "golang"},
                                         {"lib", "1", ".."},
                                         {"lib", "1", "a/b"},
                                         {"lib", "1", ""}}) {
    DependencyReference ref{c.name, c.version, Language(c.language)};
    Error err = CheckDependencyReferenceForCache(ref);
    ASSERT_NE(err, nullptr) << c.version << " " << c.language;
    EXPECT_TRUE(ContainsError(err, ErrInvalidDependencyReference));
  }
  EXPECT_EQ(CheckDependencyReferenceForCache({"../../lib", "1.0", LanguageGolang}), nullptr);  // names are hashed

  // A reserved name such as "@metadata" is refused as the last element; "@metadata/x" below is
  // accepted, as is the empty path.
  for (std::string bad : std::vector<std::string>{"/etc", "a/../b", "..", "a//b", "a/", "./a", "a/@metadata", "@dependencies", "x/@nopackage",
                          std::string("a\0b", 3)}) {
    EXPECT_NE(CheckImportPathForCache(bad), nullptr) << bad;
  }
  for (std::string good : std::vector<std::string>{"", "fmt", "java/lang/annotation", "github.com/x/y", "@metadata/x"}) {
    EXPECT_EQ(CheckImportPathForCache(good), nullptr) << good;
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
