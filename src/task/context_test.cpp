/*
 * Checks how contexts end, by cancel, deadline or parent, and that the error, descriptor, waits
 * and callbacks agree on it. Several tests depend on real time, so they use short deadlines with
 * generous upper bounds on the waiting.
 */
#include "task/context.h"

#include <poll.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace kelvatrix::task {
namespace {

using namespace std::chrono_literals;
using Clock = Context::Clock;

bool FdReady(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  // poll returns 0 on a timeout and -1 on failure, so only 1 means the descriptor is ready. A
  // timeout of 0 tests the state without waiting.
  return ::poll(&p, 1, timeoutMs) == 1;
}

TEST(ContextTest, BackgroundNeverEnds) {
  Context bg = Background();
  EXPECT_EQ(bg.Err(), nullptr);
  EXPECT_FALSE(bg.Deadline().has_value());
  EXPECT_FALSE(bg.Wait(10ms));
  EXPECT_FALSE(FdReady(bg.Fd(), 0));
  EXPECT_FALSE(Context());  // absent
  EXPECT_EQ(Context().Err(), nullptr);
}

TEST(ContextTest, CancelReachesDerivedContextsAndCallbacks) {
  auto [parent, cancelParent] = WithCancel(Background());
  auto [child, cancelChild] = WithCancel(parent);
  auto [grandchild, cancelGrandchild] = WithTimeout(child, 1h);
  std::atomic<int> calls{0};
  Registration reg = grandchild.AfterDone([&] { ++calls; });
  // Adds 100 so that a run after Stop would show up as 101 instead of 1.
  Registration dropped = grandchild.AfterDone([&] { calls += 100; });
  dropped.Stop();
  const int fd = grandchild.Fd();
  EXPECT_FALSE(FdReady(fd, 0));

  // Callbacks run on the cancelling thread, down to the grandchild, so the checks below need no
  // waiting.
  cancelParent();
  EXPECT_EQ(parent.Err(), ErrCanceled);
  EXPECT_EQ(child.Err(), ErrCanceled);
  EXPECT_EQ(grandchild.Err(), ErrCanceled);
  EXPECT_TRUE(FdReady(fd, 0));
  EXPECT_EQ(calls, 1);
  cancelParent();  // twice is harmless
  cancelGrandchild();
  EXPECT_EQ(calls, 1);

  // A callback registered after the end runs at once.
  Registration late = child.AfterDone([&] { calls += 10; });
  EXPECT_EQ(calls, 11);
  cancelChild();
}

TEST(ContextTest, CancellingAChildLeavesTheParentRunning) {
  auto [parent, cancelParent] = WithCancel(Background());
  auto [child, cancelChild] = WithCancel(parent);
  cancelChild();
  EXPECT_EQ(child.Err(), ErrCanceled);
  EXPECT_EQ(parent.Err(), nullptr);
  cancelParent();
}

TEST(ContextTest, DeadlinePasses) {
  // Taken before the context is made, so the measured time cannot fall short of the timeout.
  auto start = Clock::now();
  auto [ctx, cancel] = WithTimeout(Background(), 100ms);
  ASSERT_TRUE(ctx.Deadline().has_value());
  EXPECT_TRUE(FdReady(ctx.Fd(), 5000));
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_EQ(ctx.Err(), ErrDeadlineExceeded);
  EXPECT_TRUE(ctx.Wait());
  cancel();
  EXPECT_EQ(ctx.Err(), ErrDeadlineExceeded);  // the first end stays

  auto [past, cancelPast] = WithDeadline(Background(), Clock::now() - 1s);
  EXPECT_EQ(past.Err(), ErrDeadlineExceeded);
  cancelPast();
}

TEST(ContextTest, ATimeoutBeyondTheClocksRangeNeverEnds) {
  // Both values exceed what is left of the clock's range. If now were 1000 ticks, the limit would
  // be max - 1000, and the second timeout, max - 500, is still above it.
  for (auto timeout : {Clock::duration::max(), Clock::duration::max() - Clock::now().time_since_epoch() / 2}) {
    auto [ctx, cancel] = WithTimeout(Background(), timeout);
    EXPECT_FALSE(ctx.Wait(std::chrono::milliseconds(50)));
    EXPECT_EQ(ctx.Err(), nullptr);
    cancel();
    EXPECT_EQ(ctx.Err(), ErrCanceled);
  }
}

TEST(ContextTest, EarlierParentDeadlineWins) {
  auto [parent, cancelParent] = WithTimeout(Background(), 80ms);
  auto [child, cancelChild] = WithTimeout(parent, 1h);
  // The child inherits the earlier deadline and starts no timer; its error arrives from the
  // parent.
  EXPECT_EQ(child.Deadline(), parent.Deadline());
  EXPECT_TRUE(child.Wait(5s));
  EXPECT_EQ(child.Err(), ErrDeadlineExceeded);
  cancelChild();
  cancelParent();
}

TEST(ContextTest, DeadlineCallbackMayCancelItsOwnContext) {
  auto [ctx, cancel] = WithTimeout(Background(), 20ms);
  std::atomic<bool> ran{false};
  Registration reg = ctx.AfterDone([&ran, cancel = cancel] {
    cancel();  // runs on the timer's thread: must neither deadlock nor join itself
    ran = true;
  });
  EXPECT_TRUE(ctx.Wait(5s));
  // Wait can return as soon as the error is set, before the callback has run, so ran is polled for
  // at least 500 ms before giving up.
  for (int i = 0; i < 500 && !ran; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(ran);
  cancel();
}

TEST(ContextTest, ConcurrentCancelsAndWaits) {
  for (int round = 0; round < 50; ++round) {
    // The 1 ms deadline races with the cancels from threads 1 and 3, while threads 0 and 2 only
    // wait. Either error may win, so the test checks only that the context ended.
    auto [ctx, cancel] = WithTimeout(Background(), 1ms);
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([ctx = ctx, cancel = cancel, i] {
        if (i % 2) cancel();
        ctx.Wait();
      });
    }
    // Destroying the jthreads joins them, so a waiter that was never woken would hang the test
    // here.
    threads.clear();
    EXPECT_TRUE(ctx.IsDone());
  }
}

}  // namespace
}  // namespace kelvatrix::task
