/*
 * Keeps a process-wide count of live marks and one flag. AbandonWork sets the flag after seeing a
 * count above zero, WorkAbandoned polls it, and the destructor that takes the count from 1 to 0
 * clears it.
 */
#include "task/abandonable_work.h"

#include <atomic>

namespace kelvatrix::task {

namespace {

std::atomic<int> active{0};
std::atomic<bool> abandoned{false};

}  // namespace

AbandonableWork::AbandonableWork() { active.fetch_add(1); }

AbandonableWork::~AbandonableWork() {
  // The next work starts afresh.
  if (active.fetch_sub(1) == 1) abandoned.store(false);
}

bool AbandonWork() {
  if (active.load() == 0) return false;
  abandoned.store(true);
  return true;
}

const Error& ErrWorkAbandoned() {
  static const Error err = NewError("translation given up at the memory limit");
  return err;
}

Error WorkAbandoned() {
  if (!abandoned.load(std::memory_order_relaxed)) return nullptr;
  return ErrWorkAbandoned();
}

}  // namespace kelvatrix::task
