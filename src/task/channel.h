#pragma once
// `Channel<T>`: a closable queue between tasks (Go's chan T). A channel is a cheap
// handle; copies refer to the same queue.
//
// Capacity 0 is a rendezvous: `Send` returns once a receiver has taken the value.
// After `Close`, receivers still get the buffered values, then `std::nullopt`.
// A receiver that needs several streams at once takes one channel of a
// `std::variant` instead of selecting over several channels.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "task/context.h"

namespace kelvatrix::task {

template <class T>
class Channel {
 public:
  /// A channel holding up to `capacity` values that nobody has received yet.
  explicit Channel(std::size_t capacity = 0) : s_(std::make_shared<State>(capacity)) {}

  /// Sends `v`; blocks while the channel is full (capacity 0: until a receiver takes
  /// it). Returns false, with the value not delivered, when the channel is or gets
  /// closed or `ctx` ends first.
  bool Send(T v, const Context& ctx = {}) const {
    State& s = *s_;
    Registration reg = WakeOnDone(ctx);
    std::unique_lock lock(s.mu);
    if (s.capacity > 0) {
      s.cv.wait(lock, [&] { return s.closed || s.q.size() < s.capacity || Ended(ctx); });
      if (s.closed || Ended(ctx)) return false;
      s.q.emplace_back(0, std::move(v));
      s.cv.notify_all();
      return true;
    }
    std::uint64_t seq = ++s.pushed;
    s.q.emplace_back(seq, std::move(v));
    s.cv.notify_all();
    s.cv.wait(lock, [&] { return s.taken >= seq || s.closed || Ended(ctx); });
    if (s.taken >= seq) return true;
    for (auto it = s.q.begin(); it != s.q.end(); ++it) {
      if (it->first == seq) {
        s.q.erase(it);
        break;
      }
    }
    return false;
  }

  /// Sends without blocking: true when a buffer slot was free (capacity 0: never,
  /// as a rendezvous needs a waiting receiver that this call cannot see).
  bool TrySend(T v) const {
    State& s = *s_;
    std::lock_guard lock(s.mu);
    if (s.closed || s.capacity == 0 || s.q.size() >= s.capacity) return false;
    s.q.emplace_back(0, std::move(v));
    s.cv.notify_all();
    return true;
  }

  /// The next value; `std::nullopt` once the channel is closed and drained, or when
  /// `ctx` ends first (tell the two apart with `ctx.Err()`).
  std::optional<T> Receive(const Context& ctx = {}) const {
    State& s = *s_;
    Registration reg = WakeOnDone(ctx);
    std::unique_lock lock(s.mu);
    s.cv.wait(lock, [&] { return !s.q.empty() || s.closed || Ended(ctx); });
    if (s.q.empty()) return std::nullopt;
    return PopLocked(s);
  }

  /// The next value when one is ready, else `std::nullopt` at once.
  std::optional<T> TryReceive() const {
    State& s = *s_;
    std::lock_guard lock(s.mu);
    if (s.q.empty()) return std::nullopt;
    return PopLocked(s);
  }

  /// Closes the channel: pending and later sends fail, receivers drain what is
  /// buffered. Closing twice is harmless.
  void Close() const {
    std::lock_guard lock(s_->mu);
    s_->closed = true;
    s_->cv.notify_all();
  }

  bool IsClosed() const {
    std::lock_guard lock(s_->mu);
    return s_->closed;
  }

 private:
  struct State {
    explicit State(std::size_t c) : capacity(c) {}
    const std::size_t capacity;
    std::mutex mu;
    std::condition_variable cv;
    std::deque<std::pair<std::uint64_t, T>> q;  // (rendezvous sequence, value)
    std::uint64_t pushed = 0;
    std::uint64_t taken = 0;
    bool closed = false;
  };

  static bool Ended(const Context& ctx) { return ctx && ctx.IsDone(); }

  static T PopLocked(State& s) {
    auto [seq, v] = std::move(s.q.front());
    s.q.pop_front();
    if (seq > s.taken) s.taken = seq;
    s.cv.notify_all();
    return std::move(v);
  }

  Registration WakeOnDone(const Context& ctx) const {
    if (!ctx) return {};
    std::weak_ptr<State> weak = s_;
    return ctx.AfterDone([weak] {
      if (auto s = weak.lock()) {
        std::lock_guard lock(s->mu);
        s->cv.notify_all();
      }
    });
  }

  std::shared_ptr<State> s_;
};

}  // namespace kelvatrix::task
