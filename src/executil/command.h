#pragma once
// `Command`: the description of one child-process run.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "executil/reader.h"
#include "task/context.h"

namespace kelvatrix::executil {

/// The limit of a run that sets neither a context nor a timeout.
inline constexpr std::chrono::nanoseconds DefaultExecTimeout = std::chrono::seconds(60);
/// The most bytes of each captured stream that a run keeps.
inline constexpr std::size_t DefaultMaxCapturedOutput = std::size_t(256) << 20;
/// A `Timeout` that means no limit of the run's own.
inline constexpr std::chrono::nanoseconds NoTimeout{-1};

/// One run of a child process; `Run` writes the context it used back into it.
struct Command {
  /// The program and its arguments. A program name without "/" is looked up in the
  /// PATH of this program's own environment, not in the child's.
  std::vector<std::string> Cmd;
  /// The child's standard input; absent means none (an empty input).
  std::shared_ptr<Reader> Input;
  /// The working directory; empty means this program's current directory.
  std::string Directory;
  /// Variables of the child's cleaned environment (after HOME, PATH and
  /// LIBC_FATAL_STDERR_=1).
  std::map<std::string, std::string> Env;
  /// The child inherits this program's whole environment; `Env` is not applied.
  bool EnvPassThrough = false;
  /// Capture standard output and standard error separately.
  bool Capture = false;
  /// With `Capture`: standard output goes to this function as it arrives, chunk by
  /// chunk, instead of into the result (for answers too large to hold at once).
  std::function<void(std::string_view)> OnStdout;
  /// Capture the output and also forward it to this program's output and error.
  bool CaptureAndOutput = false;
  /// Standard error goes where standard output goes.
  bool CombineOutput = false;
  /// A non-zero exit status is not an error.
  bool IgnoreExitError = false;
  /// Accept a program found only through a relative search-path entry such as ".".
  bool IgnoreDotError = false;
  /// The run is killed when this context ends; absent means a background context.
  task::Context Context;
  /// The run's own limit: 0 means `DefaultExecTimeout` without a context and none
  /// with one; negative (`NoTimeout`) means none.
  std::chrono::nanoseconds Timeout{0};
  /// Fill `ResourceUsage` of the result.
  bool CollectResourceUsage = false;
  /// The most bytes kept of each captured stream: a child may write without end,
  /// so only the last ones (where its failure stands) are kept.
  std::size_t MaxCapturedOutput = DefaultMaxCapturedOutput;
  /// When above 0: once the child has exited, its output is read for at most this
  /// long, then whatever is left of its process group is killed (a grandchild that
  /// holds the output pipes is neither awaited nor left running).
  std::chrono::nanoseconds DrainAfterExit{0};
  /// Set by `Run`: a command runs once (its context and input are used up), so a
  /// second run is refused with `ErrCommandReused`.
  bool Started = false;
};

/// A working directory and environment that callers fill for a project's runs; it
/// brings no other isolation.
struct SandboxProfile {
  std::string Directory;
  std::map<std::string, std::string> Env;
};

/// An empty profile.
std::shared_ptr<SandboxProfile> NewSandboxProfile();

}  // namespace kelvatrix::executil
