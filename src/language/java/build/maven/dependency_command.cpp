/*
 * Runs a Maven command line in the sandbox and repeats it after one kind of failure. Each attempt
 * overwrites the output in the shared result, and the retry condition reads it from there, so it
 * judges the latest attempt.
 */
#include "language/java/build/maven/dependency_command.h"

#include "executil/run.h"
#include "model/errors/internal_error.h"
#include "parser/ansi.h"
#include "reflect/any.h"
#include "task/retry.h"

namespace kelvatrix::language::java::build::maven {

MavenCommandResult MavenDependencyCommand(const std::string& workingDirectory,
                                          const std::optional<std::map<std::string, std::string>>& environment,
                                          const std::vector<std::string>& commandLine, task::Sleeper sleep) {
  MavenCommandResult result;
  auto attempt = [&]() -> Error {
    executil::SandboxProfile profile;
    profile.Directory = workingDirectory;
    executil::Command cmd;
    cmd.Cmd = commandLine;
    cmd.CombineOutput = true;
    cmd.Timeout = executil::NoTimeout;
    // An empty map still counts as given: only a missing one lets the process's variables through.
    if (environment) {
      profile.Env = *environment;
      cmd.Env = *environment;
    } else {
      cmd.EnvPassThrough = true;
    }
    executil::RunResult run = executil::RunSandboxed(profile, cmd);
    // Stored before the error check, because both the error below and RetryIf need the output of a
    // failed run.
    result.Output = run.Result ? run.Result->StdOut : "";
    if (!run.Err) return nullptr;
    return NewInternalError(run.Err, std::vector<reflect::Any>{workingDirectory, result.Output});
  };
  task::RetryOptions options;
  options.Attempts = 3;
  options.Delay = std::chrono::seconds(2);
  options.RandomExtra = true;
  options.LastErrorOnly = false;
  options.Sleep = std::move(sleep);
  // Maven 3.8 colours its levels even into pipes outside batch mode.
  options.RetryIf = [&](const Error&) {
    // Colour codes can sit between "[" and "WARNING", where a search of the raw output would miss
    // the text.
    return parser::StripANSI(result.Output).find(kTrackingFileWarning) != std::string::npos;
  };
  result.Err = task::Retry(attempt, options);
  return result;
}

}  // namespace kelvatrix::language::java::build::maven
