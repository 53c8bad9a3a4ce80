#pragma once
// `LargeStackThread`: a thread with a stack far larger than the platform default,
// for work that recurses over deep user input (the exploration of a function, deep
// syntax trees and solver answers) where a goroutine would simply grow its stack.

#include <cstddef>
#include <functional>

#include <pthread.h>

namespace kelvatrix::task {

/// The stack size of analysis threads: 512 MiB of address space, touched only as far
/// as it is used.
inline constexpr std::size_t kLargeStackSize = std::size_t{512} << 20;

/// The stacks of the live large-stack threads, in bytes of address space: the
/// memory watchdog leaves them out of the data segment, which counts them whole.
std::size_t LargeStackBytes();

/// Runs a function on a new thread with a large stack. Joined by `Join` or, at the
/// latest, by the destructor (as `std::jthread`). Movable, not copyable.
class LargeStackThread {
 public:
  LargeStackThread() = default;
  /// Starts `fn`; a thread that cannot be created is a programming error (crash).
  /// A crash escaping `fn` ends the process, as for any thread: catch inside `fn`.
  explicit LargeStackThread(std::function<void()> fn, std::size_t stackSize = kLargeStackSize);
  LargeStackThread(LargeStackThread&& other) noexcept;
  LargeStackThread& operator=(LargeStackThread&& other) noexcept;
  LargeStackThread(const LargeStackThread&) = delete;
  LargeStackThread& operator=(const LargeStackThread&) = delete;
  ~LargeStackThread() { Join(); }

  /// Waits for the function to return; does nothing when not running or already joined.
  void Join();
  bool Joinable() const { return started_; }

 private:
  pthread_t thread_{};
  bool started_ = false;
  std::size_t stackSize_ = 0;
};

}  // namespace kelvatrix::task
