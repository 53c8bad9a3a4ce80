#pragma once
// The `unit-test-skeletons` command: appends one empty test per selected function to
// the project's own test files.

#include <memory>

#include "cmd/kelvatrix-local/cmd/generic_test_generation.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUnitTestSkeletons : public commandGenericTestGeneration,
                                 public frame::Subcommand,
                                 public frame::commandHandleFatalError {
 public:
  /// Writes the skeletons; prints nothing.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-unit-test-skeletons-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

  /// The engine to run; the default engine when unset (tests put a fake in).
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
