// Clones of mocks share the expressions but own their lists.

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Checks both halves of the clone: the nodes and lists are new, while the type and the argument
// expressions are the same objects.
TEST(MockCloneTest, NewListsOverSharedExpressions) {
  auto arg = Lit(TypeInteger32, "1");
  auto result = Lit(TypeBoolean, "true");
  auto entry = MakeNode<MockEntry>("p/I//M", std::vector<Ref<Expression>>{arg}, std::vector<Ref<Expression>>{result});
  auto bare = MakeNode<MockEntry>("p/I//N", std::vector<Ref<Expression>>{}, std::nullopt);
  auto mock = MakeNode<Mock>(TRef("p/I"), std::vector<Ref<MockEntry>>{entry, bare});
  // Sets a range on the source so that its absence from the clone can be seen.
  mock->CompactFileRange.Start = location::NewCompactFileLocationRaw(1, 2, 3);

  auto c = mock->Clone();
  EXPECT_EQ(c->Type.raw(), mock->Type.raw());
  EXPECT_EQ(c->CompactFileRange, location::NoCompactFileRange);
  // Holds although the ranges differ, so the comparison must not take them into account.
  EXPECT_EQ(CompareNodes(c.raw(), mock.raw()), 0);
  ASSERT_TRUE(c->Calls);
  ASSERT_EQ(c->Calls->size(), 2u);
  const auto& e = (*c->Calls)[0];
  EXPECT_NE(e.raw(), entry.raw()) << "entries are cloned";
  EXPECT_EQ(e->MethodName, "p/I//M");
  EXPECT_EQ((*e->Arguments)[0].raw(), arg.raw()) << "expressions are shared";
  EXPECT_EQ((*e->ReturnArguments)[0].raw(), result.raw());
  EXPECT_FALSE((*c->Calls)[1]->Arguments) << "an empty list becomes absent";
  // Emptying the clone's list must leave the source entry with its one argument, which fails if
  // both use one list.
  e->Arguments->clear();
  EXPECT_EQ(entry->Arguments->size(), 1u);

  // Unlike an entry's argument lists, `Calls` keeps the difference between empty and absent.
  auto empty = MakeNode<Mock>(TRef("p/I"), std::vector<Ref<MockEntry>>{});
  ASSERT_TRUE(empty->Clone()->Calls) << "a present empty list stays present";
  EXPECT_TRUE(empty->Clone()->Calls->empty());
  EXPECT_FALSE(MakeNode<Mock>(TRef("p/I"), std::nullopt)->Clone()->Calls);
}

}  // namespace
}  // namespace kelvatrix::model::ast
