#pragma once
// Test support: collects what the logger writes, from any thread, in plain text.

#include <mutex>
#include <string>

#include "log/formatter.h"
#include "log/log.h"

namespace kelvatrix::client::testing {

class LogCapture final : public log::Writer {
 public:
  Error Write(std::string_view text) override {
    std::lock_guard lock(mu_);
    out_.append(text);
    return nullptr;
  }
  std::string Text() {
    std::lock_guard lock(mu_);
    return out_;
  }

 private:
  std::mutex mu_;
  std::string out_;
};

/// Sends the log to a capture at level info while it lives, then back to the logger's
/// start state (JSON records on standard error), which other tests expect.
class ScopedLogCapture {
 public:
  ScopedLogCapture() : previous_(log::GetLevel()) {
    log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
    log::LevelInfo();
    log::SetOutput(capture_);
  }
  ~ScopedLogCapture() {
    log::SetFormatter(std::make_shared<log::JSONFormatter>());
    log::SetOutput(log::Stderr());
    log::SetLevel(previous_);
  }
  std::string Text() { return capture_->Text(); }

 private:
  std::shared_ptr<LogCapture> capture_ = std::make_shared<LogCapture>();
  log::Level previous_;
};

}  // namespace kelvatrix::client::testing
