#pragma once
// `WaitGroup`: waits for a set of tasks to finish (Go's sync.WaitGroup).

#include <condition_variable>
#include <mutex>

namespace kelvatrix::task {

/// Counts running tasks; `Wait` returns once the count is back at zero. The group
/// must outlive every task that will call `Done`.
class WaitGroup {
 public:
  WaitGroup() = default;
  WaitGroup(const WaitGroup&) = delete;
  WaitGroup& operator=(const WaitGroup&) = delete;

  /// Adds `n` (may be negative) to the count; a count below zero is a programming error.
  void Add(int n);
  /// Marks one task as finished.
  void Done() { Add(-1); }
  /// Blocks until the count is zero.
  void Wait();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  long count_ = 0;
};

}  // namespace kelvatrix::task
