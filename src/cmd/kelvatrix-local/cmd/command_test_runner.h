#pragma once
// The `test-runner` command. Runs a given test command.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandTestRunner : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandTestRunner>("commandTestRunner"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
