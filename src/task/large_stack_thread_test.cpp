/*
 * Checks that a large-stack thread carries a recursion 20,000 levels deep, and that its function
 * runs once however the handle is moved.
 */
#include "task/large_stack_thread.h"

#include <atomic>

#include <gtest/gtest.h>

#include "task/stack_test_support.h"

namespace kelvatrix::task {
namespace {

using testing::Deep;

TEST(LargeStackThread, RunsDeepRecursionAndJoins) {
  std::atomic<int> result{-1};
  {
    LargeStackThread t([&] { result = Deep(20000); });
    EXPECT_TRUE(t.Joinable());
    t.Join();
    EXPECT_FALSE(t.Joinable());
    t.Join();  // harmless
  }
  EXPECT_EQ(result.load(), 20000);
}

TEST(LargeStackThread, DestructorAndMoveJoinOnce) {
  std::atomic<int> runs{0};
  {
    LargeStackThread a([&] { ++runs; });
    LargeStackThread b(std::move(a));
    EXPECT_FALSE(a.Joinable());
    EXPECT_TRUE(b.Joinable());
    LargeStackThread c;
    // Both moves pass the running thread on, so only c still has it to join when the scope ends,
    // before runs is read.
    c = std::move(b);
  }
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace kelvatrix::task
