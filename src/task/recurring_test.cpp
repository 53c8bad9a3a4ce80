#include "task/recurring.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace kelvatrix::task {
namespace {

using namespace std::chrono_literals;

TEST(RecurringTest, CancelledRightAwayRunsOnceAndSignals) {
  WaitGroup wg;
  std::atomic<int> runs{0};
  auto [ctx, cancel] = WithCancel(Background());
  BackgroundRecurring(ctx, wg, 1h, [&] { ++runs; });
  cancel();
  wg.Wait();
  EXPECT_EQ(runs, 1);
}

TEST(RecurringTest, RunsAtEveryTickUntilTheContextEnds) {
  WaitGroup wg;
  std::atomic<int> a{0}, b{0};
  auto [ctx, cancel] = WithCancel(Background());
  BackgroundRecurring(ctx, wg, 20ms, [&] { ++a; });
  BackgroundRecurring(ctx, wg, 20ms, [&] { ++b; });
  std::this_thread::sleep_for(210ms);
  cancel();
  wg.Wait();
  const int seenA = a, seenB = b;
  EXPECT_GE(seenA, 4);
  EXPECT_LE(seenA, 12);
  EXPECT_GE(seenB, 4);
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(a, seenA);  // nothing runs after the wait group was signalled
}

TEST(RecurringTest, TicksMissedDuringASlowJobCollapse) {
  WaitGroup wg;
  std::atomic<int> runs{0};
  auto [ctx, cancel] = WithCancel(Background());
  BackgroundRecurring(ctx, wg, 10ms, [&] {
    if (++runs == 1) std::this_thread::sleep_for(100ms);  // misses about ten ticks
  });
  std::this_thread::sleep_for(125ms);
  cancel();
  wg.Wait();
  // The slow run, one for the collapsed ticks, then one or two more: far fewer
  // than the twelve ticks that passed.
  EXPECT_GE(runs, 2);
  EXPECT_LE(runs, 6);
}

}  // namespace
}  // namespace kelvatrix::task
