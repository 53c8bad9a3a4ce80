/*
 * Exercises the access records of one path: the last access kind per name, aliases, scope levels,
 * clones, and the nodes and pops that are refused. Most checks build nodes by name and go through
 * one lookup helper, which also expects that lookup to succeed. The scope argument is null in
 * every call here, so these cases rest on names and levels alone. A table at the end checks a
 * separate query, which decides whether a block consists of exactly one unsupported statement.
 */
#include "model/ast/flow/data_access.h"

#include <gtest/gtest.h>

#include "model/ast/flow/unsupported.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast::flow {
namespace {

Ref<Node> Id(const std::string& name) { return MakeNode<Identifier>(name); }

// Uses EXPECT because the fatal ASSERT macros return void and cannot stand in a function with a
// result. A failed lookup is reported but the test goes on.
bool LastRead(const DataAccess& d, const std::string& name) {
  auto [read, err] = d.IsLastAccessRead(nullptr, Id(name));
  EXPECT_EQ(err, nullptr);
  return read;
}

TEST(DataAccess, LastAccessPerIdentifier) {
  DataAccess d;
  EXPECT_FALSE(LastRead(d, "x"));  // nothing recorded
  ASSERT_EQ(d.Read(nullptr, Id("x")), nullptr);
  EXPECT_TRUE(LastRead(d, "x"));
  // The write replaces the earlier read instead of adding to it, so the answer turns false
  // although x has been read before.
  ASSERT_EQ(d.Write(nullptr, Id("x")), nullptr);
  EXPECT_FALSE(LastRead(d, "x"));
  ASSERT_EQ(d.Read(nullptr, Id("x")), nullptr);
  EXPECT_TRUE(LastRead(d, "x"));
  EXPECT_FALSE(LastRead(d, "y"));
}

TEST(DataAccess, VariablesAndIdentifiersShareARecord) {
  DataAccess d;
  auto v = MakeNode<Variable>();
  v->Name = "x";
  ASSERT_EQ(d.Read(nullptr, v), nullptr);
  EXPECT_TRUE(LastRead(d, "x"));
  // The query takes the variable node as well, so both node kinds lead to the name "x" when
  // recording and when asking.
  EXPECT_TRUE(d.IsLastAccessRead(nullptr, v).first);
}

TEST(DataAccess, AliasesAreFollowedOnce) {
  DataAccess d;
  d.RegisterAlias("a", "x");
  ASSERT_EQ(d.Read(nullptr, Id("a")), nullptr);
  EXPECT_TRUE(LastRead(d, "a"));
  EXPECT_TRUE(LastRead(d, "x"));
  // b stands for a, not for x: a read of b is recorded for a.
  d.RegisterAlias("b", "a");
  ASSERT_EQ(d.Write(nullptr, Id("x")), nullptr);
  // Following aliases to the end would put this read on x and overwrite the write above; the next
  // expectation would then fail.
  ASSERT_EQ(d.Read(nullptr, Id("b")), nullptr);
  EXPECT_FALSE(LastRead(d, "x"));
  EXPECT_FALSE(LastRead(d, "a"));  // a resolves to x, which was written
  EXPECT_TRUE(LastRead(d, "b"));   // b resolves to a, which was read
}

TEST(DataAccess, LevelsHideOuterRecords) {
  DataAccess d;
  ASSERT_EQ(d.Read(nullptr, Id("x")), nullptr);
  d.Push();
  // Only the innermost level is consulted, so the outer read of x does not count here.
  EXPECT_FALSE(LastRead(d, "x"));
  d.RegisterAlias("a", "x");
  // This write lands in the inner level and vanishes with Pop, which is why x counts as read again
  // afterwards.
  ASSERT_EQ(d.Write(nullptr, Id("x")), nullptr);
  d.Pop();
  EXPECT_TRUE(LastRead(d, "x"));
  // The alias of the removed level is gone: a read of a is a's own record.
  ASSERT_EQ(d.Read(nullptr, Id("a")), nullptr);
  // If a still stood for x, this write would also change the answer for a; a stays read because it
  // has its own record.
  ASSERT_EQ(d.Write(nullptr, Id("x")), nullptr);
  EXPECT_TRUE(LastRead(d, "a"));
}

TEST(DataAccess, ClonesAreIsolated) {
  DataAccess origin;
  ASSERT_EQ(origin.Read(nullptr, Id("x")), nullptr);
  origin.Push();
  ASSERT_EQ(origin.Read(nullptr, Id("y")), nullptr);
  DataAccess clone = origin.Clone();
  EXPECT_EQ(clone.Levels(), 2u);
  EXPECT_TRUE(LastRead(clone, "y"));

  ASSERT_EQ(clone.Write(nullptr, Id("y")), nullptr);
  clone.RegisterAlias("a", "y");
  EXPECT_TRUE(LastRead(origin, "y"));
  EXPECT_FALSE(LastRead(clone, "y"));
  // The clone's alias does not reach the origin: a is its own name there.
  ASSERT_EQ(origin.Write(nullptr, Id("y")), nullptr);
  ASSERT_EQ(origin.Read(nullptr, Id("a")), nullptr);
  EXPECT_FALSE(LastRead(origin, "y"));
  EXPECT_FALSE(LastRead(clone, "a"));  // a is y in the clone, last written

  // Opposite accesses to a name that neither side knew when the clone was made: each side must see
  // its own.
  ASSERT_EQ(origin.Write(nullptr, Id("z")), nullptr);
  ASSERT_EQ(clone.Read(nullptr, Id("z")), nullptr);
  EXPECT_FALSE(LastRead(origin, "z"));
  EXPECT_TRUE(LastRead(clone, "z"));

  // The clone drops to one level while the origin keeps two. Once both are popped, each still
  // holds its own copy of the outer read of x.
  clone.Pop();
  EXPECT_EQ(origin.Levels(), 2u);
  origin.Pop();
  EXPECT_TRUE(LastRead(origin, "x"));
  EXPECT_TRUE(LastRead(clone, "x"));
}

TEST(DataAccess, RefusesOtherNodesAndTheLastPop) {
  DataAccess d;
  auto lit = MakeNode<Literal>();
  Error err = d.Read(nullptr, lit);
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedASTNode));
  // A null node is refused with the same error as a node of the wrong kind.
  EXPECT_TRUE(ContainsError(d.Write(nullptr, nullptr), ErrUnsupportedASTNode));
  auto [read, e] = d.IsLastAccessRead(nullptr, lit);
  EXPECT_FALSE(read);
  EXPECT_TRUE(ContainsError(e, ErrUnsupportedASTNode));
  try {
    d.Pop();
    FAIL() << "popped the last level";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "cannot remove last scope level");
  }
}

TEST(NodeHasOnlyUnsupportedPaths, Blocks) {
  // Wraps the statements in a list that is present even when it has no elements, so "empty list"
  // differs from "empty", whose block has no list set.
  auto block = [](std::vector<Ref<Statement>> l) { return MakeNode<StatementBlock>(List<Ref<Statement>>{std::move(l)}); };
  struct Case {
    std::string name;
    Ref<Node> node;
    bool want;
  };
  std::vector<Case> cases = {
      {"one unsupported", block({MakeNode<Unsupported>()}), true},
      {"empty", MakeNode<StatementBlock>(), false},
      {"empty list", block({}), false},
      {"other statement", block({MakeNode<StatementReturn>()}), false},
      {"two unsupported", block({MakeNode<Unsupported>(), MakeNode<Unsupported>()}), false},
  };
  for (const auto& c : cases) {
    auto [got, err] = NodeHasOnlyUnsupportedPaths(c.node);
    EXPECT_EQ(err, nullptr) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
  }
  // A node that is not a block gives an error along with false, whereas an empty block is a plain
  // false.
  auto [got, err] = NodeHasOnlyUnsupportedPaths(MakeNode<StatementIf>());
  EXPECT_FALSE(got);
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedASTNode));
}

}  // namespace
}  // namespace kelvatrix::model::ast::flow
