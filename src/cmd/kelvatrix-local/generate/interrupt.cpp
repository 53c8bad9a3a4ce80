/*
 * Turns SIGINT and SIGTERM into cancelled contexts, so that a run can stop exploring and still
 * write what it has. The handler only counts the signal and writes a byte to a pipe; a detached
 * thread reads the byte and calls the registered cancel functions. A second signal of either kind
 * ends the process at once. The handlers are installed on the first use of `WithInterrupt` or
 * `CancelExplorations`.
 */
#include "cmd/kelvatrix-local/generate/interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kelvatrix::cmd::kelvatrix_local::generate {

namespace {

std::atomic<int> interrupts{0};
int wakeWrite = -1;

void WriteAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= std::size_t(n);
  }
}

template <std::size_t N>
void WriteText(const char (&text)[N]) {
  WriteAll(STDERR_FILENO, text, N - 1);
}

// Only async-signal-safe calls: the cancellation itself runs on the watch thread.
void OnInterrupt(int) {
  // A write here may change `errno` between a call in the interrupted code and its check of the
  // result, so the old value is put back at the end.
  int saved = errno;
  WriteText("Received termination signal");
  if (interrupts.fetch_add(1) == 0) {
    WriteText("Canceling analysis and writing results");
    char byte = 1;
    WriteAll(wakeWrite, &byte, 1);
  } else {
    WriteText("Exiting immediatelly");
    ::_exit(1);
  }
  errno = saved;
}

struct Watch {
  std::mutex mutex;
  std::map<std::uint64_t, task::CancelFunc> pending;
  std::uint64_t next = 0;

  // Whether there was anything to cancel; `first` runs before the cancelling when there is.
  bool CancelAll(const std::function<void()>& first = {}) {
    std::map<std::uint64_t, task::CancelFunc> taken;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Takes the functions out under the lock and calls them after it is released, so none runs
      // twice and `first` may use the watch itself.
      taken.swap(pending);
    }
    if (!taken.empty() && first) first();
    for (auto& [id, cancel] : taken) cancel();
    return !taken.empty();
  }
};

Watch& TheWatch() {
  static Watch* watch = [] {
    auto* w = new Watch();  // lives until the process ends, as the handler does
    int fds[2];
    // The pipe comes before the handlers, so `wakeWrite` is set by the time a signal can use it.
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      wakeWrite = fds[1];
      std::thread([w, readFd = fds[0]] {
        char byte;
        for (;;) {
          ssize_t n = ::read(readFd, &byte, 1);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return;
          w->CancelAll();
        }
      }).detach();
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    // What timeout, CI cancellation and container stops send: the run's work is
    // written as after an interrupt.
    ::sigaction(SIGTERM, &action, nullptr);
    return w;
  }();
  return *watch;
}

}  // namespace

bool Interrupted() { return interrupts.load() > 0; }

bool CancelExplorations(const std::function<void()>& first) { return TheWatch().CancelAll(first); }

task::ContextWithCancel WithInterrupt(const task::Context& parent) {
  Watch& watch = TheWatch();
  task::ContextWithCancel c = task::WithCancel(parent);
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> lock(watch.mutex);
    id = ++watch.next;
    watch.pending[id] = c.Cancel;
  }
  // Checked after registering: a signal that came too early for the watch thread to find this
  // entry has already raised the count, so the new context is cancelled here.
  if (Interrupted()) watch.CancelAll();
  task::CancelFunc cancel = c.Cancel;
  return {c.Ctx, [&watch, id, cancel] {
            {
              std::lock_guard<std::mutex> lock(watch.mutex);
              // Does nothing if an interrupt has already taken the entry.
              watch.pending.erase(id);
            }
            cancel();
          }};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
