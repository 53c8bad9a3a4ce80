#include "task/large_stack_thread.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "model/errors/panic.h"

namespace kelvatrix::task {

namespace {

// Counted from before a stack is mapped to after it is unmapped, so that the count is
// never below the stacks mapped.
std::atomic<std::size_t> largeStackBytes{0};

void* RunThread(void* arg) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(arg));
  (*fn)();
  return nullptr;
}

}  // namespace

std::size_t LargeStackBytes() { return largeStackBytes.load(std::memory_order_relaxed); }

LargeStackThread::LargeStackThread(std::function<void()> fn, std::size_t stackSize) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    PanicWith(std::string("cannot initialise thread attributes: ") + std::strerror(rc));
  }
  int rc = pthread_attr_setstacksize(&attr, stackSize);
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  largeStackBytes.fetch_add(stackSize, std::memory_order_relaxed);
  if (rc == 0) rc = pthread_create(&thread_, &attr, RunThread, owned.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    largeStackBytes.fetch_sub(stackSize, std::memory_order_relaxed);
    PanicWith(std::string("cannot start thread: ") + std::strerror(rc));
  }
  owned.release();  // the thread owns it now
  started_ = true;
  stackSize_ = stackSize;
}

LargeStackThread::LargeStackThread(LargeStackThread&& other) noexcept
    : thread_(other.thread_),
      started_(std::exchange(other.started_, false)),
      stackSize_(std::exchange(other.stackSize_, 0)) {}

LargeStackThread& LargeStackThread::operator=(LargeStackThread&& other) noexcept {
  if (this != &other) {
    Join();
    thread_ = other.thread_;
    started_ = std::exchange(other.started_, false);
    stackSize_ = std::exchange(other.stackSize_, 0);
  }
  return *this;
}

void LargeStackThread::Join() {
  if (!started_) return;
  // The stack is unmapped by the time the join returns.
  pthread_join(thread_, nullptr);
  largeStackBytes.fetch_sub(std::exchange(stackSize_, 0), std::memory_order_relaxed);
  started_ = false;
}

}  // namespace kelvatrix::task
