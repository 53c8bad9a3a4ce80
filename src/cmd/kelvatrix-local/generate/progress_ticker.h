#pragma once
// A line now and then while one function is explored, so that a long exploration
// is not taken for a hang.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kelvatrix::cmd::kelvatrix_local::generate {

class ProgressTicker {
 public:
  /// Calls `line` with the seconds so far every `interval` until destroyed.
  ProgressTicker(std::chrono::milliseconds interval, std::function<void(double seconds)> line);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
  std::thread thread_;
};

/// "<function>: still exploring (function 3 of 12, 20 s so far)".
std::string ProgressLine(const std::string& name, std::size_t number, std::size_t total, double seconds);

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
