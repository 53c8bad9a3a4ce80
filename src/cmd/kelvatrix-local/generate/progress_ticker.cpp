/*
 * Calls a callback at a fixed interval from a background job for as long as the ticker object
 * lives, and supplies the interval and the wording. The constructor starts the job on a context of
 * its own; the destructor ends that context and waits for the job.
 */
#include "cmd/kelvatrix-local/generate/progress_ticker.h"

#include <cstdlib>
#include <utility>

#include "fmt/sprintf.h"
#include "task/recurring.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

ProgressTicker::ProgressTicker(std::chrono::milliseconds interval, std::function<void(double seconds)> line)
    : running_(task::WithCancel(task::Background())) {
  const auto start = std::chrono::steady_clock::now();
  // The recurring job runs at once too: that first call is no news.
  task::BackgroundRecurring(running_.Ctx, stopped_, interval, [line = std::move(line), start, first = true]() mutable {
    // The start time is taken once, so each call gets the total so far and not the time since the
    // last line.
    if (std::exchange(first, false)) return;
    line(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  });
}

ProgressTicker::~ProgressTicker() {
  // The order matters: the job recurs until its context is cancelled, so waiting first would not
  // return.
  running_.Cancel();
  stopped_.Wait();
}

std::chrono::milliseconds ProgressInterval() {
  constexpr std::chrono::milliseconds kDefault = std::chrono::seconds(12);
  const char* v = std::getenv("KELVATRIX_PROGRESS_INTERVAL_MS");
  if (v == nullptr || *v == '\0') return kDefault;
  char* end = nullptr;
  long long ms = std::strtoll(v, &end, 10);
  // Text after the digits, zero and negative numbers give the default: "250ms" stops at the m and
  // yields 12 s.
  if (*end != '\0' || ms <= 0) return kDefault;
  return std::chrono::milliseconds(ms);
}

std::string ProgressLine(const std::string& name, std::size_t number, std::size_t total, double seconds) {
  return fmt::Sprintf("%s: still exploring (function %d of %d, %.0f s so far)", name, static_cast<long long>(number),
                      static_cast<long long>(total), seconds);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
