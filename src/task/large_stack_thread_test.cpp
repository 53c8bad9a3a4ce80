#include "task/large_stack_thread.h"

#include <atomic>

#include <gtest/gtest.h>

namespace kelvatrix::task {
namespace {

// Recurses with a frame of about 4 KiB per level; 20,000 levels need ~80 MiB, far
// beyond the default 8 MiB stack.
int Deep(int n) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(n);
  if (n == 0) return frame[0];
  return Deep(n - 1) + 1 + frame[0] * 0;
}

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
    c = std::move(b);
  }
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace kelvatrix::task
