#pragma once
// `ExecutionResult` and `ResourceUsage`: what one child-process run gave.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvatrix::executil {

/// The resources one child used.
struct ResourceUsage {
  /// From just before the start to the end of the wait.
  std::chrono::nanoseconds WallTime{0};
  std::chrono::nanoseconds CPUTimeUser{0};
  std::chrono::nanoseconds CPUTimeSystem{0};
  /// The child's largest resident set size, in kibibytes.
  std::int64_t MemoryUsage = 0;

  /// "ResourceUsage{WallTime:1.5s, CPUTimeUser:..., CPUTimeSystem:..., MemoryUsage:N}".
  std::string String() const;
};

/// The output, exit status and (on request) resource usage of one run.
struct ExecutionResult {
  /// The captured standard output (with `CombineOutput`, both streams).
  std::string StdOut;
  std::string StdErr;
  /// The exit status; -1 when a signal ended the child; 0 also when the run failed
  /// for a reason that gives no status.
  int ExitStatus = 0;
  std::optional<executil::ResourceUsage> ResourceUsage;

  /// "ExecutionResult{StdOut:\"...\", StdErr:\"...\", ExitStatus:0, ...}" with empty
  /// outputs and an absent usage left out.
  std::string String() const;
};

}  // namespace kelvatrix::executil
