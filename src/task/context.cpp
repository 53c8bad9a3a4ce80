/*
 * Implements cancellation as a tree of shared states. A child owns its parent and registers a
 * callback there that reaches the child weakly, so an end travels downwards without an ownership
 * cycle. Whatever ends a context, be it a cancel function, the deadline timer or the parent, goes
 * through ContextState::Cancel, where the first error wins. The state's mutex guards the error,
 * the callbacks and the descriptor, and callbacks run after it is released.
 */
#include "task/context.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kelvatrix::task {

const Error ErrCanceled = NewError("context canceled");
const Error ErrDeadlineExceeded = NewError("context deadline exceeded");

namespace detail {

struct ContextState {
  using Clock = Context::Clock;

  explicit ContextState(bool cancellable) : cancellable(cancellable) {}
  ~ContextState() {
    if (std::this_thread::get_id() == timerId.load() && timer.joinable()) {
      timer.detach();  // the last handle went away in a callback of the deadline
    } else {
      JoinTimer();
    }
    // Closed after the timer was joined, or detached past its signal, so the timer cannot write to
    // a closed descriptor.
    if (fd >= 0) ::close(fd);
  }

  // Ends the context with `e` unless it already ended; runs the callbacks.
  void Cancel(const Error& e) {
    std::map<std::uint64_t, std::function<void()>> run;
    {
      std::lock_guard lock(mu);
      if (err) return;
      err = e;
      // Taking the whole map under the lock makes each callback run at most once. They run
      // unlocked because a derived context's callback locks this same mutex to read the error.
      run.swap(callbacks);
      if (fd >= 0) Signal();
      cv.notify_all();
    }
    for (auto& [id, fn] : run) fn();
  }

  // Stops and joins the deadline timer; a no-op on the timer's own thread (a
  // callback of the deadline may cancel its own context).
  void JoinTimer() {
    if (std::this_thread::get_id() == timerId.load()) return;
    // Serialises concurrent cancels: one joins the timer, and the next finds it no longer
    // joinable.
    std::lock_guard lock(timerMu);
    if (!timer.joinable()) return;
    timer.request_stop();
    {
      std::lock_guard l(mu);  // the timer waits under `mu`; wake it
      cv.notify_all();
    }
    timer.join();
  }

  void StartTimer(Clock::time_point at) {
    timer = std::jthread([this, at](std::stop_token stop) {
      // Set before anything can call back, so JoinTimer and the destructor recognise this thread
      // and do not join it to itself.
      timerId = std::this_thread::get_id();
      std::unique_lock lock(mu);
      cv.wait_until(lock, stop, at, [&] { return err != nullptr; });
      // Leaves without ending the context if it already ended or JoinTimer asked for a stop;
      // otherwise the deadline has passed.
      if (err || stop.stop_requested()) return;
      lock.unlock();
      Cancel(ErrDeadlineExceeded);  // touches nothing of `this` once the callbacks run
    });
  }

  void Signal() {
    // An eventfd takes an 8-byte integer; a nonzero counter makes it readable.
    std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof one);
  }

  const bool cancellable;
  std::mutex mu;
  std::condition_variable_any cv;
  Error err;
  std::optional<Clock::time_point> deadline;
  std::map<std::uint64_t, std::function<void()>> callbacks;
  // Starts at 1 because id 0 marks an empty Registration.
  std::uint64_t nextId = 1;
  int fd = -1;
  std::shared_ptr<ContextState> parent;  // keeps the chain alive
  Registration onParent;
  std::mutex timerMu;
  std::atomic<std::thread::id> timerId{};
  std::jthread timer;  // last: joined before the members above go away
};

}  // namespace detail

using detail::ContextState;

Registration& Registration::operator=(Registration&& o) noexcept {
  if (this != &o) {
    Stop();
    state_ = std::move(o.state_);
    // Zeroing the source's id keeps its destructor from removing the callback that now belongs
    // here.
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

void Registration::Stop() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) {
    std::lock_guard lock(s->mu);
    // Erases nothing if Cancel has already taken the callbacks out of the map.
    s->callbacks.erase(id_);
  }
  id_ = 0;
  state_.reset();
}

Error Context::Err() const {
  if (!state_) return nullptr;
  std::lock_guard lock(state_->mu);
  return state_->err;
}

std::optional<Context::Clock::time_point> Context::Deadline() const {
  if (!state_) return std::nullopt;
  return state_->deadline;  // fixed at creation
}

int Context::Fd() const {
  if (!state_) return Background().Fd();
  std::lock_guard lock(state_->mu);
  if (state_->fd < 0) {
    state_->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Fd and Cancel share the lock, so either Cancel finds the descriptor and signals it, or the
    // error is seen here. A late caller thus gets a readable descriptor too.
    if (state_->fd >= 0 && state_->err) state_->Signal();
  }
  return state_->fd;
}

bool Context::Wait(std::optional<Clock::duration> timeout) const {
  if (!state_) {
    if (timeout) std::this_thread::sleep_for(*timeout);
    return false;
  }
  std::unique_lock lock(state_->mu);
  auto done = [&] { return state_->err != nullptr; };
  if (!timeout) {
    state_->cv.wait(lock, done);
    return true;
  }
  return state_->cv.wait_for(lock, *timeout, done);
}

Registration Context::AfterDone(std::function<void()> fn) const {
  if (!state_ || !state_->cancellable) return {};
  std::unique_lock lock(state_->mu);
  if (state_->err) {
    // Released first, since fn may call Err or another method that takes the same lock.
    lock.unlock();
    fn();
    return {};
  }
  std::uint64_t id = state_->nextId++;
  state_->callbacks.emplace(id, std::move(fn));
  return Registration(state_, id);
}

Context Background() {
  // The state is never freed, so handles to it stay usable even during static destruction.
  static const auto* state = new std::shared_ptr<ContextState>(std::make_shared<ContextState>(false));
  return Context(*state);
}

namespace {

std::shared_ptr<ContextState> Derive(const Context& parentIn) {
  Context parent = parentIn ? parentIn : Background();
  auto s = std::make_shared<ContextState>(true);
  auto p = parent.State();
  s->parent = p;
  s->deadline = p->deadline;
  if (p->cancellable) {
    std::weak_ptr<ContextState> weak = s;
    // The raw pointer stays valid while c is held, because the child owns its parent. If the
    // parent has already ended, AfterDone runs this at once and the child starts out ended.
    ContextState* raw = p.get();  // the callback lives inside the parent
    s->onParent = parent.AfterDone([weak, raw] {
      if (auto c = weak.lock()) {
        Error e;
        {
          std::lock_guard lock(raw->mu);
          e = raw->err;
        }
        c->Cancel(e);
      }
    });
  }
  return s;
}

// The function holds the state weakly, so keeping it does not keep the context alive. Cancel comes
// first so that the error is recorded before the timer is stopped.
CancelFunc MakeCancel(const std::shared_ptr<ContextState>& s) {
  std::weak_ptr<ContextState> weak = s;
  return [weak] {
    if (auto c = weak.lock()) {
      c->Cancel(ErrCanceled);
      c->JoinTimer();
      c->onParent.Stop();
    }
  };
}

}  // namespace

ContextWithCancel WithCancel(const Context& parent) {
  auto s = Derive(parent);
  return {Context(s), MakeCancel(s)};
}

ContextWithCancel WithDeadline(const Context& parent, Context::Clock::time_point deadline) {
  auto s = Derive(parent);
  // Only a deadline earlier than the inherited one needs a timer. With a parent ending in 80 ms
  // and a child asking for 1 h, the child keeps the 80 ms and ends through the parent's callback.
  if (!s->deadline || deadline < *s->deadline) {
    s->deadline = deadline;
    if (deadline <= Context::Clock::now()) {
      s->Cancel(ErrDeadlineExceeded);
    } else if (!Context(s).IsDone()) {
      s->StartTimer(deadline);
    }
  }
  return {Context(s), MakeCancel(s)};
}

ContextWithCancel WithTimeout(const Context& parent, Context::Clock::duration timeout) {
  auto now = Context::Clock::now();
  // A time limit beyond the clock's range means none, never an overflow into the past.
  if (timeout > Context::Clock::time_point::max() - now) return WithDeadline(parent, Context::Clock::time_point::max());
  return WithDeadline(parent, now + timeout);
}

}  // namespace kelvatrix::task
