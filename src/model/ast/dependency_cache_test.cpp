/*
 * Exercises the on-disk cache end to end: records are saved into a temporary root, read back and
 * compared with what went in, including file layout, modes, error chains, damaged files and
 * parallel use. The registry lives as long as the process and answers for versions already saved
 * or loaded, so reading from disk needs a version it does not know; the fixture's Reloaded gets
 * one by copying a saved entry. For the same reason the tests take unique names. The alternative
 * root is shared by the whole process too and is reset before each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "encoding/encoding.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_samples_test.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::Language;
using model::language::LanguageGolang;
using model::language::LanguageJava;
using osutils::testing::CopyTree;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;
using testing::SmallPackage;
using testing::UniqueName;

// The mask can only be read by setting it, so it is 0 for a moment; call this while no other
// thread makes files.
mode_t Umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

class DependencyCache : public ::testing::Test {
 protected:
  // Either setting would send a failed lookup to a second root left by an earlier test.
  void SetUp() override {
    ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
    SetDependencyCacheDirectoryAlternativePath("");
  }

  // The record as a later run sees it: its directory copied to a new version and
  // loaded from there, every package unread.
  DependencyPtr Reloaded(const DependencyPtr& saved, const std::string& root, const std::string& version) {
    std::string from = osutils::JoinPath(root, saved->DependencyPathRelative());
    std::string to = osutils::JoinPath(root, dependencyDirectoryPathRelative(saved->Language, saved->Name, version));
    EXPECT_EQ(CopyTree(from, to), nullptr);
    // A version already registered would come back from memory and the copied files would go
    // unread. A failed load yields a null record, which callers may check for.
    DependencyResult r = LoadFromCache(NewDependencyReference(saved->Name, version, saved->Language), root);
    EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
    return r.Dependency;
  }

  TemporaryDirectory dir;
  std::string cache = dir / "cache";
};

TEST_F(DependencyCache, PackageWithEveryNodeTypeSavesAndLoadsBack) {
  auto d = NewDependency(UniqueName("every"), "1", LanguageGolang);
  Ref<Package> pkg = testing::PackageWithEveryNodeType("every/node");
  d->SetPackages({{"every/node", pkg}});
  ASSERT_EQ(d->Save(cache), nullptr);

  DependencyPtr back = Reloaded(d, cache, "2");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->hasPackage("every/node"));
  // Known but unread: loading puts a null entry in the table for each package file.
  EXPECT_FALSE(back->isPackageLoaded("every/node"));
  PackageResult r = back->Package("every/node");
  // The streamed text is evaluated only if the check fails, so Err is not null where Text is
  // called.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_TRUE(r.Package);
  EXPECT_EQ(pkg->Compare(r.Package.get()), 0);
  EXPECT_EQ(testing::JSONOf(r.Package.get()), testing::JSONOf(pkg.get()));
  EXPECT_EQ(back->Package("every/node").Package.raw(), r.Package.raw());  // read once
}

TEST_F(DependencyCache, ListingFollowsTheLayout) {
  std::string name = UniqueName("org/x/y");
  auto d = NewDependency(name, "1.0", LanguageJava);
  d->SetPackages({{"", SmallPackage("")},
                  {"fmt", SmallPackage("fmt")},
                  {"java/lang", SmallPackage("java/lang")},
                  {"java/lang/annotation", SmallPackage("java/lang/annotation")}});
  d->Metadata = std::map<std::string, std::string>{{"binaryPath", "lib.jar"}};
  d->SetDependencies({NewDependency("other", "2", LanguageJava)});
  ASSERT_EQ(d->Save(cache), nullptr);
  EXPECT_EQ(d->CachePath(), cache);

  std::string escaped = name;
  for (std::size_t at; (at = escaped.find('/')) != std::string::npos;) escaped.replace(at, 1, "@@");
  // The folder is named by the SHA-256 of the escaped name, 64 hex digits; printf adds no newline,
  // which would change the digest, and substr drops what sha256sum prints after it.
  std::string digest = RunShell("printf '%s' " + ShellQuote(escaped) + " | sha256sum").Output.substr(0, 64);
  std::string v = "./dependencies/java/" + digest + "/1.0";
  char dirMode[8], fileMode[8];
  // Derived from the running umask so that the expectation holds anywhere: under 0077 the modes
  // are 700 and 600, under 0022 they are 750 and 644.
  std::snprintf(dirMode, sizeof dirMode, "%o", 0750 & ~Umask());
  std::snprintf(fileMode, sizeof fileMode, "%o", 0644 & ~Umask());
  std::string D = std::string(dirMode) + " ", F = std::string(fileMode) + " ";
  // Byte order puts @ before letters and the dot before the slash, so java/lang.kvxb stands
  // between the folder java/lang and the file in it. As the whole tree is listed, a staging
  // directory left behind would break the comparison as well.
  std::string want = D + "./dependencies\n" + D + "./dependencies/java\n" + D + "./dependencies/java/" + digest + "\n" +
                     D + v + "\n" + F + v + "/@dependencies.kvxb\n" + F + v + "/@metadata.kvxb\n" + F + v +
                     "/@nopackage.kvxb\n" + F + v + "/fmt.kvxb\n" + D + v + "/java\n" + D + v + "/java/lang\n" + F +
                     v + "/java/lang.kvxb\n" + F + v + "/java/lang/annotation.kvxb\n";
  // %m prints the octal mode; sorting starts at the second field to ignore it, and LC_ALL=C keeps
  // the order independent of the locale.
  auto listing = RunShell("cd " + ShellQuote(cache) + " && find . -mindepth 1 -printf '%m %p\\n' | LC_ALL=C sort -k2");
  EXPECT_EQ(listing.Output, want);

  DependencyPtr back = Reloaded(d, cache, "1.1");
  // The empty import path was stored as @nopackage and has to come back as the empty string.
  EXPECT_EQ(back->importPaths(), (std::vector<std::string>{"", "fmt", "java/lang", "java/lang/annotation"}));
  EXPECT_EQ(*back->Metadata, (*d->Metadata));
  EXPECT_EQ(back->DependencyMap(), d->DependencyMap());
  PackageResult unnamed = back->Package("");
  ASSERT_EQ(unnamed.Err, nullptr);
  ASSERT_TRUE(unnamed.Package);
  EXPECT_EQ(unnamed.Package->Path, "");
}

TEST_F(DependencyCache, MetadataFileOnlyWhenThereIsAMap) {
  auto none = NewDependency(UniqueName("none"), "1", LanguageGolang);
  // Without a map, packages or dependencies nothing is written, and so not even the directory may
  // appear.
  none->Metadata.reset();
  ASSERT_EQ(none->Save(cache), nullptr);
  EXPECT_NE(osutils::CheckDirectory(osutils::JoinPath(cache, none->DependencyPathRelative())), nullptr);

  auto empty = NewDependency(UniqueName("empty"), "1", LanguageGolang);
  // No metadata is set here: a new record starts with an empty map, which gets a file, unlike an
  // absent one.
  ASSERT_EQ(empty->Save(cache), nullptr);
  std::string file = osutils::JoinPath(cache, empty->DependencyPathRelative() + "/@metadata.kvxb");
  osutils::ReadFileResult bytes = osutils::ReadFile(file);
  ASSERT_EQ(bytes.Err, nullptr);
  std::optional<std::map<std::string, std::string>> decoded;
  ASSERT_EQ(encoding::Binary().DecodeBytes(bytes.Bytes, &decoded), nullptr);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->empty());

  // A version directory with only that file is a dependency without packages.
  DependencyPtr back = Reloaded(empty, cache, "2");
  EXPECT_TRUE(back->importPaths().empty());
  ASSERT_TRUE(back->Metadata.has_value());
  // No dependency list was set, so no file was written and the loaded value is absent rather than
  // empty.
  EXPECT_FALSE(back->DependencyMap().has_value());
}

TEST_F(DependencyCache, ScanIgnoresOtherExtensions) {
  auto d = NewDependency(UniqueName("ext"), "1", LanguageGolang);
  d->SetPackages({{"a/b", SmallPackage("a/b")}});
  ASSERT_EQ(d->Save(cache), nullptr);
  std::string base = osutils::JoinPath(cache, d->DependencyPathRelative());
  ASSERT_EQ(osutils::WriteFileAtomically(base + "/README.md", "x", 0644), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(base + "/a/noext", "x", 0644), nullptr);
  DependencyPtr back = Reloaded(d, cache, "2");
  EXPECT_EQ(back->importPaths(), (std::vector<std::string>{"a/b"}));
}

TEST_F(DependencyCache, ReleasedPackagesAreReadBackFromTheCacheWhenNextAskedFor) {
  auto d = NewDependency(UniqueName("release"), "1", LanguageJava);
  d->ReleasePackages();  // no cache path yet: nothing is let go
  d->SetPackages({{"a", SmallPackage("a", {"x"})}, {"b/c", SmallPackage("b/c", {"y", "z"})}, {"", SmallPackage("")}});
  d->ReleasePackages();
  // The record has no cache path before its first save, so letting go of packages would lose them.
  EXPECT_EQ(d->loadedPackageCount(), 3u);
  ASSERT_EQ(d->Save(cache), nullptr);
  // A package the saved entry lacks (another run's entry was kept) stays in memory.
  std::string base = osutils::JoinPath(cache, d->DependencyPathRelative());
  ASSERT_EQ(osutils::RemoveAll(base + "/a.kvxb"), nullptr);

  d->ReleasePackages();
  // Releasing walks the files on disk: those of b/c and of the unnamed package are found and their
  // entries emptied, and a, whose file was deleted, is the one left loaded.
  EXPECT_EQ(d->loadedPackageCount(), 1u);
  EXPECT_TRUE(d->isPackageLoaded("a"));
  EXPECT_EQ(d->importPaths(), (std::vector<std::string>{"", "a", "b/c"}));
  PackageResult back = d->Package("b/c");
  ASSERT_EQ(back.Err, nullptr);
  ASSERT_TRUE(back.Package && back.Package->Declarations);
  EXPECT_EQ(back.Package->Path, "b/c");
  EXPECT_EQ(back.Package->Declarations->size(), 2u);
  PackageResult unnamed = d->Package("");
  ASSERT_EQ(unnamed.Err, nullptr);
  EXPECT_TRUE(unnamed.Package);
  EXPECT_EQ(d->loadedPackageCount(), 3u);
}

TEST_F(DependencyCache, RegistryGivesOneRecordPerDependencyAndVersion) {
  auto d = NewDependency(UniqueName("reg"), "1", LanguageGolang);
  d->SetPackages({{"p", SmallPackage("p")}});
  ASSERT_EQ(d->Save(cache), nullptr);
  EXPECT_EQ(RegisteredDependency(LanguageGolang, d->Identifier()), d);

  DependencyPtr first = Reloaded(d, cache, "2");
  // The second load reads nothing: the directory is gone and the cache path empty.
  ASSERT_EQ(osutils::RemoveAll(cache), nullptr);
  for (const std::string& path : {cache, std::string(), std::string("/nowhere")}) {
    DependencyResult again = LoadFromCache(NewDependencyReference(d->Name, "2", LanguageGolang), path);
    ASSERT_EQ(again.Err, nullptr);
    EXPECT_EQ(again.Dependency, first);
  }
  // The language is part of the key.
  EXPECT_NE(LoadFromCache(NewDependencyReference(d->Name, "2", LanguageJava), cache).Err, nullptr);

  // A later save replaces the entry.
  auto replacement = NewDependency(d->Name, "2", LanguageGolang);
  ASSERT_EQ(replacement->Save(dir / "other"), nullptr);
  // An empty path would fail for an unregistered reference, so the answer can only come from the
  // registry.
  EXPECT_EQ(LoadFromCache(NewDependencyReference(d->Name, "2", LanguageGolang), "").Dependency, replacement);
}

TEST_F(DependencyCache, LoadFailures) {
  auto ref = NewDependencyReference(UniqueName("missing"), "1", LanguageGolang);
  DependencyResult empty = LoadFromCache(ref, "");
  ASSERT_NE(empty.Err, nullptr);
  // Failures of a load share one shape: ErrCannotLoadDependency with the dependency's name on top,
  // the cause below as Child.
  auto compound = std::dynamic_pointer_cast<const CompoundError>(empty.Err);
  ASSERT_TRUE(compound);
  EXPECT_EQ(compound->Current, ErrCannotLoadDependency);
  EXPECT_TRUE(ContainsError(compound->Child, ErrCachePathIsEmpty));

  DependencyResult missing = LoadFromCache(ref, cache);
  ASSERT_NE(missing.Err, nullptr);
  EXPECT_TRUE(ContainsError(missing.Err, ErrCannotLoadDependency));
  std::string firstRootDirectory = osutils::JoinPath(cache, dependencyDirectoryPathRelative(LanguageGolang, ref.Name, "1"));
  EXPECT_NE(missing.Err->Text().find(firstRootDirectory), std::string::npos) << missing.Err->Text();
  // A record left here by a failed load would be handed out by each later one.
  EXPECT_EQ(RegisteredDependency(LanguageGolang, ref.Identifier()), nullptr);

  // References from project files cannot lead the cache elsewhere.
  for (const auto& bad : {NewDependencyReference("lib", "../../../etc", LanguageGolang),
                          NewDependencyReference("lib", "1", Language("../x"))}) {
    // One reference climbs by its version, the other by its language. Both calls check the
    // reference before they build a path or register anything.
    DependencyResult r = LoadFromCache(bad, cache);
    ASSERT_NE(r.Err, nullptr);
    EXPECT_TRUE(ContainsError(r.Err, ErrInvalidDependencyReference));
    auto d = NewDependency(bad.Name, bad.Version, bad.Language);
    EXPECT_TRUE(ContainsError(d->Save(cache), ErrInvalidDependencyReference));
    EXPECT_EQ(RegisteredDependency(bad.Language, bad.Identifier()), nullptr);
  }
  auto evil = NewDependency(UniqueName("evil"), "1", LanguageGolang);
  evil->SetPackages({{"../../x", SmallPackage("../../x")}});
  // Here the reference is fine and the import path climbs, so the refusal comes from savePackage,
  // before it writes the file.
  EXPECT_TRUE(ContainsError(evil->Save(cache), ErrMalformedData));
  EXPECT_NE(osutils::CheckDirectory(dir / "x.kvxb"), nullptr);
  EXPECT_TRUE(ContainsError(NewDependency("x", "1", LanguageGolang)->Save(""), ErrCachePathIsEmpty));
}

TEST_F(DependencyCache, SecondRootOnlyWhenTheFirstLacksTheDependency) {
  std::string second = dir / "second";
  std::string name = UniqueName("alt");
  auto inSecond = NewDependency(name, "1", LanguageGolang);
  inSecond->SetPackages({{"from/second", SmallPackage("from/second")}});
  ASSERT_EQ(inSecond->Save(second), nullptr);
  auto inFirst = NewDependency(name, "1", LanguageJava);
  inFirst->SetPackages({{"from/first", SmallPackage("from/first")}});
  ASSERT_EQ(inFirst->Save(cache), nullptr);
  // Copies of both under a version no record is registered for; the first root
  // also holds the Java one under the second root's name.
  auto copy = [&](const std::string& root, const DependencyPtr& d, const Language& language) {
    ASSERT_EQ(CopyTree(osutils::JoinPath(root, d->DependencyPathRelative()),
                       osutils::JoinPath(root, dependencyDirectoryPathRelative(language, name, "2"))),
              nullptr);
  };
  copy(second, inSecond, LanguageGolang);
  copy(second, inSecond, LanguageJava);
  copy(cache, inFirst, LanguageJava);

  // At this point the first root holds only the Java entry for version 2, while the second holds
  // both languages. So the Go load has to fall back and the Java load must not, though the second
  // root could serve it too.
  ASSERT_EQ(::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", second.c_str(), 1), 0);
  DependencyResult fromSecond = LoadFromCache(NewDependencyReference(name, "2", LanguageGolang), cache);
  ASSERT_EQ(fromSecond.Err, nullptr) << fromSecond.Err->Text();
  EXPECT_EQ(fromSecond.Dependency->CachePath(), second);
  // The load stored the variable's value, which is why the second root is still consulted below
  // once the variable is unset.
  EXPECT_EQ(DependencyCacheDirectoryAlternativePath(), second);
  PackageResult p = fromSecond.Dependency->Package("from/second");
  ASSERT_EQ(p.Err, nullptr);
  ASSERT_TRUE(p.Package);

  DependencyResult fromFirst = LoadFromCache(NewDependencyReference(name, "2", LanguageJava), cache);
  ASSERT_EQ(fromFirst.Err, nullptr);
  EXPECT_EQ(fromFirst.Dependency->CachePath(), cache);
  EXPECT_EQ(fromFirst.Dependency->importPaths(), (std::vector<std::string>{"from/first"}));

  // Missing in both: the error names the second root's directory.
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  auto ref = NewDependencyReference(name, "3", LanguageGolang);
  DependencyResult none = LoadFromCache(ref, cache);
  ASSERT_NE(none.Err, nullptr);
  EXPECT_NE(none.Err->Text().find(osutils::JoinPath(second, dependencyDirectoryPathRelative(LanguageGolang, name, "3"))),
            std::string::npos)
      << none.Err->Text();
}

TEST_F(DependencyCache, UnreadableOrCorruptPackagesSurfaceOnRequestAndAreTriedAgain) {
  auto d = NewDependency(UniqueName("corrupt"), "1", LanguageGolang);
  d->SetPackages({{"good", SmallPackage("good")}, {"bad", SmallPackage("bad")}});
  ASSERT_EQ(d->Save(cache), nullptr);
  DependencyPtr back = Reloaded(d, cache, "2");
  std::string badFile = osutils::JoinPath(cache, back->DependencyPathRelative() + "/bad.kvxb");
  osutils::ReadFileResult original = osutils::ReadFile(badFile);
  // Damaging the file after the load works because loading only listed it.
  ASSERT_EQ(osutils::WriteFileAtomically(badFile, "garbage", 0644), nullptr);

  PackageResult r = back->Package("bad");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find(badFile), std::string::npos) << r.Err->Text();
  // The entry stays null after a failed read, which is what makes the next request go to the file
  // again.
  EXPECT_FALSE(back->isPackageLoaded("bad"));
  EXPECT_NE(back->Packages().Err, nullptr);

  ASSERT_EQ(osutils::WriteFileAtomically(badFile, original.Bytes, 0644), nullptr);
  PackagesResult all = back->Packages();
  ASSERT_EQ(all.Err, nullptr);
  EXPECT_EQ(all.Packages.size(), 2u);
  EXPECT_TRUE(all.Packages.at("bad"));
}

TEST_F(DependencyCache, SavingAgainKeepsFileModesAndReadsUnreadPackagesFromTheirRoot) {
  auto d = NewDependency(UniqueName("modes"), "1", LanguageGolang);
  d->SetPackages({{"p", SmallPackage("p", {"p/x"})}});
  ASSERT_EQ(d->Save(cache), nullptr);
  std::string file = osutils::JoinPath(cache, d->DependencyPathRelative() + "/p.kvxb");
  // Differs from the mode new files get, so that a second save which recreated the file with
  // defaults would show.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_EQ(d->Save(cache), nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A loaded record with unread packages saved into another root takes them along.
  DependencyPtr back = Reloaded(d, cache, "2");
  std::string other = dir / "other";
  ASSERT_EQ(back->Save(other), nullptr);
  EXPECT_EQ(back->CachePath(), other);
  osutils::ReadFileResult copied = osutils::ReadFile(osutils::JoinPath(other, back->DependencyPathRelative() + "/p.kvxb"));
  EXPECT_EQ(copied.Err, nullptr);
}

// Runs that share a cache load what another run saves: a new entry appears whole or
// not at all, and one that appeared meanwhile is kept.
TEST_F(DependencyCache, ANewEntryAppearsWhole) {
  auto d = NewDependency(UniqueName("whole"), "1", LanguageJava);
  d->SetPackages({{"a", SmallPackage("a")}, {"b/c", SmallPackage("b/c")}});
  d->Metadata = std::map<std::string, std::string>{{"binaryPath", "x.jar"}};
  std::string entry = osutils::JoinPath(cache, d->DependencyPathRelative());
  // A save that a killed run left half-way is no entry.
  ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(entry) + "/.1.save-killed", 0750), nullptr);
  ASSERT_EQ(d->Save(cache), nullptr);
  // ls -A shows names with a leading dot too, so a staging directory of this save that was neither
  // renamed nor removed would appear. The leftover of the killed run is neither used nor cleared
  // away.
  auto listing = RunShell("cd " + ShellQuote(osutils::ParentDirectory(entry)) + " && ls -A");
  EXPECT_EQ(listing.Output, ".1.save-killed\n1\n");
  DependencyPtr back = Reloaded(d, cache, "2");
  EXPECT_EQ(back->importPaths(), (std::vector<std::string>{"a", "b/c"}));

  // An entry already there (saved by another run) is extended file by file.
  auto again = NewDependency(d->Name, "3", LanguageJava);
  again->SetPackages({{"a", SmallPackage("a")}});
  std::string theirs = osutils::JoinPath(cache, again->DependencyPathRelative());
  ASSERT_EQ(osutils::MakeDirectories(theirs, 0750), nullptr);
  // Its content is no valid package, which does not matter because this save does not read the
  // files already there.
  ASSERT_EQ(osutils::WriteFileAtomically(theirs + "/theirs.kvxb", "x", 0644), nullptr);
  ASSERT_EQ(again->Save(cache), nullptr);
  EXPECT_TRUE(osutils::ReadFile(theirs + "/theirs.kvxb").Err == nullptr);
  EXPECT_TRUE(osutils::ReadFile(theirs + "/a.kvxb").Err == nullptr);
}

TEST_F(DependencyCache, PackagesIsASnapshot) {
  auto d = NewDependency(UniqueName("snap"), "1", LanguageGolang);
  d->SetPackages({{"a", SmallPackage("a")}});
  // The result owns its table: replacing the record's packages later must not reach into it.
  PackagesResult before = d->Packages();
  ASSERT_EQ(before.Err, nullptr);
  d->SetPackages({{"b", SmallPackage("b")}});
  EXPECT_EQ(before.Packages.size(), 1u);
  EXPECT_TRUE(before.Packages.contains("a"));
}

TEST_F(DependencyCache, DependenciesAndTransitiveDependencies) {
  auto make = [&](const std::string& n) { return NewDependency(UniqueName(n), "1", LanguageGolang); };
  auto a = make("a"), b = make("b"), c = make("c"), dd = make("d");
  a->SetDependencies({b, c});
  b->SetDependencies({dd});
  c->SetDependencies({dd});
  auto all = a->TransitiveDependencies();
  ASSERT_EQ(all.Err, nullptr);
  // Depth first, each record before its own dependencies: b, then dd below it, then c; dd is
  // reached again through c and not repeated.
  EXPECT_EQ(all.Dependencies, (std::vector<DependencyPtr>{b, dd, c}));

  auto x = make("x"), y = make("y");
  x->SetDependencies({y});
  y->SetDependencies({x});
  // The expected list holds x itself, reached through y, and ends there instead of going round.
  EXPECT_EQ(x->TransitiveDependencies().Dependencies, (std::vector<DependencyPtr>{y, x}));
  // The two hold each other and are never freed; like registered records they live as
  // long as the process, so keep them reachable for the leak checker.
  static auto* cyclicPair = new std::vector<DependencyPtr>;
  *cyclicPair = {x, y};

  // Saved and loaded again, the list comes from the saved identifiers.
  for (const auto& d : {dd, b, c, a}) ASSERT_EQ(d->Save(cache), nullptr);
  // Saving registered b, c and dd, so the identifiers in the loaded list resolve to those same
  // objects and the pointers compare equal.
  DependencyPtr back = Reloaded(a, cache, "2");
  auto direct = back->Dependencies();
  ASSERT_EQ(direct.Err, nullptr);
  EXPECT_EQ(direct.Dependencies, (std::vector<DependencyPtr>{b, c}));
  EXPECT_EQ(back->TransitiveDependencies().Dependencies, (std::vector<DependencyPtr>{b, dd, c}));

  // A saved identifier that cannot be loaded fails, and is tried again later.
  auto broken = make("broken");
  broken->SetDependencies({NewDependency(UniqueName("never-saved"), "1", LanguageGolang)});
  ASSERT_EQ(broken->Save(cache), nullptr);
  // Loading works although the listed dependency exists nowhere, since only its identifier is
  // read; the failure comes when the list is resolved.
  DependencyPtr brokenBack = Reloaded(broken, cache, "2");
  EXPECT_TRUE(ContainsError(brokenBack->Dependencies().Err, ErrCannotLoadDependency));
  EXPECT_TRUE(ContainsError(brokenBack->TransitiveDependencies().Err, ErrCannotLoadDependency));
}

// Cache files are outside input: whatever their bytes, loading gives errors, never
// a crash.
TEST_F(DependencyCache, RandomlyMutatedCacheFilesGiveErrorsNotCrashes) {
  auto lib = NewDependency(UniqueName("lib"), "1", LanguageGolang);
  ASSERT_EQ(lib->Save(cache), nullptr);
  auto d = NewDependency(UniqueName("mutated"), "1", LanguageGolang);
  d->SetPackages({{"every", testing::PackageWithEveryNodeType("every")}, {"small", SmallPackage("small", {"v"})}});
  d->Metadata = std::map<std::string, std::string>{{"k", "v"}};
  d->SetDependencies({lib});
  ASSERT_EQ(d->Save(cache), nullptr);
  std::string base = osutils::JoinPath(cache, d->DependencyPathRelative());
  std::vector<std::string> files{"every.kvxb", "small.kvxb", "@metadata.kvxb", "@dependencies.kvxb"};

  // The fixed seed gives the same sequence of random numbers in each run, which helps to repeat a
  // failing round.
  std::mt19937 rng(11);
  int failures = 0;
  for (int round = 0; round < 300; ++round) {
    // A fresh version each round, or the registry would answer and the damaged file would go
    // unread.
    std::string version = "m" + std::to_string(round);
    std::string target = osutils::JoinPath(cache, dependencyDirectoryPathRelative(d->Language, d->Name, version));
    ASSERT_EQ(CopyTree(base, target), nullptr);
    std::string file = target + "/" + files[rng() % files.size()];
    std::string bytes = osutils::ReadFile(file).Bytes;
    int edits = 1 + static_cast<int>(rng() % 4);
    // Truncation can leave no bytes, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      std::size_t at = rng() % bytes.size();
      // Overwrites a byte, cuts the file at that point, inserts a byte or flips one bit. With at
      // equal to 0 the cut empties the file.
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.resize(at); break;
        case 2: bytes.insert(at, 1, static_cast<char>(rng())); break;
        default: bytes[at] ^= static_cast<char>(1u << (rng() % 8)); break;
      }
    }
    ASSERT_EQ(osutils::WriteFileAtomically(file, bytes, 0644), nullptr);
    DependencyResult r = LoadFromCache(NewDependencyReference(d->Name, version, d->Language), cache);
    // Damage to the metadata or the dependency list can end the load here, whereas a damaged
    // package file is first opened by Packages.
    if (r.Err) {
      ++failures;
      continue;
    }
    PackagesResult all = r.Dependency->Packages();
    if (all.Err) ++failures;
    for (const auto& [path, pkg] : all.Packages) {
      // Writing the JSON visits the decoded tree, so a package that decodes despite the damage is
      // also walked.
      if (pkg) (void)testing::JSONOf(pkg.get());
    }
    (void)r.Dependency->TransitiveDependencies();
  }
  // Guards the test itself: without one failure the edits would not be reaching the decoders.
  EXPECT_GT(failures, 0);
}

TEST_F(DependencyCache, ConcurrentPackageCalls) {
  auto d = NewDependency(UniqueName("concurrent"), "1", LanguageGolang);
  SymbolTable table;
  for (int i = 0; i < 24; ++i) {
    std::string path = "p/" + std::to_string(i);
    table[path] = SmallPackage(path, {path + "/a", path + "/b"});
  }
  d->SetPackages(table);
  ASSERT_EQ(d->Save(cache), nullptr);
  DependencyPtr back = Reloaded(d, cache, "2");
  auto ref = NewDependencyReference(d->Name, "2", d->Language);

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while threads run; the rest
    // outlives them thanks to the joins below.
    threads.emplace_back([&, t] {
      if (DependencyResult same = LoadFromCache(ref, cache); same.Dependency != back) {
        ++wrong;
        ADD_FAILURE() << (same.Err ? same.Err->Text() : "another record");
      }
      for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 24; ++i) {
          // Starts the threads at different packages: thread 3 begins at 15 and wraps to 0 at i =
          // 9. Each still asks for all 24, so they can meet on unread ones.
          std::string path = "p/" + std::to_string((i + t * 5) % 24);
          PackageResult r = back->Package(path);
          if (r.Err || !r.Package || r.Package->Path != path) {
            ++wrong;
            ADD_FAILURE() << path << (r.Err ? r.Err->Text() : "");
          }
          if (!back->hasPackage(path)) ++wrong;
        }
        // Threads 0 and 4 also ask for the whole table, which reads what is still missing in one
        // go.
        if (t % 4 == 0 && back->Packages().Packages.size() != 24) ++wrong;
        // One thread saves to another root while the others read, which changes the record's root
        // under them; a package lost or read from the unfilled root would raise the count.
        if (t == 1 && round == 1) {
          Error err = back->Save(dir / "copy");
          if (err) {
            ++wrong;
            ADD_FAILURE() << err->Text();
          }
        }
      }
    });
  }
  // Joined before the counter is read and before the locals the threads use go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace kelvatrix::model::ast
