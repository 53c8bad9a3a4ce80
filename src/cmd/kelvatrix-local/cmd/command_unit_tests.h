#pragma once
// The `unit-tests` command (the default): its options record. Its solver check is
// `unit_tests_init.cpp`, its run `unit_tests_execute.cpp`.

#include <memory>

#include "cmd/kelvatrix-local/cmd/generic_test_generation.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUnitTests : public commandGenericTestGeneration,
                         public frame::Subcommand,
                         public frame::commandHandleFatalError {
 public:
  /// Checks the solver, then runs the shared `Init` (`unit_tests_init.cpp`).
  Error Init(frame::Object* subcommand) override;
  /// Generates the tests of the workspace (`unit_tests_execute.cpp`).
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-unit-tests-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

  /// The engine to run; the default engine when unset (tests put a fake in).
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;
};

/// Asks the solver on PATH for its version; fails unless a version number comes back.
Error CheckSolver();

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
