/*
 * Drives the collector directly, without a trace reader, through replaced ids, parent cycles and
 * repeated arranging.
 */
#include "trace/task_collector.h"

#include <gtest/gtest.h>

namespace kelvatrix::trace {
namespace {

TEST(TaskCollectorTest, ReplacesATaskCreatedAgainUnderItsId) {
  TaskCollector tasks;
  tasks.Begin(1, 0, "first", 10);
  ASSERT_EQ(tasks.Log(1, "k", "v"), nullptr);
  tasks.Begin(1, 0, "second", 20);
  ASSERT_EQ(tasks.End(1, 30), nullptr);
  ASSERT_EQ(tasks.Arrange(), nullptr);
  ASSERT_EQ(tasks.Roots().size(), 1u);
  EXPECT_EQ(tasks.Roots()[0]->Name, "second");
  EXPECT_TRUE(tasks.Roots()[0]->Logs.empty());
  EXPECT_EQ(tasks.Roots()[0]->EndTime, 30);
}

// Tasks 1 and 2 name each other and task 3 names itself. All those parents exist, so `Arrange`
// reports no error, yet only task 4 becomes a root.
TEST(TaskCollectorTest, LeavesTasksWhoseParentsFormACycleOutOfTheTrees) {
  TaskCollector tasks;
  tasks.Begin(1, 2, "a", 1);
  tasks.Begin(2, 1, "b", 2);
  tasks.Begin(3, 3, "own parent", 3);
  tasks.Begin(4, 0, "root", 4);
  ASSERT_EQ(tasks.Arrange(), nullptr);
  ASSERT_EQ(tasks.Roots().size(), 1u);
  EXPECT_EQ(tasks.Roots()[0]->Name, "root");
}

// Without the clearing at the start of `Arrange`, the second call would leave two roots and list
// the child twice.
TEST(TaskCollectorTest, ArrangesAgainFromScratch) {
  TaskCollector tasks;
  tasks.Begin(1, 0, "root", 1);
  tasks.Begin(2, 1, "child", 2);
  ASSERT_EQ(tasks.Arrange(), nullptr);
  ASSERT_EQ(tasks.Arrange(), nullptr);
  ASSERT_EQ(tasks.Roots().size(), 1u);
  EXPECT_EQ(tasks.Roots()[0]->Children.size(), 1u);
}

}  // namespace
}  // namespace kelvatrix::trace
