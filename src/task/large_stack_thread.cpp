#include "task/large_stack_thread.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "model/errors/panic.h"

namespace kelvatrix::task {

namespace {

void* RunThread(void* arg) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(arg));
  (*fn)();
  return nullptr;
}

}  // namespace

LargeStackThread::LargeStackThread(std::function<void()> fn, std::size_t stackSize) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    PanicWith(std::string("cannot initialise thread attributes: ") + std::strerror(rc));
  }
  int rc = pthread_attr_setstacksize(&attr, stackSize);
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  if (rc == 0) rc = pthread_create(&thread_, &attr, RunThread, owned.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) PanicWith(std::string("cannot start thread: ") + std::strerror(rc));
  owned.release();  // the thread owns it now
  started_ = true;
}

LargeStackThread::LargeStackThread(LargeStackThread&& other) noexcept
    : thread_(other.thread_), started_(std::exchange(other.started_, false)) {}

LargeStackThread& LargeStackThread::operator=(LargeStackThread&& other) noexcept {
  if (this != &other) {
    Join();
    thread_ = other.thread_;
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

void LargeStackThread::Join() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
}

}  // namespace kelvatrix::task
