/*
 * Checks a scope as a stack of named levels: marking and removing levels, adding and finding
 * names, cloning, and the errors and crashes that misuse must give. Each test builds its own
 * Scope, so no state passes between tests. Level indexes start at 0 for the outermost level, while
 * CurrentScopeLevel and PopToScopeLevel deal in counts, so a scope with one level has count 1 and
 * index 0. Forbidden operations run inside CrashOf, which returns the crash text, or an empty
 * string when nothing crashed.
 */
#include "model/ast/scope.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/resolve_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using testing::CrashOf;

// The text given here is what String() returns later, which lets a test tell which of several
// nodes under one name it got back.
Ref<Node> Id(const std::string& n) { return MakeNode<Identifier>(n); }

TEST(ScopeTest, FreshScope) {
  Scope s = Scope::NewScope();
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
  EXPECT_FALSE(s.HasDependencyLevel());
  // A fresh scope's only level already serves as the global one, so no MarkGlobal is needed, and
  // GetLocal finds the name because global and innermost level coincide.
  s.AddGlobal("g", Id("g"));
  EXPECT_TRUE(s.GetLocal("g"));
  EXPECT_EQ(CrashOf([&] { s.Pop(); }), "cannot remove last scope level");
}

TEST(ScopeTest, UsualLayoutProtectsItsLevels) {
  Scope s = Scope::NewScope();
  s.MarkDependency();
  s.MarkDependency();  // the same level again is harmless
  s.Push();
  // This moves the global mark from index 0 to index 1. Dependencies then lie at index 0, and
  // neither of the two levels may be popped.
  s.MarkGlobal();
  EXPECT_EQ(CrashOf([&] { s.Pop(); }), "cannot remove the global scope level");
  s.Push();
  EXPECT_EQ(CrashOf([&] { s.MarkDependency(); }), "dependency scope level already set");
  // The argument is the count to keep: keeping 1 of 3 levels would drop the global level at index
  // 1, and keeping 0 would drop them all.
  EXPECT_EQ(CrashOf([&] { s.PopToScopeLevel(1); }), "cannot remove the global scope level");
  EXPECT_EQ(CrashOf([&] { s.PopToScopeLevel(0); }), "cannot remove all scope levels");
  // This Pop succeeds, which also shows that the refused calls before it removed nothing: the
  // third level was still there to take.
  EXPECT_EQ(CrashOf([&] { s.Pop(); }), "");
  s.UnmarkGlobal();
  EXPECT_EQ(CrashOf([&] { s.AddGlobal("x", Id("x")); }), "global scope level is not marked");
}

TEST(ScopeTest, EngineLayoutProtectsTheDependencyLevel) {
  // Here the order is reversed: the global level stays at index 0 and the dependency level lies
  // above it at index 1. The protection follows the marks, not fixed positions.
  Scope s = Scope::NewScope();
  s.Push();
  s.MarkDependency();
  EXPECT_TRUE(s.HasDependencyLevel());
  EXPECT_EQ(CrashOf([&] { s.Pop(); }), "cannot remove the dependency scope level");
  s.Push();
  EXPECT_EQ(CrashOf([&] { s.PopToScopeLevel(1); }), "cannot remove the dependency scope level");
}

TEST(ScopeTest, LookupFromTheInnermostLevel) {
  Scope s = Scope::NewScope();
  auto outer = Id("outer"), inner = Id("inner");
  s.Add("x", outer);
  s.Push();
  s.Add("x", inner);
  EXPECT_EQ(s.Get("x"), inner);
  // The second value is the index of the level where the name was found. For an unknown name it is
  // -1, beside a null node.
  EXPECT_EQ(s.GetWithScope("x").second, 1);
  EXPECT_EQ(s.GetWithScope("y"), (std::pair<Ref<Node>, int64_t>{nullptr, -1}));
  s.Pop();
  EXPECT_EQ(s.Get("x"), outer);
}

TEST(ScopeTest, AddingAndRemovingNames) {
  Scope s = Scope::NewScope();
  s.Add("x", Id("first"));
  // A second Add of a name in the same level crashes instead of replacing, and the text tells the
  // global level from any other. The same name in a different level is allowed and shadows the
  // outer one.
  EXPECT_EQ(CrashOf([&] { s.Add("x", Id("again")); }), "node \"x\" already defined in global scope level");
  s.Push();
  s.Add("y", Id("first"));
  EXPECT_EQ(CrashOf([&] { s.Add("y", Id("again")); }), "node \"y\" already defined in current scope level");
  s.AddIfNotExists("y", Id("second"));
  EXPECT_EQ(s.Get("y")->String(), "first");
  EXPECT_EQ(CrashOf([&] { s.UnsafeRemoveLocal("z"); }), "node \"z\" does not in current scope level");
  s.UnsafeRemoveLocal("y");
  EXPECT_FALSE(s.Get("y"));
  s.Set("x", Id("replaced"));  // replaced in the outer level that holds it
  EXPECT_EQ(s.GetFromLevel("x", 0)->String(), "replaced");
  EXPECT_FALSE(s.GetLocal("x"));
  EXPECT_EQ(CrashOf([&] { s.Set("nope", Id("n")); }), "node \"nope\" not found");
  // Removing an absent global name does nothing, unlike UnsafeRemoveLocal, which crashes on one.
  s.UnsafeRemoveGlobalIfExists("nope");
  s.UnsafeRemoveGlobalIfExists("x");
  EXPECT_FALSE(s.Get("x"));
}

TEST(ScopeTest, SelfReferentialTypeReference) {
  Scope s = Scope::NewScope();
  std::string want = ErrSelfReferentialTypeReference->Text();
  // A name bound to a reference to itself could never be resolved to a type. The check also looks
  // through a pointer, while a reference to some other name, as with U, is accepted.
  EXPECT_EQ(CrashOf([&] { s.Add("T", MakeNode<TypeReference>("T")); }), want);
  EXPECT_EQ(CrashOf([&] { s.Add("T", MakeNode<TypePointer>(MakeNode<TypeReference>("T"))); }), want);
  EXPECT_EQ(CrashOf([&] { s.Add("U", MakeNode<TypeReference>("T")); }), "");
}

TEST(ScopeTest, OverloadedFunctionsAreFiled) {
  auto fn = [](const std::string& name) {
    auto f = MakeNode<Function>();
    f->Name = name;
    return f;
  };
  std::string h1(32, 'a'), h2(32, 'b');
  Scope s = Scope::NewScopeWithOverloadedFunctions();
  // Filing goes by the key, not by the node's own name: the part before "!" is the group, and what
  // follows may be a 32-character hash or nothing. The three functions share the group "a/B//m" in
  // the order they were added.
  s.Add("a/B//m!" + h1, fn("1"));
  s.Add("a/B//m!" + h2, fn("2"));
  s.Add("a/B//m!", fn("3"));
  s.Push();
  // A level opened later has its own overload table, so the mode chosen at construction carries
  // over to new levels.
  ASSERT_TRUE(s.Scopes[1].Read().OverloadedFunctions);
  const auto& filed = s.Scopes[0].Read().OverloadedFunctions->at("a/B//m");
  ASSERT_EQ(filed.size(), 3u);
  EXPECT_EQ(filed[0]->Name, "1");
  EXPECT_EQ(filed[2]->Name, "3");
  Scope plain = Scope::NewScope();
  plain.Add("a/B//m!" + h1, fn("1"));
  EXPECT_FALSE(plain.Scopes[0].Read().OverloadedFunctions);
}

TEST(ScopeTest, ClonesAreIsolated) {
  Scope src = Scope::NewScope();
  src.Add("shared", Id("before"));
  src.Push();
  src.Add("local", Id("before"));
  Scope clone = src.Clone();
  clone.Add("x", Id("clone"));
  EXPECT_FALSE(src.Get("x"));
  // The level holding "shared" existed before the clone was made. A write on either side has to go
  // to a copy of its own, or this change would show through in the clone.
  src.Set("shared", Id("after"));
  EXPECT_EQ(clone.Get("shared")->String(), "before");
  EXPECT_EQ(src.Get("shared")->String(), "after");
  src.UnsafeRemoveLocal("local");
  EXPECT_TRUE(clone.Get("local"));
  // Both pop the shared levels independently.
  clone.Pop();
  // The clone is down to one level, yet the source still counts two.
  EXPECT_EQ(src.CurrentScopeLevel(), 2);
  EXPECT_TRUE(src.GetLocal("x") == nullptr);
  src.Push();
  src.Add("y", Id("src"));
  EXPECT_FALSE(clone.Get("y"));
}

TEST(ScopeTest, EnteringAtALevelCopiesOnlyWhatItWrites) {
  Scope src = Scope::NewScope();
  src.Add("x", Id("outer"));
  src.Push();
  src.Add("x", Id("inner"));
  Scope clone = src.Clone();
  // The write goes to exactly the named level, although an inner level also has an x. Set would
  // have replaced the inner one, which it meets first.
  clone.SetInLevel(0, "x", Id("replaced"));
  clone.AddToLevel(0, "m", Id("object"));
  EXPECT_EQ(clone.GetFromLevel("x", 0)->String(), "replaced");
  EXPECT_EQ(src.GetFromLevel("x", 0)->String(), "outer");
  EXPECT_FALSE(src.Get("m"));
  EXPECT_EQ(clone.Get("x")->String(), "inner");
  EXPECT_EQ(CrashOf([&] { clone.AddToLevel(0, "m", Id("again")); }),
            "node \"m\" already defined in global scope level");
  // Two levels exist, so only indexes 0 and 1 are valid. Both one past the end and a negative
  // index crash.
  EXPECT_EQ(CrashOf([&] { clone.SetInLevel(2, "x", Id("y")); }), "scope level 2 does not exist");
  EXPECT_EQ(CrashOf([&] { clone.AddToLevel(-1, "x", Id("y")); }), "scope level -1 does not exist");
}

// Workers clone one scope at the same time and write into their clones; the source is
// only read. (Run under the thread sanitizer build as well.)
TEST(ScopeTest, ConcurrentClonesOfOneScope) {
  Scope src = Scope::NewScope();
  src.Add("shared", Id("before"));
  src.Push();
  std::vector<std::string> seen(8);
  {
    // The workers live in an inner block because the destructor of std::jthread joins. By the end
    // of the block all threads have finished, so the checks below read their results without a
    // race.
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      workers.emplace_back([&src, &seen, i] {
        for (int round = 0; round < 200; ++round) {
          Scope mine = src.Clone();
          mine.Add("own", Id("w" + std::to_string(i)));
          mine.Set("shared", Id("changed"));
          // Each worker writes only its own element, and the vector got its full size beforehand,
          // so no lock is needed.
          seen[i] = mine.Get("own")->String();
        }
      });
    }
  }
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], "w" + std::to_string(i));
  EXPECT_EQ(src.Get("shared")->String(), "before");
  EXPECT_FALSE(src.Get("own"));
  // With no clone left, the source writes its own levels again.
  src.Add("later", Id("x"));
  EXPECT_TRUE(src.GetLocal("later"));
}

TEST(ScopeTest, GetTypeErrors) {
  Scope s = Scope::NewScope();
  s.Add("v", MakeNode<Variable>());
  s.Add("t", TypeInteger32);
  auto [t, err] = s.GetType("t");
  EXPECT_EQ(t, TypeInteger32);
  EXPECT_EQ(err, nullptr);
  // An entry that exists but is no type gives a different error from a name that is missing.
  EXPECT_TRUE(ContainsError(s.GetType("v").second, ErrNotAType));
  Error missing = s.GetType("missing").second;
  ASSERT_NE(missing, nullptr);
  // An unknown type arrives as a Problem with a severity, with ErrUnknownType still to be found
  // inside it.
  auto* p = dynamic_cast<const Problem*>(missing.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Severity, ProblemSeverityError);
  EXPECT_TRUE(ContainsError(missing, ErrUnknownType));
}

TEST(ScopeTest, EnsureScopeLevel) {
  Scope s = Scope::NewScope();
  // The scope already has the wanted count, so nothing is recorded even though reporting is on.
  EnsureScopeLevel(s, 1, Id("n"), true);
  EXPECT_TRUE(s.Violations.empty());
  s.Push();
  s.Push();
  // With the last argument false, surplus levels are removed silently. With true they are removed
  // as well, but a violation is recorded, one for the whole call even when two levels were left
  // open.
  EnsureScopeLevel(s, 1, Id("n"), false);
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
  EXPECT_TRUE(s.Violations.empty());
  s.Push();
  s.Push();
  EnsureScopeLevel(s, 1, Id("n"), true);
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
  ASSERT_EQ(s.Violations.size(), 1u);
  EXPECT_TRUE(ContainsError(s.Violations[0], ErrScopeLeak));
}

TEST(ScopeTest, ScopedPopsAlsoOnCrash) {
  Scope s = Scope::NewScope();
  Error boom = NewError("boom");
  // The body's error is handed back as it is. When the body crashes, the crash passes through to
  // the caller, but only after the level has been removed, which the final count confirms.
  EXPECT_EQ(s.Scoped([&] { return boom; }), boom);
  EXPECT_THROW(s.Scoped([]() -> Error { PanicWith("crash"); }), Panic);
  EXPECT_EQ(s.CurrentScopeLevel(), 1);
}

}  // namespace
}  // namespace kelvatrix::model::ast
