#pragma once
// `TaskPool`: a fixed set of large-stack threads that run batches of tasks.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "task/large_stack_thread.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// Runs batches of tasks on `workers` threads. A task must not let a crash
/// escape (its thread would end the process): the caller catches inside it.
class TaskPool {
 public:
  explicit TaskPool(std::size_t workers);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  /// Starts every task, in order, and returns once all of them have ended.
  void RunAll(std::vector<std::function<void()>>& tasks);

 private:
  void Work();

  std::mutex mu_;
  std::condition_variable ready_, done_;
  std::deque<std::function<void()>*> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<task::LargeStackThread> threads_;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
