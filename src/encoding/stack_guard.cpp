#include "encoding/stack_guard.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace kelvatrix::encoding::detail {

namespace {
// Room kept free for the frames below the check (sanitizer builds have large ones).
constexpr std::uintptr_t kReserve = 512 * 1024;

std::uintptr_t StackLimit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  std::uintptr_t limit = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) limit = reinterpret_cast<std::uintptr_t>(low) + kReserve;
  pthread_attr_destroy(&attr);
  return limit;
}
}  // namespace

bool StackNearlyFull() {
  thread_local const std::uintptr_t limit = StackLimit();
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return limit != 0 && here < limit;
}

}  // namespace kelvatrix::encoding::detail
