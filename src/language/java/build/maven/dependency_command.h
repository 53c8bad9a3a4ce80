#pragma once
// The one runner of Maven for dependency trees, compiling and coverage: Maven fails
// now and then when another run holds its local repository's tracking files, so
// those failures are tried again.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "task/retry.h"

namespace kelvatrix::language::java::build::maven {

/// The warning after which a failed Maven run is tried again.
inline constexpr std::string_view kTrackingFileWarning = "[WARNING] Failed to write tracking file";

struct MavenCommandResult {
  /// The console output (standard error merged) of the last attempt.
  std::string Output;
  Error Err;
};

/// Runs the command line in the directory without a time limit, with exactly
/// `environment` (and what the runner always adds) or, without one, this process's
/// whole environment. A failure whose output holds `kTrackingFileWarning` is tried
/// again after 2 and 4 seconds (each plus below 0.1 s), at most 3 attempts; the error
/// then reads "All attempts fail:" with one line "#<n>: <error>" per attempt, each an
/// internal error carrying the directory and that attempt's output. `sleep` does the
/// waiting between attempts (a real sleep when unset; tests record the waits).
MavenCommandResult MavenDependencyCommand(const std::string& workingDirectory,
                                          const std::optional<std::map<std::string, std::string>>& environment,
                                          const std::vector<std::string>& commandLine, task::Sleeper sleep = {});

}  // namespace kelvatrix::language::java::build::maven
