#include "task/wait_group.h"

#include "model/errors/panic.h"

namespace kelvatrix::task {

void WaitGroup::Add(int n) {
  std::lock_guard lock(mu_);
  count_ += n;
  if (count_ < 0) PanicWith("sync: negative WaitGroup counter");
  // Notified under the lock: a waiter that returns may destroy the group at once.
  if (count_ == 0) cv_.notify_all();
}

void WaitGroup::Wait() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return count_ == 0; });
}

}  // namespace kelvatrix::task
