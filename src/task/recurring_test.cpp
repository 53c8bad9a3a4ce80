#include "task/recurring.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>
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
  const auto start = std::chrono::steady_clock::now();
  BackgroundRecurring(ctx, wg, 20ms, [&] { ++a; });
  BackgroundRecurring(ctx, wg, 20ms, [&] { ++b; });
  // A loaded machine runs fewer ticks in a given time, never more: wait for four of
  // each, and allow no more runs than ticks went by (plus the first at once).
  for (int i = 0; i < 3000 && (a < 4 || b < 4); ++i) std::this_thread::sleep_for(10ms);
  cancel();
  const auto ticks = (std::chrono::steady_clock::now() - start) / 20ms;
  wg.Wait();
  const int seenA = a, seenB = b;
  EXPECT_GE(seenA, 4);
  EXPECT_LE(seenA, ticks + 1);
  EXPECT_GE(seenB, 4);
  EXPECT_LE(seenB, ticks + 1);
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(a, seenA);  // nothing runs after the wait group was signalled
}

TEST(RecurringTest, TicksMissedDuringASlowJobCollapse) {
  using Clock = std::chrono::steady_clock;
  WaitGroup wg;
  std::mutex mu;
  std::vector<Clock::time_point> starts;
  Clock::time_point slowEnd;
  auto [ctx, cancel] = WithCancel(Background());
  BackgroundRecurring(ctx, wg, 10ms, [&] {
    auto now = Clock::now();
    std::size_t n;
    {
      std::lock_guard lock(mu);
      starts.push_back(now);
      n = starts.size();
    }
    if (n == 1) {
      std::this_thread::sleep_for(100ms);  // misses about ten ticks
      std::lock_guard lock(mu);
      slowEnd = Clock::now();
    }
  });
  for (int i = 0; i < 20000; ++i) {
    {
      std::lock_guard lock(mu);
      if (starts.size() >= 5) break;
    }
    std::this_thread::sleep_for(1ms);
  }
  cancel();
  wg.Wait();
  std::lock_guard lock(mu);
  ASSERT_GE(starts.size(), 2u);
  // One run for all the missed ticks, then the ticker's own pace: a queue of missed
  // ticks would run ten times at once. A late wake-up only spreads the runs out, so
  // the window starts at the first run after the slow one.
  auto firstAfter = std::find_if(starts.begin(), starts.end(), [&](auto t) { return t >= slowEnd; });
  ASSERT_NE(firstAfter, starts.end());
  int soonAfter = 0;
  for (auto t : starts) soonAfter += t >= *firstAfter && t < *firstAfter + 5ms;
  EXPECT_LE(soonAfter, 2);
}

}  // namespace
}  // namespace kelvatrix::task
