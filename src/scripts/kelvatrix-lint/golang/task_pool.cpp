/*
 * Worker threads take tasks from one queue under one mutex, while RunAll blocks until the count of
 * unfinished tasks is zero.
 */
#include "scripts/kelvatrix-lint/golang/task_pool.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

TaskPool::TaskPool(std::size_t workers) {
  // Without a worker RunAll would wait forever.
  if (workers == 0) workers = 1;
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.Join();
}

void TaskPool::RunAll(std::vector<std::function<void()>>& tasks) {
  std::unique_lock lock(mu_);
  // The queue holds pointers into the caller's vector, which stay valid because RunAll returns
  // only after the tasks have ended.
  for (auto& t : tasks) queue_.push_back(&t);
  running_ += tasks.size();
  ready_.notify_all();
  done_.wait(lock, [this] { return running_ == 0; });
}

void TaskPool::Work() {
  std::unique_lock lock(mu_);
  for (;;) {
    ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping alone does not end a worker; queued tasks are drained first.
    if (queue_.empty()) return;
    std::function<void()>* t = queue_.front();
    queue_.pop_front();
    lock.unlock();
    (*t)();
    lock.lock();
    if (--running_ == 0) done_.notify_all();
  }
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
