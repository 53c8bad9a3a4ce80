#pragma once
// Cheap stack capture: raw return addresses are kept and only symbolised when the
// trace is printed, since internal errors are made on ordinary control paths.

#include <memory>
#include <string>
#include <vector>

namespace kelvatrix::errors {

class StackTrace {
 public:
  /// The frames of the calling thread, innermost first, without this function.
  static std::shared_ptr<const StackTrace> Capture(int skip = 0);

  /// The symbolised trace (function, file offset per line), cut at `limit` bytes.
  std::string Symbolize(std::size_t limit = 65536) const;

  const std::vector<void*>& Frames() const { return frames_; }

 private:
  std::vector<void*> frames_;
};

}  // namespace kelvatrix::errors
