#pragma once
// The `test-runner` command: runs a given test command, shows its output and fails
// when it fails.

#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The positional group of `test-runner`.
struct TestRunnerCommandOptions {
  /// The program and its arguments, word for word (no shell).
  std::vector<std::string> Command;

  static const reflect::Type* ReflectType();
};

class commandTestRunner : public frame::Object,
                          public frame::Subcommand,
                          public commandSetOptions,
                          public frame::commandHandleFatalError {
 public:
  TestRunnerCommandOptions CommandOptions;

  void setOptions(Command* root) override { options = root; }
  /// Runs the command with this program's environment, its output shown as it comes.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-test-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
