/*
 * Exercises a path's state directly, without running handlers: variable versions, temporaries,
 * memory objects and references, scope levels and calls, data access, constraints and item chains.
 * Many tests clone a path, change one side and check that the other kept its state, since a fork
 * must not leak writes in either direction. Misuse that panics is caught through CrashesWith and
 * CrashMessage, while failures that are returned are checked as errors. A randomized test compares
 * many forked paths with a plain model, and the last test releases very long chains.
 */
#include "symbolicexecution/path.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::CrashesWith;
using testing::CrashMessage;
using testing::EngineScope;
using testing::NamedFunction;

// Gives an empty string when the last constraint is not a declaration or declares no name, so a
// mismatch fails the expectation instead of crashing the test.
std::string lastDeclaredName(const Path& p) {
  auto d = ast::As<ast::StatementDeclaration>(p.LastConstraint());
  return d && d->Name && !d->Name->empty() ? d->Name->front() : "";
}

TEST(Path, VersionsContinueIndependentlyOnBothSidesOfAClone) {
  auto p = Path::NewPath(EngineScope());
  EXPECT_EQ(p->AddVariable("x", ast::TypeInteger32)->Name, "x_0");
  EXPECT_EQ(p->SetVariable("x")->Name, "x_1");
  // Both sides start from x_1, so each one's next write is x_2. The source then moves on to x_3
  // while the clone stays at x_2.
  auto c = p->Clone();
  EXPECT_EQ(p->SetVariable("x")->Name, "x_2");
  EXPECT_EQ(c->SetVariable("x")->Name, "x_2");
  EXPECT_EQ(p->SetVariable("x")->Name, "x_3");
  EXPECT_EQ(c->Variable("x")->Name, "x_2");
  EXPECT_EQ(c->currentSSAIndexForName("x"), 2);
  EXPECT_TRUE(p->Defined("x"));
  EXPECT_FALSE(p->Defined("y"));
}

TEST(Path, AVariableAddedOnACloneIsUnseenByItsSource) {
  auto p = Path::NewPath(EngineScope());
  p->AddVariable("x", ast::TypeInteger32);
  auto c = p->Clone();
  c->AddVariable("y", ast::TypeBoolean);
  // Covers the global level too: a clone that wrote into a shared global level would show "g" on
  // the source.
  c->AddGlobalVariable("g", ast::TypeBoolean);
  EXPECT_EQ(c->Variable("y")->Name, "y_0");
  EXPECT_FALSE(p->scope.Get("y"));
  EXPECT_FALSE(p->scope.Get("g"));
  EXPECT_FALSE(p->Defined("y"));
  EXPECT_EQ(p->Variable("x")->Name, "x_0");
}

TEST(Path, SSANamesSplitAtTheLastUnderscoreBeforeDigits) {
  struct Case {
    std::string name;
    std::string base;
    uint64_t index;
  };
  // "_1_2" shows that only the last underscore splits, since the base is itself a name with a
  // number. The last entry is the largest index that fits in 64 bits.
  for (const auto& c : std::vector<Case>{{"a_b_12", "a_b", 12}, {"x_0", "x", 0}, {"@m_1_0", "@m_1", 0},
                                         {"_1_2", "_1", 2}, {"x_18446744073709551615", "x", UINT64_MAX}}) {
    auto s = nameAndIndexOfSSAVariableName(c.name);
    EXPECT_EQ(s.name, c.base) << c.name;
    EXPECT_EQ(s.index, c.index) << c.name;
  }
  // Each name breaks one rule: no underscore, no digits, an empty base, a letter after the digits,
  // an index one above the 64-bit maximum, and an empty name.
  for (std::string bad : {"x", "x_", "_1", "x_1a", "x_18446744073709551616", ""}) {
    EXPECT_TRUE(CrashesWith([&] { nameAndIndexOfSSAVariableName(bad); }, ErrInvalidEncodingForData)) << bad;
  }
}

TEST(Path, TemporariesAreNamedAfterTheirBase) {
  auto p = Path::NewPath(EngineScope());
  auto one = ast::NewLiteralInteger(ast::TypeInteger32, "1");
  auto a = p->AddTemporary("idx", one);
  ASSERT_FALSE(a.err);
  EXPECT_EQ(a.name, "@t_idx_0");
  // Each base has its own counter: "idx" is at 1 here, while the empty base below starts again
  // from 0 and leaves the base out of the name.
  EXPECT_EQ(p->AddTemporary("idx", one).name, "@t_idx_1");
  EXPECT_EQ(p->AddTemporary("", one).name, "@t_0");
  EXPECT_EQ(p->AddTemporaryVariableName(""), "@t_1");
  // The temporary is entered under its version name, and its value is its declaration.
  EXPECT_TRUE(p->scope.Get("@t_idx_0"));
  EXPECT_EQ(lastDeclaredName(*p), "@t_0");
  // Three temporaries with values gave three declarations. The name reserved by
  // AddTemporaryVariableName added none.
  EXPECT_EQ(p->ConstraintCount(), 3u);

  // A reference already has a name to use, so it comes back unchanged under the name of its
  // target, with no new variable and no constraint.
  auto r = ast::MakeNode<VariableReference>("@m_0", ast::TypeInteger32, "@m_0_0", 0);
  auto t = p->AddTemporary("idx", r);
  EXPECT_EQ(t.name, "@m_0_0");
  EXPECT_EQ(t.expression.raw(), r.raw());
  EXPECT_EQ(p->ConstraintCount(), 3u);
}

TEST(Path, MemoryObjectsAreCountedAcrossAClone) {
  auto p = Path::NewPath(EngineScope());
  auto five = ast::NewLiteralInteger(ast::TypeInteger32, "5");
  // The first object has number 0. Its reference carries the plain name, the first version and the
  // outermost level, and its type is a pointer because an integer is not an array.
  auto m0 = p->MemoryCreate(ast::TypeInteger32, five);
  EXPECT_EQ(m0->Name, "@m_0");
  EXPECT_EQ(m0->Reference, "@m_0_0");
  EXPECT_EQ(m0->ScopeLevelIndex, 0);
  EXPECT_TRUE(ast::IsA<ast::TypePointer>(*m0->Type));
  // The object holds the address of the value.
  auto d = ast::As<ast::StatementDeclaration>(p->LastConstraint());
  ASSERT_TRUE(d && d->Value && d->Value->size() == 1);
  auto amp = ast::As<ast::ExpressionUnary>(d->Value->front());
  ASSERT_TRUE(amp);
  EXPECT_EQ(amp->Operator, "&");

  // The clone takes over a count of 1, so both sides call their next object "@m_1" without
  // affecting each other.
  auto c = p->Clone();
  EXPECT_EQ(p->MemoryCreate(ast::TypeInteger32, nullptr)->Name, "@m_1");
  EXPECT_EQ(c->MemoryCreate(ast::TypeInteger32, nullptr)->Name, "@m_1");

  auto array = ast::MakeNode<ast::TypeArray>();
  array->Type = ast::TypeInteger32;
  array->IndexType = ast::TypeInteger64;
  array->Size = 3;
  auto m2 = p->MemoryCreate(array, nullptr);
  EXPECT_TRUE(ast::IsA<ast::TypeArray>(*m2->Type));
  EXPECT_TRUE(CrashesWith([&] { p->MemoryCreate(ast::MakeNode<ast::TypePointer>(ast::TypeInteger32), nullptr); },
                          ErrMalformedData));
}

TEST(Path, WritesThroughAReferenceAreSeenByReadsOfTheOldReference) {
  auto p = Path::NewPath(EngineScope());
  auto m = p->MemoryCreate(ast::TypeInteger32, nullptr);
  // `m` itself still names "@m_0_0". It resolves to "@m_0_1" because resolving goes through the
  // scope entry of "@m_0", which the write replaced.
  auto next = p->ReferenceSet(m);
  EXPECT_EQ(next->Reference, "@m_0_1");
  EXPECT_EQ(p->ReferenceResolve(m)->Name, "@m_0_1");

  // A variable aliasing the object reads its current version.
  auto q = p->AddVariable("q", m->Type);
  p->ReferenceOfReference(q, next);
  EXPECT_EQ(p->FormulaVariableName("q").name, "@m_0_1");
  auto got = p->Get("q");
  ASSERT_FALSE(got.err);
  auto ref = ast::As<VariableReference>(got.value);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Reference, "@m_0_1");

  // Level 9 is beyond the open levels, so the level check fails before the name is looked up.
  auto bad = ast::MakeNode<VariableReference>("r", ast::TypeInteger32, "@m_0_0", 9);
  EXPECT_TRUE(CrashesWith([&] { p->ReferenceResolve(bad); }, ErrUnknownScopeLevel));
  // Get reports an unknown name as an error, unlike Variable and SetVariable, which panic on one.
  EXPECT_TRUE(ContainsError(p->Get("nope").err, ErrUnknownVariable));
}

TEST(Path, ASliceReferringToItselfNamesItsPreviousVersion) {
  auto p = Path::NewPath(EngineScope());
  // No size is set, which makes this array type a slice.
  auto slice = ast::MakeNode<ast::TypeArray>();
  slice->Type = ast::TypeInteger32;
  slice->IndexType = ast::TypeInteger64;
  p->AddVariable("s", slice);
  // "s" is now at s_1. Referring to itself moves it back to s_0, and since `v` is the node held in
  // the scope, the reference's own name becomes s_0 as well.
  auto v = p->SetVariable("s");
  p->Reference(v, "s");
  auto r = ast::As<VariableReference>(p->scope.Get("s"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Reference, "s_0");
  EXPECT_EQ(r->Name, "s_0");
}

TEST(Path, MisuseCrashesWithTheNamedErrors) {
  auto p = Path::NewPath(EngineScope());
  EXPECT_TRUE(CrashesWith([&] { p->Variable("nope"); }, ErrUnknownVariable));
  EXPECT_TRUE(CrashesWith([&] { p->SetVariable("nope"); }, ErrUnknownVariable));
  // A type entered under a name is found by the lookup but is not a variable, hence a different
  // error from the unknown name above.
  p->scope.Add("T", ast::TypeInteger32);
  EXPECT_TRUE(CrashesWith([&] { p->Variable("T"); }, ErrNotAVariable));
  EXPECT_EQ(CrashMessage([&] { p->popFlow(); }), "Must not pop from empty flow stack");
  p->AddVariable("x", ast::TypeInteger32);
  // The scope refuses a second entry of the same name in a level. The count below is still 1, so
  // the refusal must come before a version is used up.
  EXPECT_NE(CrashMessage([&] { p->AddVariable("x", ast::TypeInteger32); }), "");
  // A refused variable makes no version.
  EXPECT_EQ(p->SSACount("x"), 1u);
}

TEST(Path, ClonedCallStacksAndLevelsAreIndependent) {
  auto p = Path::NewPath(EngineScope());
  auto f = NamedFunction("f");
  ASSERT_FALSE(p->Call(f, {}));
  auto c = p->Clone();
  // The clone opens and closes a level inside the call before it returns, so the return has to
  // find the call's own level on top again.
  c->Push();
  c->AddVariable("y", ast::TypeInteger32);
  c->Pop();
  ASSERT_FALSE(c->Return());
  EXPECT_EQ(p->scope.Stack.size(), 1u);
  EXPECT_EQ(p->metrics.RecursionDepthOf(f.get()), 1);
  EXPECT_EQ(c->metrics.RecursionDepthOf(f.get()), 0);
  // The clone's only call has already ended, so another return finds no function. That is a
  // returned error, not a panic.
  EXPECT_TRUE(ContainsError(c->Return(), ErrEmptyStack));
}

TEST(Path, PoppingASharedLevelOnACloneLeavesTheSourceAlone) {
  auto p = Path::NewPath(EngineScope());
  p->Push();
  p->AddVariable("x", ast::TypeInteger32);
  // The clone is taken while the pushed level is open, so the level and its variable belong to
  // both paths until one of them pops it.
  auto c = p->Clone();
  c->Pop();
  EXPECT_FALSE(c->scope.Get("x"));
  EXPECT_EQ(p->Variable("x")->Name, "x_0");
  EXPECT_EQ(p->dataAccess.Levels(), 2u);
  EXPECT_EQ(c->dataAccess.Levels(), 1u);
  // The last data-access level stays, and so do the scope's levels.
  EXPECT_EQ(CrashMessage([&] { c->Pop(); }), "cannot remove last scope level");
  // The scope of a new path has more levels than its data access, so the two counts differ and
  // only move together. The refused pop left the scope at 3, which shows that nothing was removed
  // before the check.
  EXPECT_EQ(c->scope.CurrentScopeLevel(), 3);

  // Without a marked global level there is nowhere to put a global variable. The expectation after
  // the crash makes sure that no version of "g" was left behind.
  auto unmarked = ast::Scope::NewScope();
  unmarked.UnmarkGlobal();
  auto q = Path::NewPath(std::move(unmarked));
  EXPECT_EQ(CrashMessage([&] { q->AddGlobalVariable("g", ast::TypeInteger32); }), "global scope level is not marked");
  EXPECT_FALSE(q->Defined("g"));
}

TEST(Path, AnArrayIsItsOwnMemoryObject) {
  auto p = Path::NewPath(EngineScope());
  auto array = ast::MakeNode<ast::TypeArray>();
  array->Type = ast::TypeInteger32;
  array->IndexType = ast::TypeInteger64;
  array->Size = 2;
  auto value = ast::MakeNode<ast::LiteralComposite>();
  value->Type = array;
  value->Values = std::vector<ast::Ref<ast::Expression>>{};
  auto m = p->MemoryCreate(array, value);
  auto d = ast::As<ast::StatementDeclaration>(p->LastConstraint());
  // The value is the very node passed in, without the "&" that a non-array object gets, since the
  // array is the object itself.
  ASSERT_TRUE(d && d->Value);
  EXPECT_EQ(d->Value->front().raw(), value.raw());
  EXPECT_EQ(d->Name->front(), "@m_0_0");
  EXPECT_TRUE(ast::IsA<ast::TypeArray>(*m->Type));
  // Memory objects live in the outermost level.
  EXPECT_TRUE(p->scope.GetFromLevel("@m_0", 0));
}

TEST(Path, TheThirtiethNestedCallHitsTheRecursionLimit) {
  auto p = Path::NewPath(EngineScope());
  auto f = NamedFunction("f");
  // Makes one call less than the limit, 29 with the 30 that the stack size below expects, and each
  // must succeed.
  for (int i = 1; i < ExecutionMaxRecursionDepth.load(); ++i) ASSERT_FALSE(p->Call(f, {})) << i;
  Error e = p->Call(f, {});
  auto problem = std::dynamic_pointer_cast<const Problem>(e);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->Message, "test generation stopped because the maximum recursion depth was reached");
  EXPECT_EQ(problem->Severity, ProblemSeverityInfo);
  // The refused call counts as well: the stack holds 30 entries although the last call returned a
  // problem.
  EXPECT_EQ(p->scope.Stack.size(), 30u);
}

TEST(Path, NilChecksAreNeededUnlessTheLastAccessWasARead) {
  auto p = Path::NewPath(EngineScope());
  auto id = ast::MakeNode<ast::Identifier>("p");
  // Nothing has been accessed yet, so the check is needed. The read then makes it unnecessary, and
  // the write brings the need back.
  EXPECT_TRUE(p->NeedsNilDereferenceCheck(id).value);
  ASSERT_FALSE(p->ReadAccess(id));
  EXPECT_FALSE(p->NeedsNilDereferenceCheck(id).value);
  ASSERT_FALSE(p->WriteAccess(id));
  EXPECT_TRUE(p->NeedsNilDereferenceCheck(id).value);
  // A literal names no variable, so the access is accepted without being recorded.
  EXPECT_FALSE(p->ReadAccess(ast::NewLiteralInteger(ast::TypeInteger32, "1")));
}

TEST(Path, ConditionsTrailsAndFlowsOfAClonePartFromTheSource) {
  auto p = Path::NewPath(EngineScope());
  auto t = ast::MakeNode<ast::Identifier>("a");
  // Puts one entry into each kind of state a path carries, so that the changes on the clone below
  // can be told apart from the source for each of them.
  p->AddConstraint(t);
  p->Cover(t, coverage::NodeCoverageTrue);
  p->pushFlow(flowKindReturning);
  p->addOptimization(t, nullptr, OptimizeAssert, "");
  p->SetStash("k", reflect::Any(std::string("v")));
  auto c = p->Clone();
  c->AddConstraint(ast::MakeNode<ast::Identifier>("b"));
  c->Cover(t, coverage::NodeCoverageTrue);
  c->popFlow();
  c->popOptimization();
  c->SetStash("k", reflect::Any(std::string("w")));
  EXPECT_EQ(p->ConstraintCount(), 1u);
  EXPECT_EQ(c->Constraints().size(), 2u);
  EXPECT_EQ(c->Constraints()[0].raw(), t.raw());
  EXPECT_EQ(p->nodeCoverageCount(t.get(), coverage::NodeCoverageTrue), 1);
  // The clone counts the cover made before the fork as well as its own, while the source sees only
  // the first.
  EXPECT_EQ(c->nodeCoverageCount(t.get(), coverage::NodeCoverageTrue), 2);
  EXPECT_EQ(p->DeferredFlows().size(), 1u);
  EXPECT_EQ(p->Optimizations().size(), 1u);
  EXPECT_EQ(*p->Stash("k")->As<std::string>(), "v");
  EXPECT_EQ(*c->Stash("k")->As<std::string>(), "w");
  // The source takes back its only constraint. Popping once more on the empty condition is misuse
  // and crashes.
  p->PopConstraint();
  EXPECT_EQ(p->ConstraintCount(), 0u);
  EXPECT_NE(CrashMessage([&] { p->PopConstraint(); }), "");
}

// The condition recorded satisfiable is known again by its cells: comments change no
// answer, a new constraint, a new type or the character bound may.
TEST(Path, TheConditionRecordedSatisfiableIsKnownWithoutAScript) {
  // The struct is registered so that the AddType call further down has a type to resolve.
  auto scope = EngineScope();
  auto c = ast::MakeNode<ast::TypeStruct>();
  c->Name = "C";
  scope.AddGlobal("C", c);
  auto p = Path::NewPath(std::move(scope));
  // A new path has nothing recorded, so even its empty condition is not known to be satisfiable.
  EXPECT_FALSE(p->SatisfiableAsRecorded());
  p->AddConstraint(ast::MakeNode<ast::Identifier>("a"));
  p->RecordSatisfiable(nullptr, 0);
  EXPECT_TRUE(p->SatisfiableAsRecorded());
  p->AddConstraint(ast::MakeNode<SMTComment>("note"));
  EXPECT_TRUE(p->SatisfiableAsRecorded());

  auto clone = p->Clone();
  EXPECT_TRUE(clone->SatisfiableAsRecorded());
  // Remembers the length before the fork's own constraint. Asked about that many constraints only,
  // the clone still knows the answer although its full condition has grown past the record.
  const std::size_t before = clone->ConstraintCount();
  clone->AddConstraint(ast::MakeNode<ast::Identifier>("b"));
  EXPECT_FALSE(clone->SatisfiableAsRecorded());
  EXPECT_TRUE(clone->SatisfiableAsRecorded(before));
  EXPECT_TRUE(p->SatisfiableAsRecorded());

  // The same constraint made again is another cell: only the solver knows it.
  p->PopConstraint();
  // Two pops, because the comment added above counts as a constraint of its own and lies on top of
  // "a".
  p->PopConstraint();
  p->AddConstraint(ast::MakeNode<ast::Identifier>("a"));
  EXPECT_FALSE(p->SatisfiableAsRecorded());
  p->RecordSatisfiable(nullptr, 0);
  ASSERT_FALSE(p->AddType(ast::MakeNode<ast::TypeReference>("C")));
  EXPECT_FALSE(p->SatisfiableAsRecorded());
  // Recorded again so that only the character bound can be what undoes the answer in the last
  // check.
  p->RecordSatisfiable(nullptr, 0);
  p->boundedCharacters = true;
  EXPECT_FALSE(p->SatisfiableAsRecorded());
}

TEST(Path, ItemChainsAreCopiedWithTheirResults) {
  auto root = std::make_shared<PathItem>(ast::MakeNode<ast::Identifier>("r"), nullptr);
  auto child = std::make_shared<PathItem>(ast::MakeNode<ast::Identifier>("c"), root);
  // Only the root gets results. The clone must copy that list and keep the child's results unset
  // rather than turn them into an empty list.
  root->Results = std::vector<ast::Ref<ast::Expression>>{ast::MakeNode<ast::Identifier>("v")};
  child->Phase = 2;
  auto copy = PathItem::Clone(child);
  ASSERT_TRUE(copy && copy->Parent);
  EXPECT_NE(copy.get(), child.get());
  EXPECT_NE(copy->Parent.get(), root.get());
  EXPECT_EQ(copy->Phase, 2u);
  EXPECT_EQ(copy->Parent->Results->size(), 1u);
  // Clearing the copied list would empty the root's as well if the two items shared it.
  copy->Parent->Results->clear();
  EXPECT_EQ(root->Results->size(), 1u);
  EXPECT_FALSE(copy->Results.has_value());
  EXPECT_EQ(PathItem::Clone(nullptr), nullptr);
}

// Random forks and writes: every path keeps exactly what was done on it and its
// ancestors before the fork, whatever its clones do.
TEST(Path, RandomForksNeverLeakWritesAcrossPaths) {
  // What a path should hold, kept in plain containers that are copied by value at each fork and
  // therefore cannot share anything.
  struct Model {
    std::vector<std::string> constraints;
    std::map<std::string, uint64_t> versions;
    std::size_t optimizations = 0;
    std::size_t trail = 0;
  };
  std::vector<std::pair<PathRef, Model>> paths;
  paths.emplace_back(Path::NewPath(EngineScope()), Model{});
  // A fixed seed, so a failure comes back with the same sequence of steps.
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    auto& [p, m] = paths[rng() % paths.size()];
    switch (rng() % 6) {
      case 0:
        if (paths.size() < 40) {
          auto c = p->Clone();
          Model copy = m;
          // Growing the vector can move its elements and leave `p` and `m` dangling, so neither
          // may be used after this line in the same step.
          paths.emplace_back(c, copy);
        }
        break;
      case 1: {
        // The step number makes each constraint's name unique, so one that leaks into another path
        // shows up as a difference in the final comparison.
        std::string name = "c" + std::to_string(step);
        p->AddConstraint(ast::MakeNode<ast::Identifier>(name));
        m.constraints.push_back(name);
        break;
      }
      case 2:
        if (!m.constraints.empty()) {
          p->PopConstraint();
          m.constraints.pop_back();
        }
        break;
      case 3: {
        std::string base = "v" + std::to_string(rng() % 5);
        // The model gives the next index and then advances: a base not used before starts at 0,
        // the next use gives 1. With only five bases, forks often use the same one.
        EXPECT_EQ(p->newSSAVariableName(base, false), ssaVariableName(base, m.versions[base]++));
        break;
      }
      case 4:
        p->addOptimization(ast::MakeNode<ast::Identifier>("o"), nullptr, OptimizeMinimize, "");
        ++m.optimizations;
        break;
      case 5:
        p->Cover(ast::MakeNode<ast::Identifier>("n"), coverage::NodeCoverageTrue);
        ++m.trail;
        break;
    }
  }
  for (const auto& [p, m] : paths) {
    std::vector<std::string> got;
    for (const auto& c : p->Constraints()) got.push_back(ast::As<ast::Identifier>(c)->Name);
    EXPECT_EQ(got, m.constraints);
    for (const auto& [base, n] : m.versions) EXPECT_EQ(p->SSACount(base), n);
    EXPECT_EQ(p->Optimizations().size(), m.optimizations);
    std::size_t trail = 0;
    // The trail is a chain linked from the newest entry to its parents, so its length is found by
    // walking it.
    for (auto i = p->CoverageTrail().get(); i != nullptr; i = i->Parent.get()) ++trail;
    EXPECT_EQ(trail, m.trail);
  }
}

TEST(Path, LongChainsAreReleasedWithoutRecursion) {
  auto p = Path::NewPath(EngineScope());
  auto t = ast::MakeNode<ast::Identifier>("a");
  PathItemRef item;
  // 300000 links are enough that releasing them with one nested destructor call per link could
  // exhaust the stack. The test has no expectations: it passes when both resets below return.
  for (int i = 0; i < 300000; ++i) {
    p->AddConstraint(t);
    p->Cover(t, coverage::NodeCoverageTrue);
    item = std::make_shared<PathItem>(t, item);
  }
  p.reset();
  item.reset();
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
