#include "cmd/kelvatrix-local/cmd/command_test_runner.h"

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "executil/run.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* TestRunnerCommandOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<TestRunnerCommandOptions>(kPackage, "TestRunnerCommandOptions")
          .Field<&TestRunnerCommandOptions::Command>(
              "Command", {.description = "The test command to be executed.", .required = true},
              {.positional = "command", .passRest = true})
          .Build();
  return t;
}

const reflect::Type* commandTestRunner::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandTestRunner>(kPackage, "commandTestRunner")
                                      .Field<&commandTestRunner::CommandOptions>("CommandOptions")
                                      .Build();
  return t;
}

Error commandTestRunner::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "test-runner", [&]() -> Error {
    executil::Command command;
    command.Cmd = CommandOptions.Command;
    command.EnvPassThrough = true;
    command.CaptureAndOutput = true;
    command.Timeout = executil::NoTimeout;
    // Shown as it comes and not used afterwards, so little of it need be kept.
    command.MaxCapturedOutput = std::size_t(1) << 20;
    // A process that the command left behind holding its output ends the run, not
    // its own end: "(sleep 301 &)" is not awaited, and not left running.
    command.DrainAfterExit = std::chrono::seconds(2);
    return executil::Run(command).Err;
  });
}

Error commandTestRunner::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-test-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
