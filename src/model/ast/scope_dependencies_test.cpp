/*
 * Checks how library declarations reach a scope's dependency level on demand, and how
 * LoadDependencies lays out the levels. Small class trees are built in memory, wrapped in a
 * library and registered with a scope; lookups through Get then drive the loading. The effects are
 * read straight from level 0, both its entries and its exploration record, because another Get
 * would itself load something. The last test saves dependencies to a temporary cache and loads
 * them back from there.
 */
#include "model/ast/scope_dependencies.h"

#include <gtest/gtest.h>

#include "model/ast/dependency_samples_test.h"
#include "model/ast/package_loader.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::LanguageGolang;
using model::language::LanguageJava;
using testing::SmallPackage;
using testing::UniqueName;

Ref<Function> Method(const std::string& name, bool isStatic) {
  auto f = MakeNode<Function>();
  f->Name = name;
  if (isStatic) f->Modifier = ModifierStatic;
  return f;
}

// The static flag decides the outcome of the tests: static fields are entered on the level,
// instance fields are not.
Ref<Variable> Field(const std::string& name, bool isStatic) {
  auto v = MakeNode<Variable>();
  v->Name = name;
  if (isStatic) v->Modifier = ModifierStatic;
  return v;
}

// A class with a method, a static method, a static field, an instance field and a
// nested class with a method of its own.
Ref<TypeStruct> Class(const std::string& name) {
  auto nested = MakeNode<TypeStruct>();
  nested->Name = name + "//N";
  nested->Declarations = std::vector<Ref<Declaration>>{Method(name + "//N//k", false)};
  auto c = MakeNode<TypeStruct>();
  c->Name = name;
  c->Declarations = std::vector<Ref<Declaration>>{Method(name + "//m", false), Method(name + "//sm", true),
                                                  Field(name + "//s", true), Field(name + "//f", false), nested};
  return c;
}

// The order S, T, U matters, since the tests compare exploration indices: S is 0, T is 1, U is 2,
// and 3 means the package was explored to its end.
Ref<Package> PackageAB() {
  auto pkg = MakeNode<Package>();
  pkg->Path = "a/b";
  pkg->Declarations = std::vector<Ref<Declaration>>{Class("a/b/S"), Class("a/b/T"), Class("a/b/U")};
  return pkg;
}

DependencyPtr Library(const std::string& name, SymbolTable table) {
  auto d = NewDependency(name, "1", LanguageJava);
  d->SetPackages(std::move(table));
  return d;
}

// The usual layout of the translators: level 0 the dependency level, level 1 global.
Scope DependencyScope(const std::vector<DependencyPtr>& deps) {
  // The dependency level has to be marked before AddDependencies runs. Registering after the
  // global push also shows that entries go to the marked level and not to the innermost one.
  Scope s = Scope::NewScope();
  s.MarkDependency();
  s.Push();
  s.MarkGlobal();
  EXPECT_EQ(s.AddDependencies(deps), nullptr);
  return s;
}

// Copies the record of level 0, so a test can keep a snapshot and compare it after further
// lookups. A record that was not created yet reads as an empty map.
std::map<std::string, int64_t> Explored(const Scope& s) {
  const auto& e = s.Scopes[0].Read().exploredDeclarationsIndices;
  return e ? std::map<std::string, int64_t>(e->begin(), e->end()) : std::map<std::string, int64_t>{};
}

// Looks at the entries without triggering any loading, which a check through Get would do.
bool Entered(const Scope& s, const std::string& name) { return s.Scopes[0].Read().Entries.contains(name); }

TEST(ScopeDependencyLevel, PackageByItsPath) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}})});
  EXPECT_FALSE(Entered(s, "a/b"));  // registering enters nothing
  Ref<Node> pkg = s.Get("a/b");
  ASSERT_TRUE(pkg);
  EXPECT_TRUE(As<Package>(pkg));
  EXPECT_TRUE(Entered(s, "a/b"));
  EXPECT_EQ(s.Get("a/b").raw(), pkg.raw());
  // Loading the package enters its path alone; its types wait for a lookup that names them.
  EXPECT_FALSE(Entered(s, "a/b/S"));
}

TEST(ScopeDependencyLevel, ExplorationStopsAtTheAskedRootTypeAndResumes) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}})});
  Ref<Node> t = s.Get("a/b/T");
  ASSERT_TRUE(t);
  EXPECT_EQ(As<TypeStruct>(t)->Name, "a/b/T");
  // S lies before T in the package, so it was entered on the way.
  EXPECT_TRUE(Entered(s, "a/b/S"));
  EXPECT_FALSE(Entered(s, "a/b/U"));
  EXPECT_FALSE(Entered(s, "a/b/T//m"));  // members wait for a member lookup
  // Exploration stopped at index 1, the position of T, so the next search starts at U.
  EXPECT_EQ(Explored(s), (std::map<std::string, int64_t>{{"a/b", 1}}));

  EXPECT_TRUE(s.Get("a/b/U"));
  EXPECT_EQ(Explored(s).at("a/b"), 2);
  // V does not exist: the search starts at index 3, finds nothing left and records the count 3.
  // The lookup of W below then ends before the loop and adds no entry.
  EXPECT_FALSE(s.Get("a/b/V"));
  EXPECT_EQ(Explored(s).at("a/b"), 3);
  std::size_t entries = s.Scopes[0].Read().Entries.size();
  EXPECT_FALSE(s.Get("a/b/W"));
  EXPECT_EQ(s.Scopes[0].Read().Entries.size(), entries);

  // Members of T: methods, static fields, nested classes with theirs; no instance fields.
  Ref<Node> m = s.Get("a/b/T//m");
  ASSERT_TRUE(m);
  for (const char* name : {"a/b/T//sm", "a/b/T//s", "a/b/T//N", "a/b/T//N//k"}) EXPECT_TRUE(Entered(s, name)) << name;
  EXPECT_FALSE(Entered(s, "a/b/T//f"));
  EXPECT_EQ(Explored(s).at("a/b/T"), 0);
  // T's members are recorded as entered by now, so both names are plain misses: one does not
  // exist, the other is an instance field.
  EXPECT_FALSE(s.Get("a/b/T//x"));
  EXPECT_FALSE(s.Get("a/b/T//f"));
}

// Once a class's members were entered, a missing member is a miss at once: the
// package is not explored further and the class's members are not walked again.
TEST(ScopeDependencyLevel, MissingMemberOfAnEnteredClassExploresNothing) {
  // The package is kept in a variable because the test changes its tree after the scope has loaded
  // it.
  auto pkg = PackageAB();
  Scope s = DependencyScope({Library("lib", {{"a/b", pkg}})});
  ASSERT_TRUE(s.Get("a/b/T"));
  ASSERT_TRUE(s.Get("a/b/T//m"));
  const auto explored = Explored(s);
  ASSERT_EQ(explored, (std::map<std::string, int64_t>{{"a/b", 1}, {"a/b/T", 0}}));
  const std::size_t entries = s.Scopes[0].Read().Entries.size();

  // A member that shows up in T only now would be found by walking T's members again.
  auto t = As<TypeStruct>((*pkg->Declarations)[1]);
  ASSERT_EQ(t->Name, "a/b/T");
  t->Declarations->push_back(Method("a/b/T//x", false));

  EXPECT_FALSE(s.Get("a/b/T//x"));
  EXPECT_FALSE(s.Get("a/b/T//y"));
  EXPECT_EQ(Explored(s), explored);
  EXPECT_EQ(s.Scopes[0].Read().Entries.size(), entries);
  EXPECT_FALSE(Entered(s, "a/b/U"));
}

// Asking for a member first makes one exploration do both jobs: it enters T at index 1 and, as the
// name is longer than T's path, T's members in the same step.
TEST(ScopeDependencyLevel, MemberLookupBeforeItsClassEntersBoth) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}})});
  Ref<Node> m = s.Get("a/b/T//m");
  ASSERT_TRUE(m);
  EXPECT_TRUE(Entered(s, "a/b/T"));
  EXPECT_TRUE(Entered(s, "a/b/T//N//k"));
  EXPECT_FALSE(Entered(s, "a/b/U"));
  EXPECT_EQ(Explored(s), (std::map<std::string, int64_t>{{"a/b", 1}, {"a/b/T", 0}}));
}

TEST(ScopeDependencyLevel, NamesOutsideAnyPackageOnlyAskForThatPath) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}, {"solo", SmallPackage("solo")}})});
  EXPECT_FALSE(s.Get("x"));
  EXPECT_FALSE(s.Get("x//y"));
  EXPECT_TRUE(As<Package>(s.Get("solo")));
  // A package found by its full path returns before any exploration is recorded, and names without
  // a package have nothing to explore.
  EXPECT_TRUE(Explored(s).empty());
}

TEST(ScopeDependencyLevel, PackagesThatAreNotLazyEnterInFull) {
  auto internal = SmallPackage("kelvatrix/internal", {"kelvatrix/internal/x"});
  auto unnamed = SmallPackage("", {"u"});
  Scope s = DependencyScope({Library("lib", {{"kelvatrix/internal", internal}, {"", unnamed}, {"a/b", PackageAB()}})});
  EXPECT_TRUE(Entered(s, "kelvatrix/internal/x"));
  EXPECT_TRUE(Entered(s, "u"));
  EXPECT_FALSE(Entered(s, "kelvatrix/internal"));
  // The internal package's declarations are entered, but its path is not, and loadPackage refuses
  // that path. The name below it therefore finds no package node and misses as well.
  EXPECT_FALSE(s.Get("kelvatrix/internal"));
  EXPECT_FALSE(s.Get("kelvatrix/internal/missing"));  // a miss, no crash

  // Adding later dependencies whose declarations are already there keeps the first.
  auto again = SmallPackage("", {"u"});
  // The second "u" meets an existing entry, which must neither fail nor replace the first.
  EXPECT_EQ(s.AddDependencies({Library("stdlib", {{"", again}})}), nullptr);
}

// A type and a sub-package of the same path: whichever is entered first stays.
TEST(ScopeDependencyLevel, TypeAndSubPackageOfTheSamePathKeepTheFirst) {
  auto sub = SmallPackage("a/b/T", {"a/b/T/x"});
  {
    Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}, {"a/b/T", sub}})});
    // The full name is tried as a package path first, so the sub-package takes the entry.
    // Exploring towards U then passes the type T, whose name is already taken.
    ASSERT_TRUE(As<Package>(s.Get("a/b/T")));
    EXPECT_TRUE(s.Get("a/b/U"));  // explores past T's declaration without a crash
    EXPECT_TRUE(As<Package>(s.Get("a/b/T")));
  }
  {
    Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}, {"a/b/T", sub}})});
    // Here the exploration towards U enters the type T first. The later lookup of "a/b/T/x" finds
    // a type where it needs a package, and so misses.
    EXPECT_TRUE(s.Get("a/b/U"));
    EXPECT_TRUE(As<TypeStruct>(s.Get("a/b/T")));
    EXPECT_FALSE(s.Get("a/b/T/x"));
  }
}

TEST(ScopeDependencyLevel, ClonesShareTheLoaderButNotTheirEntries) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}})});
  Scope c = s.Clone();
  EXPECT_EQ(c.DependencyLoader, s.DependencyLoader);
  // The lookup in the clone writes to the clone's level alone; the original keeps neither the
  // entry nor the exploration record.
  EXPECT_TRUE(c.Get("a/b/T"));
  EXPECT_TRUE(Entered(c, "a/b/T"));
  EXPECT_FALSE(Entered(s, "a/b/T"));
  EXPECT_TRUE(Explored(s).empty());
}

TEST(ScopeDependencyLevel, AddDependenciesNeedsADependencyLevel) {
  Scope s = Scope::NewScope();
  // An empty list is accepted even without a dependency level, because it returns before the check
  // that panics below.
  EXPECT_EQ(s.AddDependencies({}), nullptr);
  try {
    (void)s.AddDependencies({Library("lib", {})});
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_NE(std::string(p.what()).find("cannot add dependency as there is no dependency scope level"),
              std::string::npos)
        << p.what();
  }
}

TEST(ScopeDependencyLevel, CacheDeclarationEntersForLaterInspection) {
  Scope s = DependencyScope({Library("lib", {{"a/b", PackageAB()}})});
  // Index 0 is the dependency level in this layout, so the member is entered there although the
  // caller gets no result.
  s.cacheDeclaration("a/b/S//m", 0);
  EXPECT_TRUE(Entered(s, "a/b/S//m"));
}

TEST(LoadDependencies, LaysOutTheDependencyAndGlobalLevels) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  auto base = NewDependency(UniqueName("base"), "1", LanguageGolang);
  base->SetPackages({{"base/p", SmallPackage("base/p", {"base/p/v"})}});
  ASSERT_EQ(base->Save(cache), nullptr);
  auto lib = NewDependency(UniqueName("lib"), "1", LanguageGolang);
  lib->SetPackages({{"lib/p", SmallPackage("lib/p", {"lib/p/v"})}});
  // The base library is reachable in two ways in the main case below: through lib and by its own
  // identifier.
  lib->SetDependencies({base});
  ASSERT_EQ(lib->Save(cache), nullptr);

  Scope untouched = Scope::NewScope();
  DependenciesResult none = LoadDependencies(cache, untouched, {});
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_FALSE(untouched.HasDependencyLevel());
  EXPECT_EQ(untouched.CurrentScopeLevel(), 1);

  Scope failing = Scope::NewScope();
  failing.Push();
  // No dependency of this name was saved, so loading fails before the level is marked, and the two
  // levels stay as they were.
  DependenciesResult bad = LoadDependencies(cache, failing, {{LanguageGolang, {"never@1"}}});
  EXPECT_TRUE(ContainsError(bad.Err, ErrCannotLoadDependency));
  EXPECT_FALSE(failing.HasDependencyLevel());
  EXPECT_EQ(failing.CurrentScopeLevel(), 2);

  // The engine's layout: a pushed level becomes the dependency level, then a global one.
  Scope s = Scope::NewScope();
  s.Push();
  DependenciesResult r = LoadDependencies(cache, s, {{LanguageGolang, {lib->Identifier(), base->Identifier()}}});
  // The streamed text is evaluated only when the assertion fails, so the null error of a success
  // is not dereferenced.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Dependencies.size(), 2u);  // each once
  EXPECT_EQ(s.DependencyIndex(), 1);
  EXPECT_EQ(s.GlobalIndex(), 2);
  EXPECT_EQ(s.CurrentScopeLevel(), 3);
  EXPECT_TRUE(s.Get("lib/p/v"));
  EXPECT_TRUE(s.Get("base/p/v"));

  // A scope takes one dependency level. The second call loads its dependencies from the cache and
  // then panics on marking the level again.
  try {
    (void)LoadDependencies(cache, s, {{LanguageGolang, {lib->Identifier()}}});
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_NE(std::string(p.what()).find("dependency scope level already set"), std::string::npos) << p.what();
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
