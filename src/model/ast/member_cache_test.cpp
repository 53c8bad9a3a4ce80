// Member queries of classes through the process-wide caches: the fields that stand
// for super classes, methods and functions with and without inheritance, access
// expressions, invalidation, removal, and queries from several threads.

#include "model/ast/member_cache.h"

#include <gtest/gtest.h>

#include <thread>

#include "model/ast/class_test_support.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Gives the node's address, so that a comparison checks identity. Two fields named "f7" could not
// be told apart by name.
const Node* raw(const Ref<Variable>& v) { return v.raw(); }

// Keeps the order of the list, so the expectations built on it check order as well as content.
std::vector<std::string> Names(const std::vector<Ref<Variable>>& vs) {
  std::vector<std::string> out;
  for (const auto& v : vs) out.push_back(v->Name);
  return out;
}
std::vector<std::string> Names(const std::vector<Ref<Function>>& fs) {
  std::vector<std::string> out;
  for (const auto& f : fs) out.push_back(f->Name);
  return out;
}

// Sets the modifier instead of adding to it, so the field is static and nothing else. The name is
// stored as passed, so callers give the full form, such as "p/A//s".
Ref<Variable> Static(const std::string& name) {
  auto v = Var(name, Int());
  v->Modifier = ModifierStatic;
  return v;
}

// Edits the node it is given and returns that same node, not a copy. The other modifiers stay as
// they were, and the body is dropped along with the abstract bit being set.
Ref<Function> Abstract(Ref<Function> f) {
  f->Modifier = f->Modifier | ModifierAbstract;
  f->Body = nullptr;
  return f;
}

// Stands after "!" as the overload suffix of a function name. Where a base and a derived function
// share it, they count as the same overload.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

TEST(MemberCacheTest, FieldsOfSuperClassesAndGroups) {
  Scope scope = Scope::NewScope();
  scope.Add("p/B", Class("p/B"));
  scope.Add("p/U", MakeNode<TypeUnsupported>());
  // One declaration that holds two fields, with names and types paired by position: x is an Int
  // and y a boolean. The field list has to show them as two separate entries.
  auto group = MakeNode<StatementDeclaration>();
  group->Name = std::vector<std::string>{"x", "y"};
  group->Type = std::vector<Ref<Type>>{Int(), TypeBoolean};
  auto super = TRef("p/B");
  auto a = ClassOf("p/A", {super}, {Var("first", Int()), group, Static("p/A//s"), Fn("p/A//f")});

  FieldList fields = a->Fields(scope);
  // The super-class field comes first, then the declared fields in order. The static field and the
  // function are left out of this list.
  EXPECT_EQ(Names(*fields), (std::vector<std::string>{"@p/B", "first", "x", "y"}));
  const auto& inherited = (*fields)[0];
  EXPECT_EQ(inherited->Type, super) << "typed by the entry as written";
  EXPECT_EQ(inherited->Modifier, ModifierVisibilityPublic);
  EXPECT_EQ((*fields)[3]->Type->String(), TypeBoolean->String());
  // Shared pointers compare by address, so a list computed again with equal contents would fail
  // here.
  EXPECT_EQ(a->Fields(scope), fields) << "the cached list itself";
  EXPECT_EQ(Names(*a->StaticFields(scope)), (std::vector<std::string>{"p/A//s"}));
  // Positions count the super-class field too: "@p/B" is 0, "first" is 1 and "x" is 2. A name that
  // is not found gives 0 as well, so a caller has to look at the flag before using the index.
  EXPECT_EQ(a->FieldIndex(scope, "x"), (std::pair<int64_t, bool>{2, true}));
  EXPECT_EQ(a->FieldIndex(scope, "z"), (std::pair<int64_t, bool>{0, false}));

  // An untranslated super type, or one that leads to an unsupported type, has no field.
  auto b = ClassOf("p/C", {MakeNode<TypeUnsupported>()}, {Var("v", Int())});
  EXPECT_EQ(Names(*b->Fields(scope)), (std::vector<std::string>{"v"}));
  auto c = ClassOf("p/D", {TRef("p/U")}, {Var("v", Int())});
  EXPECT_EQ(Names(*c->Fields(scope)), (std::vector<std::string>{"v"}));

  // A super type that does not resolve at all is a programming error of the caller.
  auto broken = ClassOf("p/E", {TRef("p/Missing")});
  // This query returns a bare list with no room for an error, so the failure shows as a crash.
  // CrashOf gives back the crash's text, which must not be empty.
  EXPECT_NE(CrashOf([&] { broken->Fields(scope); }), "");
}

TEST(MemberCacheTest, FunctionsAndMethods) {
  Scope scope = Scope::NewScope();
  auto ctor = Fn("p/A//<init>");
  ctor->Modifier = ModifierConstructor;
  auto m = MethodOf("p/A//m", TRef("p/A"));
  auto abs = Abstract(MethodOf("p/A//n", TRef("p/A")));
  // Two overloads with the short name "f", one with a digest after the "!" and one with nothing
  // after it. A lookup by "f" has to return both.
  auto f1 = Fn("p/A//f!" + kDigest);
  auto f2 = Fn("p/A//f!");
  auto g = Fn("p/A//g");
  auto a = ClassOf("p/A", {}, {ctor, m, abs, f1, f2, g});
  a->Modifier = ModifierAbstract;

  EXPECT_EQ(Names(a->Functions(scope)), Names({f1, f2, g}));
  // A constructor counts as a method, here and among the implemented ones. The abstract method is
  // listed here and under MethodsAbstract, but not under MethodsImplemented.
  EXPECT_EQ(Names(a->Methods(scope)), Names({ctor, m, abs}));
  EXPECT_EQ(Names(a->MethodsAbstract(scope)), Names({abs}));
  EXPECT_EQ(Names(a->MethodsImplemented(scope)), Names({ctor, m}));
  EXPECT_EQ(Names(a->FunctionsByName(scope, "f")), Names({f1, f2}));
  EXPECT_EQ(Names(a->MethodsByName(scope, "m")), Names({m}));
  // The lookup takes the short name. The full name matches nothing and gives an empty list, not a
  // crash.
  EXPECT_TRUE(a->FunctionsByName(scope, "p/A//f").empty());
  // The lists are copies.
  auto copy = a->Methods(scope);
  copy.clear();
  EXPECT_EQ(a->Methods(scope).size(), 3u);
}

TEST(MemberCacheTest, InheritedMembers) {
  Scope scope = Scope::NewScope();
  auto baseM = MethodOf("p/B//m", TRef("p/B"));
  auto baseAbs = Abstract(MethodOf("p/B//n", TRef("p/B")));
  auto baseF = Fn("p/B//f!" + kDigest);
  // Same short name as baseF but another suffix, so it is a different overload that p/A does not
  // replace.
  auto baseOther = Fn("p/B//f!fedcba9876543210fedcba9876543210");
  auto iface = ClassOf("p/I", {}, {Abstract(MethodOf("p/I//i", TRef("p/I")))});
  iface->Modifier = ModifierInterface | ModifierAbstract;
  auto base = ClassOf("p/B", {}, {baseM, baseAbs, baseF, baseOther});
  // p/I hangs on the base, not on p/A, so its method can be reached from p/A only by going through
  // p/B.
  base->Implements = std::vector<Ref<Type>>{TRef("p/I")};
  scope.Add("p/B", base);
  scope.Add("p/I", iface);
  auto ownM = MethodOf("p/A//m", TRef("p/A"));
  auto ownF = Fn("p/A//f!" + kDigest);
  // p/A is not added to the scope: the queries start from the node itself, and the scope serves to
  // find p/B and p/I by name.
  auto a = ClassOf("p/A", {TRef("p/B")}, {ownM, ownF});

  auto [methods, err] = a->MethodsWithInherited(scope);
  ASSERT_FALSE(err);
  // The overriding method and the overridden one; depth first, so the base's
  // interface comes after the base's own methods.
  EXPECT_EQ(Names(methods), (std::vector<std::string>{"p/A//m", "p/B//m", "p/B//n", "p/I//i"}));
  auto [abstracts, aerr] = a->MethodsAbstractWithInherited(scope);
  ASSERT_FALSE(aerr);
  EXPECT_EQ(Names(abstracts), (std::vector<std::string>{"p/B//n", "p/I//i"}));
  auto [implemented, ierr] = a->MethodsImplementedWithInherited(scope);
  ASSERT_FALSE(ierr);
  // Overriding does not hide a method: p/B//m is still listed after p/A//m. A caller that wants
  // one method per name has to take the first.
  EXPECT_EQ(Names(implemented), (std::vector<std::string>{"p/A//m", "p/B//m"}));
  // Only the inherited function with the same overload suffix is hidden.
  auto [functions, ferr] = a->FunctionsWithInherited(scope);
  ASSERT_FALSE(ferr);
  // Traced: the own function with suffix 0123... stays, the base's function with the same suffix
  // is dropped, and the base's function with suffix fedc... is kept.
  EXPECT_EQ(Names(functions), Names({ownF, baseOther}));

  // An interface's implemented types are not collected, but they are walked.
  auto odd = ClassOf("p/J", {}, {Abstract(MethodOf("p/J//j", TRef("p/J")))});
  odd->Modifier = ModifierInterface | ModifierAbstract;
  odd->Implements = std::vector<Ref<Type>>{TRef("p/I")};
  auto [oddMethods, oerr] = odd->MethodsWithInherited(scope);
  ASSERT_FALSE(oerr);
  EXPECT_EQ(Names(oddMethods), (std::vector<std::string>{"p/J//j"}));
  std::vector<std::string> walked;
  // Returning a null error lets the walk go on to the next method. The walk reaches p/I//i, which
  // the collecting query above leaves out.
  ASSERT_FALSE(odd->WalkMethodsWithInherited(scope, [&](Scope&, const Ref<Function>& f) -> Error {
    walked.push_back(f->Name);
    return nullptr;
  }));
  EXPECT_EQ(walked, (std::vector<std::string>{"p/J//j", "p/I//i"}));
}

TEST(MemberCacheTest, WalkThroughGenericInstances) {
  Scope scope = Scope::NewScope();
  auto t = Param("T");
  auto box = ClassOf("p/Box", {}, {MethodOf("p/Box//get", TRef("p/Box"))});
  box->TypeParameters = std::vector<Ref<TypeGenericParameter>>{t};
  scope.Add("p/Box", box);
  // p/A inherits from an instance of p/Box with p/S put in for T. While the walk visits the
  // members of p/Box, T has to be bound in the scope it hands to the visitor.
  auto a = ClassOf("p/A", {Instance(TRef("p/Box"), {TRef("p/S")})});
  scope.Add("p/S", Class("p/S"));

  int64_t levels = scope.CurrentScopeLevel();
  std::vector<std::string> bound;
  ASSERT_FALSE(a->WalkMethodsWithInherited(scope, [&](Scope& s, const Ref<Function>& f) -> Error {
    // Resolves T in the visitor's scope, which works only while the instance's level is open. p/A
    // has no methods of its own, so the visitor runs once, for p/Box//get.
    auto [r, err] = Resolve(s, TRef("T"));
    bound.push_back(err ? "error" : r->String());
    return nullptr;
  }));
  EXPECT_EQ(bound, (std::vector<std::string>{"reference(p/S)"}));
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);

  // A failing visitor stops the walk; the instance's level is closed all the same.
  Error stop = NewError("stop");
  // The visitor's error comes back as the same object.
  EXPECT_EQ(a->WalkMethodsWithInherited(scope, [&](Scope&, const Ref<Function>&) { return stop; }), stop);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  // A crash leaves the visitor without a normal return, so closing the level must not depend on
  // the walk running to its end. Otherwise T would stay bound for later lookups in this scope.
  EXPECT_NE(CrashOf([&] {
              (void)a->WalkMethodsWithInherited(scope, [](Scope&, const Ref<Function>&) -> Error { PanicWith("boom"); });
            }),
            "");
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);

  // The instance's own queries answer with its class's members.
  auto instance = Instance(TRef("p/Box"), {TRef("p/S")});
  EXPECT_EQ(Names(instance->Methods(scope)), (std::vector<std::string>{"p/Box//get"}));
  EXPECT_EQ(Names(instance->MethodsWithInherited(scope).first), (std::vector<std::string>{"p/Box//get"}));
  auto unknown = Instance(TRef("p/Missing"), {Int()});
  // The same unresolved class shows in two ways: Methods has no error result and crashes, while
  // MethodsWithInherited returns the error.
  EXPECT_NE(CrashOf([&] { unknown->Methods(scope); }), "");
  EXPECT_TRUE(ContainsError(unknown->MethodsWithInherited(scope).second, ErrUnresolvedType));
  auto [fields, ferr] = Fields(scope, instance);
  ASSERT_FALSE(ferr);
  // The instance shares the very list of its class, since the cache is keyed by the class and the
  // type arguments play no part in it.
  EXPECT_EQ(fields, box->Fields(scope));
  EXPECT_EQ(Named(Fields(scope, Int()).second), ErrNotATypeStruct);
}

TEST(MemberCacheTest, AccessExpressions) {
  Scope scope = Scope::NewScope();
  auto c = ClassOf("C", {}, {Var("f", Int()), Static("C//s")});
  auto b = ClassOf("B", {TRef("C")}, {Var("g", Int())});
  auto a = ClassOf("A", {TRef("B")});
  scope.Add("C", c);
  scope.Add("B", b);
  location::CompactFileRange range{location::CompactFileLocation(5), location::CompactFileLocation(9)};

  // The field f sits two classes up, in C, so the access has to pass through the super-class field
  // of each level.
  auto [e, err] = a->ExpressionMemberAccess(scope, MakeNode<Identifier>("e"), "f", range);
  ASSERT_FALSE(err);
  ASSERT_TRUE(e);
  // Read from the inside out: e, then its part for B, then that part's part for C, then f.
  EXPECT_EQ(e->String(), "select(select(select(e, @B), @C), f)");
  EXPECT_EQ(e->CompactFileRange, range);
  auto inner = As<ExpressionSelect>(As<ExpressionSelect>(e)->Element);
  // The outermost select carries the given range. The step to the super class was generated and
  // has no place in the source, so its range is not valid.
  EXPECT_FALSE(inner->CompactFileRange.IsValid());
  EXPECT_FALSE(a->ExpressionMemberAccess(scope, MakeNode<Identifier>("e"), "nothing", range).first);

  auto [fs, ferr] = a->FieldsIncludingInheritedFields(scope);
  ASSERT_FALSE(ferr);
  // Each super class's fields are spliced in right after the field that stands for it. A gives @B;
  // B gives @C and g; C gives f, which lands between @C and g. The static field of C is not
  // included.
  EXPECT_EQ(Names(fs), (std::vector<std::string>{"@B", "@C", "f", "g"}));

  auto [declaring, derr] = a->DeclaringTypeForField(scope, "s");
  ASSERT_FALSE(derr);
  EXPECT_EQ(declaring, c);
  // The query finds instance fields as well as static ones.
  EXPECT_EQ(a->DeclaringTypeForField(scope, "g").first, b);
  auto [none, nerr] = a->DeclaringTypeForField(scope, "nothing");
  // Not finding the field is no error, so a caller has to test the class for null even when the
  // error is empty.
  EXPECT_FALSE(none);
  EXPECT_FALSE(nerr);

  auto [s, serr] = a->ExpressionStaticFieldAccess(scope, "s", range);
  ASSERT_FALSE(serr);
  EXPECT_EQ(s->String(), "C//s") << "named by the declaring class";
  EXPECT_EQ(s->CompactFileRange, range);
  // f exists but is an instance field, so static access gives a null expression.
  EXPECT_FALSE(a->ExpressionStaticFieldAccess(scope, "f", range).first);

  // The target is compared as a class node. The reference would lead to C, but it is not followed,
  // and the result is null without an error.
  auto [up, uerr] = a->ExpressionSuperTypeAccess(scope, MakeNode<Identifier>("e"), TRef("C"));
  ASSERT_FALSE(uerr);
  EXPECT_FALSE(up) << "a reference is no class";
  auto [up2, uerr2] = a->ExpressionSuperTypeAccess(scope, MakeNode<Identifier>("e"), c);
  ASSERT_FALSE(uerr2);
  EXPECT_EQ(up2->String(), "select(select(e, @B), @C)");
  auto self = MakeNode<Identifier>("e");
  // From a class to itself there are no steps, so the expression comes back as the same node with
  // no select around it.
  EXPECT_EQ(a->ExpressionSuperTypeAccess(scope, self, a).first, self);
}

TEST(MemberCacheTest, StaticFieldNames) {
  Scope scope = Scope::NewScope();
  auto a = ClassOf("p/A", {}, {Static("p/A//x"), Static("y")});
  EXPECT_TRUE(a->StaticField(scope, "x"));
  // In a class with a name, a static field is looked up under its full name, here "p/A//y". The
  // field declared as plain "y" does not match.
  EXPECT_FALSE(a->StaticField(scope, "y"));
  auto anonymous = ClassOf("", {}, {Static("x")});
  EXPECT_TRUE(anonymous->StaticField(scope, "x"));
}

TEST(MemberCacheTest, InvalidationAndRemoval) {
  Scope scope = Scope::NewScope();
  auto a = ClassOf("p/A", {}, {Var("x", Int())});
  // Fills the cache entry. Without this query there would be no old list, and y would be found
  // below before any invalidation.
  ASSERT_TRUE(a->Field(scope, "x"));
  FieldList before = a->Fields(scope);
  ASSERT_FALSE(a->AddDeclaration(Var("y", Int())));
  EXPECT_FALSE(a->Field(scope, "y")) << "added members wait for invalidation";
  a->InvalidateMemberCache();
  EXPECT_TRUE(a->Field(scope, "y"));
  EXPECT_EQ(Names(*before), (std::vector<std::string>{"x"})) << "a list handed out stays as it was";

  auto f1 = Fn("p/B//f");
  auto f2 = Fn("p/B//f");
  auto m = MethodOf("p/B//m", TRef("p/B"));
  auto b = ClassOf("p/B", {}, {f1, m, Var("v", Int()), Static("p/B//s")});
  b->Declarations->push_back(f2);  // the same name twice, as a translator may leave it
  // Without entries nothing is filled.
  EXPECT_FALSE(b->UnsafeRemoveMember(f1));
  EXPECT_EQ(b->Functions(scope).size(), 2u);
  // The methods come as a copy and the fields as a shared list. Both are kept to show that the
  // removals below do not reach what a caller already holds.
  auto methodsBefore = b->Methods(scope);
  FieldList fieldsBefore = b->Fields(scope);
  ASSERT_FALSE(b->UnsafeRemoveMember(f1));
  EXPECT_EQ(b->Functions(scope).size(), 1u);
  // Removal goes by name and takes one entry per call. The same f1 is passed again and the
  // remaining "p/B//f" goes, so the count runs 2, 1, 0.
  ASSERT_FALSE(b->UnsafeRemoveMember(f1));
  EXPECT_TRUE(b->Functions(scope).empty());
  // Removal edits the cached lists and not the class: f1, m, v, s and f2 are all still declared.
  EXPECT_EQ(b->Declarations->size(), 5u);
  ASSERT_FALSE(b->UnsafeRemoveMember(m));
  EXPECT_TRUE(b->Methods(scope).empty());
  EXPECT_EQ(methodsBefore.size(), 1u);
  // A new node with the same name is enough, since the field is matched by name and not by
  // identity.
  ASSERT_FALSE(b->UnsafeRemoveMember(Var("v", Int())));
  ASSERT_FALSE(b->UnsafeRemoveMember(Static("p/B//s")));
  EXPECT_TRUE(b->Fields(scope)->empty());
  EXPECT_TRUE(b->StaticFields(scope)->empty());
  EXPECT_EQ(fieldsBefore->size(), 1u) << "removal publishes a new list";
  // An inner class is accepted without an error, while a group declaration or null is refused with
  // one.
  EXPECT_FALSE(b->UnsafeRemoveMember(Class("p/B//Inner")));
  Error err = b->UnsafeRemoveMember(MakeNode<StatementDeclaration>());
  EXPECT_EQ(Named(err), ErrUnsupportedType);
  EXPECT_EQ(Named(b->UnsafeRemoveMember(nullptr)), ErrUnsupportedType);
}

// A class of many fields answers lookups by name from an index: the first field of a
// name, its position, a field renamed after the lists were made under its new name
// only, and what a removal leaves.
TEST(MemberCacheTest, ManyFieldsAreFoundByName) {
  Scope scope = Scope::NewScope();
  std::vector<Ref<Declaration>> members;
  // The positions in members matter below: f0 to f99 take 0 to 99, the second f7 takes 100, and
  // the static fields s0 to s39 take 101 to 140.
  for (int i = 0; i < 100; ++i) members.push_back(Var("f" + std::to_string(i), Int()));
  members.push_back(Var("f7", Int()));  // the same name twice: the first one counts
  for (int i = 0; i < 40; ++i) members.push_back(Static("p/W//s" + std::to_string(i)));
  auto w = ClassOf("p/W", {}, members);
  EXPECT_EQ(raw(w->Field(scope, "f7")), raw(As<Variable>(members[7])));
  EXPECT_EQ(w->FieldIndex(scope, "f99"), (std::pair<int64_t, bool>{99, true}));
  EXPECT_EQ(w->FieldIndex(scope, "g"), (std::pair<int64_t, bool>{0, false}));
  EXPECT_EQ(raw(w->StaticField(scope, "s39")), raw(As<Variable>(members[140])));
  EXPECT_FALSE(w->StaticField(scope, "s40"));
  // Renames the field behind the cache's back, with no invalidation. An index built under "f3"
  // must therefore check a field's current name, and a lookup by the new name must still find it.
  As<Variable>(members[3])->Name = "f3!";
  EXPECT_FALSE(w->Field(scope, "f3"));
  EXPECT_EQ(raw(w->Field(scope, "f3!")), raw(As<Variable>(members[3])));
  ASSERT_FALSE(w->UnsafeRemoveMember(members[7]));
  // With the first f7 gone, the second one at 100 answers for the name. Each field after the gap
  // moves down by one, so f99 goes from 99 to 98.
  EXPECT_EQ(raw(w->Field(scope, "f7")), raw(As<Variable>(members[100])));
  EXPECT_EQ(w->FieldIndex(scope, "f99"), (std::pair<int64_t, bool>{98, true}));
}

TEST(MemberCacheTest, LockReentryCrashesInsteadOfHanging) {
  Scope scope = Scope::NewScope();
  auto a = ClassOf("p/A", {}, {Var("x", Int())});
  std::string crash;
  // The query runs on the thread that already holds the lock, where waiting would never end. The
  // crash is caught inside the callback, so the helper returns normally and releases the lock.
  detail::WithMemberCacheLockHeld([&] { crash = CrashOf([&] { a->Fields(scope); }); });
  // Checks the text as well, so a crash for some other reason does not pass.
  EXPECT_NE(crash.find("member cache lock"), std::string::npos) << crash;
  EXPECT_EQ(a->Fields(scope)->size(), 1u) << "the lock is free again";
}

TEST(MemberCacheTest, FreedClassLeavesNoEntry) {
  Scope scope = Scope::NewScope();
  const Node* address = nullptr;
  {
    auto a = ClassOf("p/A", {}, {Var("x", Int())});
    // A plain address does not keep the class alive, so the class can be freed at the end of this
    // block.
    address = a.raw();
    ASSERT_EQ(a->Fields(scope)->size(), 1u);
  }
  // A new class may take the freed address; it must not see the old lists.
  for (int i = 0; i < 100; ++i) {
    // The allocator cannot be made to reuse an address, so up to 100 classes are tried, each freed
    // before the next. The list is checked once one of them lands on the old address.
    auto b = ClassOf("p/B", {}, {});
    if (b.raw() == address) {
      EXPECT_TRUE(b->Fields(scope)->empty());
      return;
    }
  }
}

// Queries, fills, invalidations and removals of shared classes from eight threads.
// Under ThreadSanitizer this shows that no list is read while another task edits it.
TEST(MemberCacheTest, ConcurrentQueries) {
  Scope scope = Scope::NewScope();
  std::vector<Ref<TypeStruct>> classes;
  for (int i = 0; i < 8; ++i) {
    std::string name = "p/C" + std::to_string(i);
    std::vector<Ref<Type>> inherits;
    // Each class inherits from the one before, so a query on p/C7 goes through all eight classes
    // and touches entries that other threads may be changing.
    if (i > 0) inherits.push_back(TRef("p/C" + std::to_string(i - 1)));
    auto c = ClassOf(name, inherits,
                     {Var("f" + std::to_string(i), Int()), MethodOf(name + "//m", TRef(name)), Fn(name + "//g"),
                      Static(name + "//s")});
    scope.Add(name, c);
    classes.push_back(c);
  }
  // Each task owns a scope; clones are made before the tasks start, since cloning
  // marks the source's levels as shared.
  std::vector<Scope> scopes;
  for (int t = 0; t < 8; ++t) scopes.push_back(scope.Clone());
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      Scope& s = scopes[static_cast<std::size_t>(t)];
      for (int round = 0; round < 200; ++round) {
        // The thread number shifts the start, so in any one round the eight threads work on eight
        // different classes, and over eight rounds each thread visits them all.
        const auto& c = classes[(t + round) % classes.size()];
        // Holding the shared pointer keeps this list alive and unchanged through the loop, even if
        // another thread invalidates the class meanwhile.
        FieldList fields = c->Fields(s);
        for (const auto& f : *fields) {
          if (f->Name.empty()) failures++;
        }
        auto [methods, err] = c->MethodsWithInherited(s);
        if (err || methods.empty()) failures++;
        auto [all, ferr] = c->FieldsIncludingInheritedFields(s);
        if (ferr || all.empty()) failures++;
        if (!c->StaticField(s, "s")) failures++;
        (void)c->FunctionsByName(s, "g");
        // Each thread hits this in 12 of its 200 rounds; thread 0, for example, in rounds 0, 17,
        // 34 and so on up to 187.
        if (round % 17 == t) c->InvalidateMemberCache();
        // No field has this name, so the removal path runs against the readers while the contents
        // stay the same. That is why the checks above can expect every member in every round.
        if (round % 31 == t) (void)c->UnsafeRemoveMember(Var("nothing", Int()));
      }
    });
  }
  // The threads use the scopes and the counter by reference, so they must all have ended before
  // the counter is read and those locals go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(MemberCacheTest, ReservedAndInheritedNames) {
  EXPECT_EQ(ReservedIdentifier("get"), "@@get");
  EXPECT_EQ(InheritedFieldName("p/B"), "@p/B");
  struct Case {
    const char* name;
    bool reserved, inherited;
  };
  // The two kinds exclude each other: "@@get" also begins with "@" but counts as reserved and not
  // as inherited. A lone "@" counts as inherited, though no class name follows it.
  for (const Case& c : {Case{"", false, false}, Case{"x", false, false}, Case{"@p/B", false, true},
                        Case{"@@get", true, false}, Case{"@", false, true}}) {
    EXPECT_EQ(IsReservedIdentifier(c.name), c.reserved) << c.name;
    EXPECT_EQ(IsInheritedFieldName(c.name), c.inherited) << c.name;
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
