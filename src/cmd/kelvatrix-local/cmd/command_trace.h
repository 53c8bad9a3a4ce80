#pragma once
// The `trace` command. Renders the task trees of a Go execution trace as one HTML page.

#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandTrace : public frame::Object,
                     public frame::Subcommand,
                     public commandSetOptions,
                     public frame::commandHandleFatalError {
 public:
  void setOptions(Command* root) override { options = root; }
  /// Draws the trace's task trees into the output file, with the telemetry of a
  /// command run around it.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-trace-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

  std::string TraceFile;
  std::string OutputFile;

 private:
  Command* options = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
