#pragma once
// The `unit-tests` command (the default): its options record. Its run is
// `unit_tests_execute.cpp`.

#include "cmd/kelvatrix-local/cmd/generic_test_generation.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUnitTests : public commandGenericTestGeneration, public frame::Subcommand {
 public:
  /// Generates the tests of the workspace (`unit_tests_execute.cpp`).
  Error Execute(const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
