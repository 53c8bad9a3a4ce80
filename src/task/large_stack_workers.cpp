#include "task/large_stack_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "task/large_stack_thread.h"

namespace kelvatrix::task {

void ForEachOnLargeStacks(std::size_t count, std::size_t workers, const std::function<void(std::size_t)>& fn) {
  if (count == 0) return;
  workers = std::clamp<std::size_t>(workers, 1, count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> crashed{false};
  std::mutex mu;
  std::size_t crashedAt = count;
  std::exception_ptr crash;
  auto work = [&] {
    for (std::size_t i; !crashed && (i = next++) < count;) {
      try {
        fn(i);
      } catch (...) {
        std::lock_guard lock(mu);
        if (i < crashedAt) {
          crashedAt = i;
          crash = std::current_exception();
        }
        crashed = true;
      }
    }
  };
  {
    std::vector<LargeStackThread> threads;
    threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  }  // joined
  if (crash) std::rethrow_exception(crash);
}

namespace {

// The cores this process may run on, else the machine's: a process bound to some
// (taskset, a container's cpuset) that started a worker for every core of the
// machine had them wait on one another.
std::size_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  return std::thread::hardware_concurrency();
}

}  // namespace

std::size_t WorkersForCores(std::size_t limit) {
  return std::clamp<std::size_t>(UsableCores(), 1, std::max<std::size_t>(limit, 1));
}

}  // namespace kelvatrix::task
