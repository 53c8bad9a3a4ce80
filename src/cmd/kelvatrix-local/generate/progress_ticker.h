#pragma once
// A line now and then while one function is explored, so that a long exploration
// is not taken for a hang.

#include <chrono>
#include <functional>
#include <string>

#include "task/context.h"
#include "task/wait_group.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

class ProgressTicker {
 public:
  /// Calls `line` with the seconds so far every `interval` until destroyed.
  ProgressTicker(std::chrono::milliseconds interval, std::function<void(double seconds)> line);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  task::ContextWithCancel running_;
  task::WaitGroup stopped_;
};

/// How often the line comes: 12 s, or the milliseconds of KELVATRIX_PROGRESS_INTERVAL_MS
/// (a whole number above 0), which tests set to see the line without a long exploration.
std::chrono::milliseconds ProgressInterval();

/// "<function>: still exploring (function 3 of 12, 20 s so far)".
std::string ProgressLine(const std::string& name, std::size_t number, std::size_t total, double seconds);

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
