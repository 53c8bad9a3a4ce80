#include "task/large_stack_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "task/stack_test_support.h"

namespace kelvatrix::task {
namespace {

using testing::Deep;

TEST(ForEachOnLargeStacks, RunsEachPieceOnceWithALargeStack) {
  for (std::size_t workers : {0, 1, 3, 50}) {
    std::vector<std::atomic<int>> runs(40);
    std::vector<int> depth(40, -1);
    ForEachOnLargeStacks(runs.size(), workers, [&](std::size_t i) {
      ++runs[i];
      depth[i] = Deep(20000);
    });
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].load(), 1) << workers << " workers, piece " << i;
      EXPECT_EQ(depth[i], 20000) << workers << " workers, piece " << i;
    }
  }
  ForEachOnLargeStacks(0, 4, [](std::size_t) { FAIL() << "no piece to run"; });
}

TEST(ForEachOnLargeStacks, ACrashReachesTheCallerAfterEveryThreadStopped) {
  std::atomic<int> running{0};
  try {
    ForEachOnLargeStacks(200, 4, [&](std::size_t i) {
      ++running;
      if (i == 7 || i == 150) {
        --running;
        throw std::runtime_error("piece " + std::to_string(i));
      }
      --running;
    });
    FAIL() << "no crash raised";
  } catch (const std::runtime_error& e) {
    // Piece 150 may not run at all once 7 crashed; when it does, 7 still wins.
    EXPECT_STREQ(e.what(), "piece 7");
  }
  EXPECT_EQ(running.load(), 0);
}

// A thread bound to one core (as taskset or a container's cpuset binds a process)
// gets one worker, however many cores the machine has.
TEST(WorkersForCores, CountsTheCoresTheProcessMayRunOn) {
  std::size_t bound = 0, limited = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    bound = WorkersForCores(64);
    limited = WorkersForCores(0);
  }).join();
  EXPECT_EQ(bound, 1u);
  EXPECT_EQ(limited, 1u);
  EXPECT_GE(WorkersForCores(64), 1u);
  EXPECT_LE(WorkersForCores(64), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace kelvatrix::task
