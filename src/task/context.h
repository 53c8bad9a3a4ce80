#pragma once
// `Context`: cancellation and a deadline that travel from a caller to the work it
// starts (child processes, solver calls, explorations, requests). Cancelling a
// context cancels every context derived from it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "model/errors/error.h"

namespace kelvatrix::task {

/// The error of a context that was cancelled.
extern const Error ErrCanceled;
/// The error of a context whose deadline passed.
extern const Error ErrDeadlineExceeded;

namespace detail {
struct ContextState;
}

/// Undoes an `AfterDone` registration when destroyed (or on `Stop`); movable only.
class Registration {
 public:
  Registration() = default;
  Registration(std::weak_ptr<detail::ContextState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  Registration(Registration&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
  Registration& operator=(Registration&& o) noexcept;
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() { Stop(); }

  /// Removes the callback unless it already ran or is running.
  void Stop();

 private:
  std::weak_ptr<detail::ContextState> state_;
  std::uint64_t id_ = 0;
};

/// A cheap, copyable handle (Go's context.Context). A default-constructed handle is
/// absent (`!ctx`); absent contexts behave as `Background()` where they are used.
class Context {
 public:
  using Clock = std::chrono::steady_clock;

  Context() = default;

  explicit operator bool() const { return state_ != nullptr; }

  /// Null while the context runs; `ErrCanceled` or `ErrDeadlineExceeded` once done
  /// (a derived context reports its parent's error).
  Error Err() const;
  /// Whether the context has ended.
  bool IsDone() const { return Err() != nullptr; }
  /// The time at which the context ends by itself, if any (the earliest of its own
  /// and its ancestors' deadlines).
  std::optional<Clock::time_point> Deadline() const;
  /// A file descriptor that becomes readable when the context ends, for poll(2);
  /// owned by the context. Never becomes readable for a context that cannot end.
  int Fd() const;
  /// Blocks until the context ends or `timeout` passes; returns whether it ended.
  bool Wait(std::optional<Clock::duration> timeout = std::nullopt) const;
  /// Runs `fn` once when the context ends (at once, on this thread, when it already
  /// has). The callback runs on the ending thread without locks held; it must be
  /// short. The returned registration removes it when dropped.
  [[nodiscard]] Registration AfterDone(std::function<void()> fn) const;

  std::shared_ptr<detail::ContextState> State() const { return state_; }
  explicit Context(std::shared_ptr<detail::ContextState> s) : state_(std::move(s)) {}

 private:
  std::shared_ptr<detail::ContextState> state_;
};

/// Ends a context made by `WithCancel`, `WithDeadline` or `WithTimeout` and releases
/// its resources (its deadline timer). Safe to call more than once and from any thread.
using CancelFunc = std::function<void()>;

/// A context that never ends.
Context Background();

/// A derived context with its cancel function.
struct ContextWithCancel {
  Context Ctx;
  CancelFunc Cancel;
};

/// A context that ends when the parent ends or when its cancel function is called.
ContextWithCancel WithCancel(const Context& parent);
/// As `WithCancel`, and it ends by itself at `deadline` with `ErrDeadlineExceeded`.
ContextWithCancel WithDeadline(const Context& parent, Context::Clock::time_point deadline);
/// `WithDeadline` at now plus `timeout`.
ContextWithCancel WithTimeout(const Context& parent, Context::Clock::duration timeout);

}  // namespace kelvatrix::task
