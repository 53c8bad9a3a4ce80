#pragma once
// The child-process runner: every tool the program starts goes through `Run`.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "executil/command.h"
#include "executil/errors.h"
#include "executil/execution_result.h"
#include "model/errors/error.h"

namespace kelvatrix::executil {

/// What `Run` gives: the result (absent when the child did not start) and an error.
struct RunResult {
  std::shared_ptr<ExecutionResult> Result;
  Error Err;
};

/// Runs the command synchronously. The child gets its own process group, which is
/// killed when the context ends or the deadline passes (the error then contains
/// `ErrExecTimeout`); a non-zero exit is an `ExitError` unless `IgnoreExitError`.
/// No task of the run outlives the call.
RunResult Run(Command& cmd);

/// The combined output and exit status of `commandLine` run with the default limit.
struct BufferResult {
  std::string Output;
  int ExitStatus = 0;
  Error Err;
};
BufferResult RunToBuffer(const std::vector<std::string>& commandLine);

/// `Run` after taking the profile's directory (when set) and environment (when it
/// has entries) into the command.
RunResult RunSandboxed(const SandboxProfile& profile, Command& cmd);

/// Replaces the limit of runs with neither context nor timeout (tests shorten it);
/// returns the previous one.
std::chrono::nanoseconds SetDefaultExecTimeout(std::chrono::nanoseconds timeout);

}  // namespace kelvatrix::executil
