#include "cmd/kelvatrix-local/generate/progress_ticker.h"

#include "fmt/sprintf.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

ProgressTicker::ProgressTicker(std::chrono::milliseconds interval, std::function<void(double seconds)> line) {
  const auto start = std::chrono::steady_clock::now();
  thread_ = std::thread([this, interval, line = std::move(line), start] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, interval, [this] { return stopped_; })) {
      line(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  });
}

ProgressTicker::~ProgressTicker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

std::string ProgressLine(const std::string& name, std::size_t number, std::size_t total, double seconds) {
  return fmt::Sprintf("%s: still exploring (function %d of %d, %.0f s so far)", name, static_cast<long long>(number),
                      static_cast<long long>(total), seconds);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
