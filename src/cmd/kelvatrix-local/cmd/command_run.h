#pragma once
// The `run` command: explores a program symbolically from its one entry point.

#include <memory>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"
#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandRun : public frame::Object,
                   public frame::Subcommand,
                   public commandSetOptions,
                   public frame::commandHandleFatalError {
 public:
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;
  cmd::CoverageOutputOptions CoverageOutputOptions;
  /// The engine to run; the default engine when unset (tests put a fake in).
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;

  void setOptions(Command* root) override { options = root; }
  /// Runs the entry point and writes the coverage file when asked to.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-run-<step>-error" and hands back its
  /// formatted text as one line, so that a failed run ends with status 1.
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
