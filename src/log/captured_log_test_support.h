#pragma once
// Tests that read what the program logs: the log's plain text at info level while a
// `CapturedLog` lives, and the logger's start state again after it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "log/formatter.h"
#include "log/log.h"
#include "log/writer.h"

namespace kelvatrix::log::testing {

/// Collects the log's plain text at info level while it lives.
class CapturedLog {
 public:
  CapturedLog() : writer_(std::make_shared<Writer>()) {
    SetOutput(writer_);
    SetFormatter(std::make_shared<PlainTextFormatter>());
    LevelInfo();
  }
  ~CapturedLog() { Init([](std::string_view) { return std::nullopt; }); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  const std::string& Text() const { return writer_->text; }

 private:
  struct Writer final : log::Writer {
    ::kelvatrix::Error Write(std::string_view t) override {
      text.append(t);
      return nullptr;
    }
    std::string text;
  };
  std::shared_ptr<Writer> writer_;
};

}  // namespace kelvatrix::log::testing
