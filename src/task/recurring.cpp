#include "task/recurring.h"

#include <thread>

namespace kelvatrix::task {

void BackgroundRecurring(const Context& ctxIn, WaitGroup& wg, std::chrono::nanoseconds period,
                         std::function<void()> job) {
  Context ctx = ctxIn ? ctxIn : Background();
  if (period <= std::chrono::nanoseconds::zero()) period = std::chrono::nanoseconds(1);
  wg.Add(1);
  std::thread([ctx, &wg, period, job = std::move(job)] {
    using Clock = Context::Clock;
    const auto start = Clock::now();
    auto next = start + period;
    job();
    while (!ctx.IsDone()) {
      auto now = Clock::now();
      if (now < next) {
        if (ctx.Wait(next - now)) break;
        next += period;
      } else {
        // A tick fell while the job ran: it is taken at once, the ones after it
        // were dropped; the ticker keeps its phase.
        next = start + period * ((now - start) / period + 1);
      }
      job();
    }
    wg.Done();  // last touch of the group: the waiter may destroy it now
  }).detach();
}

}  // namespace kelvatrix::task
