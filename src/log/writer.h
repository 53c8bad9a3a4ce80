#pragma once
// Where log text goes: standard error at start, a log file later.

#include <memory>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::log {

/// A byte sink; each call writes one text in one piece.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual ::kelvatrix::Error Write(std::string_view text) = 0;
};

/// Writes to a file descriptor that stays owned by the caller.
class FileDescriptorWriter final : public Writer {
 public:
  /// `name` appears in write errors ("write /dev/stderr: ...").
  FileDescriptorWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ::kelvatrix::Error Write(std::string_view text) override;

 private:
  int fd_;
  std::string name_;
};

/// A writer for standard error.
std::shared_ptr<Writer> Stderr();

}  // namespace kelvatrix::log
